/*
 * Describes each entity type as one row of a table: how its values are laid out and what each
 * value means, which operations it allows, its editable properties and its geometry entry. It then
 * answers questions about a record's values from that table. Lookups by type go through KindOf (a
 * 100-entry table built once, answering an Unknown row for anything else) or FindEntityKind (null
 * for anything else). VisitRoles alone decides, per layout form, which value of a record is an x,
 * a y, a length, a direction or a text size, and ValueRoles, ShiftValues and PointsWithinRange all
 * go through it. Boundary items of fills and hatches have a second table keyed by their first
 * code, and LayoutCodes and MakeRecord build the code list that a new record with a given value
 * count must carry.
 */
#include "model/EntityKinds.h"

#include "model/DimensionRecord.h"
#include "model/KindGeometry.h"

#include <algorithm>
#include <array>

namespace {

using R = ValueRole;
using U = PropertyUnit;
namespace A = KindAllows;

// Coordinates and lengths may take any value the list accepts; angles one
// turn either way.
constexpr double Far = 99999999999.9;
constexpr double Turn = 360.0;

// Each slot pairs a value's code with its role, and a slot's place in its array is the value's
// index in a Fixed, Leader or GroupHead record, so the order of these arrays fixes the order of
// the values. PointSlots also supplies the code pair that the run forms repeat.
constexpr ValueSlot PointSlots[] = {{10, R::X}, {20, R::Y}};
constexpr ValueSlot GridSlots[] = {{10, R::X}, {20, R::Y}, {30, R::Length}};
constexpr ValueSlot LineSlots[] = {{10, R::X}, {20, R::Y}, {11, R::X}, {22, R::Y}};
constexpr ValueSlot CircleSlots[] = {{10, R::X}, {20, R::Y}, {40, R::Length}};
constexpr ValueSlot ArcSlots[] = {{10, R::X}, {20, R::Y}, {40, R::Length}, {50, R::Angle}, {51, R::Angle}};
constexpr ValueSlot EllipseSlots[] = {{10, R::X}, {20, R::Y}, {60, R::Length}, {61, R::Length}, {62, R::Direction}};
constexpr ValueSlot EllipticArcSlots[] = {{10, R::X},      {20, R::Y},         {60, R::Length}, {61, R::Length},
                                          {62, R::Direction}, {50, R::Angle}, {51, R::Angle}};
constexpr ValueSlot TextSlots[] = {{10, R::X}, {20, R::Y}, {30, R::TextSize}, {40, R::TextSize}, {50, R::Direction}};
// Text, then the leader's tip, its second point and (shapes 1 and 2) the end
// of the guide line or underline.
constexpr ValueSlot LeaderSlots[] = {{10, R::X},        {20, R::Y}, {30, R::TextSize}, {40, R::TextSize},
                                     {50, R::Direction}, {60, R::X}, {61, R::Y},        {70, R::X},
                                     {71, R::Y},         {80, R::X}, {81, R::Y}};
// Base point, placing scale and placing angle.
constexpr ValueSlot GroupSlots[] = {{10, R::X}, {20, R::Y}, {10, R::Plain}, {20, R::Direction}};
// Outline colour bits and a spare value.
constexpr ValueSlot FillHead[] = {{0, R::Plain}, {0, R::Plain}};
// Item count (as code 0) with the two spacings and the angle, then the box.
constexpr ValueSlot HatchHead[] = {{0, R::Length}, {0, R::Length}, {0, R::Direction}, {60, R::X},
                                   {61, R::Y},     {62, R::X},     {63, R::Y}};

// Each property row gives its label, the code of the value it edits, that value's role, the unit
// shown and the range accepted: coordinates from -Far to Far, lengths and text sizes from 0 to
// Far, angles from -Turn to Turn.
constexpr KindProperty PointProps[] = {{"Ｘ座標", 10, R::X, U::Millimetre, -Far, Far},
                                       {"Ｙ座標", 20, R::Y, U::Millimetre, -Far, Far}};
constexpr KindProperty LineProps[] = {{"始点Ｘ座標", 10, R::X, U::Millimetre, -Far, Far},
                                      {"始点Ｙ座標", 20, R::Y, U::Millimetre, -Far, Far},
                                      {"終点Ｘ座標", 11, R::X, U::Millimetre, -Far, Far},
                                      {"終点Ｙ座標", 22, R::Y, U::Millimetre, -Far, Far}};
constexpr KindProperty CircleProps[] = {{"中心Ｘ座標", 10, R::X, U::Millimetre, -Far, Far},
                                        {"中心Ｙ座標", 20, R::Y, U::Millimetre, -Far, Far},
                                        {"半径", 40, R::Length, U::Millimetre, 0.0, Far}};
constexpr KindProperty ArcProps[] = {{"中心Ｘ座標", 10, R::X, U::Millimetre, -Far, Far},
                                     {"中心Ｙ座標", 20, R::Y, U::Millimetre, -Far, Far},
                                     {"半径", 40, R::Length, U::Millimetre, 0.0, Far},
                                     {"開始角度", 50, R::Angle, U::Degree, -Turn, Turn},
                                     {"終了角度", 51, R::Angle, U::Degree, -Turn, Turn}};
constexpr KindProperty EllipseProps[] = {{"中心Ｘ座標", 10, R::X, U::Millimetre, -Far, Far},
                                         {"中心Ｙ座標", 20, R::Y, U::Millimetre, -Far, Far},
                                         {"長軸", 60, R::Length, U::Millimetre, 0.0, Far},
                                         {"短軸", 61, R::Length, U::Millimetre, 0.0, Far},
                                         {"傾き角度", 62, R::Direction, U::Degree, -Turn, Turn}};
constexpr KindProperty EllipticArcProps[] = {{"中心Ｘ座標", 10, R::X, U::Millimetre, -Far, Far},
                                             {"中心Ｙ座標", 20, R::Y, U::Millimetre, -Far, Far},
                                             {"長軸", 60, R::Length, U::Millimetre, 0.0, Far},
                                             {"短軸", 61, R::Length, U::Millimetre, 0.0, Far},
                                             {"傾き角度", 62, R::Direction, U::Degree, -Turn, Turn},
                                             {"開始角度", 50, R::Angle, U::Degree, -Turn, Turn},
                                             {"終了角度", 51, R::Angle, U::Degree, -Turn, Turn}};
constexpr KindProperty TextProps[] = {{"文字高さ", 30, R::TextSize, U::Millimetre, 0.0, Far},
                                      {"文字幅", 40, R::TextSize, U::Millimetre, 0.0, Far},
                                      {"回転角", 50, R::Direction, U::Degree, -Turn, Turn},
                                      {"Ｘ座標", 10, R::X, U::Millimetre, -Far, Far},
                                      {"Ｙ座標", 20, R::Y, U::Millimetre, -Far, Far}};
constexpr KindProperty LeaderProps[] = {{"文字高さ", 30, R::TextSize, U::Millimetre, 0.0, Far},
                                        {"Ｘ方向相対尺度", 40, R::TextSize, U::Plain, 0.0, Far},
                                        {"文字の回転角度", 50, R::Direction, U::Degree, -Turn, Turn}};
constexpr KindProperty ImageProps[] = {{"始点Ｘ座標", 10, R::X, U::Millimetre, -Far, Far},
                                       {"始点Ｙ座標", 20, R::Y, U::Millimetre, -Far, Far},
                                       {"終点Ｘ座標", 11, R::X, U::Millimetre, -Far, Far},
                                       {"終点Ｙ座標", 22, R::Y, U::Millimetre, -Far, Far}};

// What most drawn kinds allow: moved and mirrored, picked, drawn, kept in
// the native file and plotted; Select where the kind counts for the
// selection centre.
constexpr uint32_t Drawn = A::Transform | A::Pick | A::Draw | A::Orv | A::Hpgl;
// Lines without ends have no place on a sheet of paper: never plotted.
constexpr uint32_t Unbounded = Drawn & ~A::Hpgl;
// Sel goes only on rows that count for the selection centre. Both adds the Dxf and Jww flags; the
// freehand curve, dimension and hatch rows take Dxf alone.
constexpr uint32_t Sel = A::Select;
constexpr uint32_t Both = A::Dxf | A::Jww;

// Rows in type order. Kinds 25 and 27 are held like 24 in memory, but no
// tool makes them, nothing draws them and the native file keeps only their
// type.
constexpr EntityKind Rows[] = {
    {EntityType::Point, "point", LayoutForm::Fixed, PointSlots, Drawn | Sel | Both | A::Quantize,
     PropertyDialog::Point, PointProps, true, false, false, &PointGeometry},
    {EntityType::Grid, "grid", LayoutForm::Fixed, GridSlots, A::Orv | A::Pick, PropertyDialog::None, {}, true, false,
     false, &GridGeometry, 0, false, 4, 2},
    {EntityType::Line, "line", LayoutForm::Fixed, LineSlots, Drawn | A::Cross | Sel | Both | A::Quantize, PropertyDialog::Line,
     LineProps, true, false, false, &LineGeometry},
    {EntityType::HorizontalInfiniteLine, "horizontal infinite line", LayoutForm::Fixed, LineSlots, Unbounded | A::Cross,
     PropertyDialog::Line, LineProps, true, false, false, &HorizontalLineGeometry},
    {EntityType::VerticalInfiniteLine, "vertical infinite line", LayoutForm::Fixed, LineSlots, Unbounded | A::Cross,
     PropertyDialog::Line, LineProps, true, false, false, &VerticalLineGeometry},
    {EntityType::InfiniteLine, "infinite line", LayoutForm::Fixed, LineSlots, Unbounded | A::Cross, PropertyDialog::Line, LineProps,
     true, false, false, &InfiniteLineGeometry},
    {EntityType::Curve, "curve", LayoutForm::PointRun, PointSlots, Drawn | A::Cross | Sel | Both, PropertyDialog::Curve, {}, true,
     false, false, &CurveGeometry, 40},
    {EntityType::CurveVariant25, "curve variant 25", LayoutForm::PointRun, PointSlots, A::Transform,
     PropertyDialog::None, {}, true, false, false, &NoGeometry},
    {EntityType::FreehandCurve, "freehand curve", LayoutForm::BareRun, PointSlots, Drawn | A::Cross | Sel | A::Dxf,
     PropertyDialog::Curve, {}, false, false, false, &FreehandCurveGeometry, 3000},
    {EntityType::CurveVariant27, "curve variant 27", LayoutForm::PointRun, PointSlots, A::Transform,
     PropertyDialog::None, {}, true, false, false, &CurveVariant27Geometry},
    {EntityType::Circle, "circle", LayoutForm::Fixed, CircleSlots, Drawn | A::Cross | Sel | Both | A::Quantize,
     PropertyDialog::Circle, CircleProps, true, false, false, &CircleGeometry},
    {EntityType::Arc, "arc", LayoutForm::Fixed, ArcSlots, Drawn | A::Cross | Sel | Both | A::Quantize, PropertyDialog::Circle,
     ArcProps, true, false, false, &ArcGeometry},
    {EntityType::Ellipse, "ellipse", LayoutForm::Fixed, EllipseSlots, Drawn | Sel | Both | A::Quantize,
     PropertyDialog::Ellipse, EllipseProps, true, false, false, &EllipseGeometry},
    {EntityType::EllipticArc, "elliptic arc", LayoutForm::Fixed, EllipticArcSlots, Drawn | Sel | Both | A::Quantize,
     PropertyDialog::Ellipse, EllipticArcProps, true, false, false, &EllipticArcGeometry},
    {EntityType::Text, "text", LayoutForm::Fixed, TextSlots, Drawn | Sel | Both, PropertyDialog::Text, TextProps, true,
     true, true, &TextGeometry},
    {EntityType::LeaderText, "leader text", LayoutForm::Leader, LeaderSlots, Drawn | Sel | Both,
     PropertyDialog::LeaderText, LeaderProps, true, true, true, &LeaderTextGeometry},
    {EntityType::Dimension, "dimension", LayoutForm::Dimension, {}, (Drawn & ~A::Pick) | A::Dxf, PropertyDialog::Dimension, {},
     true, false, false, &DimensionGeometry, 0, false, 0, 7},
    {EntityType::GroupHeader, "group header", LayoutForm::GroupHead, GroupSlots, 0, PropertyDialog::None, {}, true,
     false, false, &GroupHeaderGeometry},
    {EntityType::Fill, "fill", LayoutForm::Boundary, FillHead, (Drawn & ~A::Hpgl) | Sel, PropertyDialog::Fill, {}, true, false,
     false, &FillGeometry, 0, false, 6, 7},
    {EntityType::Hatch, "hatch", LayoutForm::Boundary, HatchHead, Drawn | A::Dxf, PropertyDialog::Hatch, {}, true,
     false, false, &HatchGeometry, 0, true, 0, 7},
    {EntityType::Image, "image", LayoutForm::Fixed, LineSlots, Drawn & ~A::Hpgl, PropertyDialog::Image, ImageProps,
     true, true, false, &ImageGeometry},
    {EntityType::Polygon, "polygon", LayoutForm::BareRun, PointSlots, Drawn | Sel | Both, PropertyDialog::Polygon, {},
     false, false, false, &PolygonGeometry},
};

// KindOf answers this row for any type without a row of its own. It has no layout and allows
// nothing, so ShiftValues leaves such a record unchanged, and VisitRoles, meeting a Fixed form
// with an empty layout, reports no roles.
constexpr EntityKind Unknown{0, "unknown", LayoutForm::Fixed, {}, 0, PropertyDialog::None, {}, false, false, false,
                             &NoGeometry};

// Boundary items: arcs (0 counter-clockwise, 1 clockwise) from their start
// point, vertices, full circles, full ellipses and elliptic arcs (a fill's
// with its direction flag, a hatch's with its start point).
constexpr ValueRole ArcItem[] = {R::X, R::Y, R::Length, R::X, R::Y};
constexpr ValueRole VertexItem[] = {R::X, R::Y};
constexpr ValueRole CircleItem[] = {R::X, R::Y, R::Length};
constexpr ValueRole EllipseItem[] = {R::X, R::Y, R::Length, R::Length, R::Direction};
constexpr ValueRole FillEllipticArcItem[] = {R::X,         R::Y,         R::Length,    R::Length,
                                             R::Direction, R::Direction, R::Direction, R::Plain};
constexpr ValueRole HatchEllipticArcItem[] = {R::X,         R::Y,         R::Length, R::Length, R::Direction,
                                              R::Direction, R::Direction, R::X,      R::Y};

// The codes of each item's values, first code first, in the same order as the roles above. The two
// elliptic arc lists differ only at their end: a fill's single Plain flag against a hatch's start
// point.
constexpr int16_t ArcCcwCodes[] = {BoundaryItem::ArcCcw, 2, 3, 4, 5};
constexpr int16_t ArcCwCodes[] = {BoundaryItem::ArcCw, 2, 3, 4, 5};
constexpr int16_t VertexCodes[] = {BoundaryItem::Vertex, 20};
constexpr int16_t CircleCodes[] = {BoundaryItem::Circle, 51, 52};
constexpr int16_t EllipseCodes[] = {BoundaryItem::Ellipse, 71, 72, 73, 74};
constexpr int16_t FillEllipticArcCodes[] = {BoundaryItem::EllipticArc, 81, 82, 83, 84, 85, 86, 87};
constexpr int16_t HatchEllipticArcCodes[] = {BoundaryItem::EllipticArc, 81, 82, 83, 84, 85, 86, 4, 5};

} // namespace

// The rows in type order, for callers that walk every kind.
std::span<const EntityKind> EntityKinds()
{
    return Rows;
}

// A linear search over the rows that returns null for a type with no row, where KindOf would
// answer Unknown; LayoutCodes relies on that null to refuse an unknown type.
const EntityKind* FindEntityKind(int16_t type)
{
    for (const EntityKind& k : Rows)
        if (k.type == type)
            return &k;
    return nullptr;
}

const EntityKind& KindOf(int16_t type)
{
    // A table by type: the types lie between 10 and 90.
    static const std::array<const EntityKind*, 100> byType = [] {
        std::array<const EntityKind*, 100> t{};
        // Every type without a row points at Unknown, so the lookup below never yields a null
        // pointer.
        t.fill(&Unknown);
        for (const EntityKind& k : Rows)
            t[static_cast<std::size_t>(k.type)] = &k;
        return t;
    }();
    // A negative type, or one of 100 or more, takes Unknown without indexing the table.
    return type >= 0 && type < 100 ? *byType[static_cast<std::size_t>(type)] : Unknown;
}

namespace {

// One boundary item kind: its codes and the roles of its values, in a fill
// and in a hatch, the curve it lies on, and what a reflection does to it.
struct ItemRow {
    // The key that ItemOf searches by, and the value code that opens the item in a record.
    int16_t firstCode;
    std::span<const int16_t> fillCodes, hatchCodes;
    std::span<const ValueRole> fillRoles, hatchRoles;
    BoundaryItemCurve curve;
    // +1 for the counter-clockwise arc, -1 for the clockwise one, and 0 for every other item;
    // BoundaryItemTurn hands it out.
    int8_t turn;
    int16_t reflectedCode;
    // -1 for every item except a fill's elliptic arc, whose 7 is the index of the trailing Plain
    // value in FillEllipticArcItem. ReflectedBoundaryItem returns it beside reflectedCode.
    int8_t fillSense, hatchSense;
};

// Reflection swaps the two arc directions and keeps every other item's code as it is.
constexpr ItemRow Items[] = {
    {BoundaryItem::ArcCcw, ArcCcwCodes, ArcCcwCodes, ArcItem, ArcItem, BoundaryItemCurve::Arc, 1,
     BoundaryItem::ArcCw, -1, -1},
    {BoundaryItem::ArcCw, ArcCwCodes, ArcCwCodes, ArcItem, ArcItem, BoundaryItemCurve::Arc, -1, BoundaryItem::ArcCcw,
     -1, -1},
    {BoundaryItem::Vertex, VertexCodes, VertexCodes, VertexItem, VertexItem, BoundaryItemCurve::Vertex, 0,
     BoundaryItem::Vertex, -1, -1},
    {BoundaryItem::Circle, CircleCodes, CircleCodes, CircleItem, CircleItem, BoundaryItemCurve::Circle, 0,
     BoundaryItem::Circle, -1, -1},
    {BoundaryItem::Ellipse, EllipseCodes, EllipseCodes, EllipseItem, EllipseItem, BoundaryItemCurve::Ellipse, 0,
     BoundaryItem::Ellipse, -1, -1},
    {BoundaryItem::EllipticArc, FillEllipticArcCodes, HatchEllipticArcCodes, FillEllipticArcItem,
     HatchEllipticArcItem, BoundaryItemCurve::EllipticArc, 0, BoundaryItem::EllipticArc, 7, -1},
};

// A linear search by first code over the six rows. It returns null for a code that opens no known
// item, and each caller below turns that into an empty or neutral answer.
const ItemRow* ItemOf(int16_t firstCode)
{
    for (const ItemRow& item : Items)
        if (item.firstCode == firstCode)
            return &item;
    return nullptr;
}

} // namespace

// The roles of an item's values as a hatch or a fill stores them; an empty span for an unknown
// first code.
std::span<const ValueRole> BoundaryItemRoles(int16_t firstCode, bool inHatch)
{
    const ItemRow* item = ItemOf(firstCode);
    if (!item)
        return {};
    return inHatch ? item->hatchRoles : item->fillRoles;
}

// An unknown item comes back with its own code and sense -1, so a caller can apply the answer
// without checking it first.
BoundaryItemReflection ReflectedBoundaryItem(int16_t firstCode, bool inHatch)
{
    const ItemRow* item = ItemOf(firstCode);
    if (!item)
        return {firstCode, -1};
    return {item->reflectedCode, inHatch ? item->hatchSense : item->fillSense};
}

BoundaryItemCurve BoundaryItemCurveOf(int16_t firstCode)
{
    const ItemRow* item = ItemOf(firstCode);
    return item ? item->curve : BoundaryItemCurve::None;
}

int BoundaryItemTurn(int16_t firstCode)
{
    const ItemRow* item = ItemOf(firstCode);
    return item ? item->turn : 0;
}

// Zero for an unknown item; for example, an arc gives 5, a fill's elliptic arc 8 and a hatch's
// elliptic arc 9.
int BoundaryItemValueCount(int16_t firstCode, bool inHatch)
{
    return static_cast<int>(BoundaryItemRoles(firstCode, inHatch).size());
}

std::span<const int16_t> BoundaryItemCodes(int16_t firstCode, bool inHatch)
{
    const ItemRow* item = ItemOf(firstCode);
    if (!item)
        return {};
    return inHatch ? item->hatchCodes : item->fillCodes;
}

// The index of the first boundary item among the record's values, which is the length of the head
// layout: 2 for a fill and 7 for a hatch. Kinds without a boundary give 0.
std::size_t BoundaryStart(int16_t type)
{
    const EntityKind& k = KindOf(type);
    return k.form == LayoutForm::Boundary ? k.layout.size() : 0;
}

namespace {

// Calls f(index, role) for every value that has a role other than Plain.
template <class F>
void VisitRoles(int16_t type, int16_t subtype, std::span<const int16_t> codes, std::size_t valueCount, F&& f)
{
    // An unknown type falls into the Fixed branch with an empty layout and visits nothing.
    const EntityKind& k = KindOf(type);
    switch (k.form) {
    case LayoutForm::Fixed:
    case LayoutForm::Leader:
    case LayoutForm::GroupHead:
        // Roles come from the layout by index and stop at the shorter of layout and record. For
        // example, a line with three values visits 0 as X and 1 as Y, then stops at index 2, whose
        // X would have no Y after it.
        for (std::size_t i = 0; i < valueCount && i < k.layout.size(); ++i) {
            const ValueRole role = k.layout[i].role;
            // A point stands only where both its values do.
            if (role == ValueRole::X && i + 1 >= valueCount)
                break;
            f(i, role);
        }
        break;
    case LayoutForm::PointRun:
    case LayoutForm::BareRun:
        // Values pair up as x and y from the start, and an odd last value is never visited. Five
        // values, for example, visit indexes 0 to 3 and skip 4.
        for (std::size_t i = 0; i + 1 < valueCount; i += 2) {
            f(i, ValueRole::X);
            f(i + 1, ValueRole::Y);
        }
        break;
    case LayoutForm::Dimension: {
        // Points are the pairs 21/22, 23/24 and 42/43 and the codes from 40
        // to 449 ending in 0 (x) or 1 (y); 11 is the text height, 12 the
        // text angle and, in the angle kinds, 26 and 27 the measured
        // directions. Codes from 450 on end the record's points.
        const bool angleKind = subtype == DimensionKind::LineAngle || subtype == DimensionKind::ArcAngle;
        // Here roles follow the codes, not the positions, and the walk stops at the shorter of
        // codes and values; a code that matches none of the tests stays unvisited.
        for (std::size_t i = 0; i < valueCount && i < codes.size(); ++i) {
            const int16_t c = codes[i];
            if (c >= 450)
                break;
            // For example, 40 is X and 41 is Y by their last digit, 42 and 43 by the explicit
            // tests, 100 is X, and 26 is visited only in the angle kinds.
            if (c == 21 || c == 23 || c == 42 || (c >= 40 && c % 10 == 0))
                f(i, ValueRole::X);
            else if (c == 22 || c == 24 || c == 43 || (c >= 41 && c % 10 == 1))
                f(i, ValueRole::Y);
            else if (c == 11)
                f(i, ValueRole::TextSize);
            else if (c == 12 || (angleKind && (c == 26 || c == 27)))
                f(i, ValueRole::Direction);
        }
        break;
    }
    case LayoutForm::Boundary:
        for (std::size_t i = 0; i < valueCount && i < k.layout.size(); ++i)
            f(i, k.layout[i].role);
        // The head takes its roles from the layout as the Fixed form does, but with no check for a
        // lone X. WalkBoundary then reports each item with its first index and its roles.
        WalkBoundary(type, codes, valueCount, [&](const BoundaryItemAt& item) {
            for (std::size_t j = 0; j < item.roles.size(); ++j)
                f(item.index + j, item.roles[j]);
        });
        break;
    }
}

} // namespace

std::vector<ValueRole> ValueRoles(int16_t type, int16_t subtype, std::span<const int16_t> codes,
                                  std::size_t valueCount)
{
    // Every value starts as Plain, so any index that VisitRoles skips (an odd trailing value, an
    // unmatched dimension code, an unknown type) stays Plain. The result always has valueCount
    // entries.
    std::vector<ValueRole> roles(valueCount, ValueRole::Plain);
    VisitRoles(type, subtype, codes, valueCount, [&](std::size_t i, ValueRole role) { roles[i] = role; });
    return roles;
}

void ShiftValues(int16_t type, int16_t subtype, std::span<const int16_t> codes, std::span<double> values, double dx,
                 double dy)
{
    // Kinds without Draw (the grid, the group header, the two curve variants and Unknown) are left
    // unshifted.
    if (!KindOf(type).Allows(KindAllows::Draw))
        return;
    // Only X and Y values move; lengths, angles, directions and text sizes keep their values.
    VisitRoles(type, subtype, codes, values.size(), [&](std::size_t i, ValueRole role) {
        if (role == ValueRole::X)
            values[i] += dx;
        else if (role == ValueRole::Y)
            values[i] += dy;
    });
}

// Works on the entity's values in place; the codes matter only to the Dimension and Boundary
// forms.
void ShiftEntity(CEntity& e, double dx, double dy)
{
    ShiftValues(e.type, e.subtype, std::span<const int16_t>(e.codes.data(), e.codes.size()),
                std::span<double>(e.values.data(), e.values.size()), dx, dy);
}

std::vector<ValueRole> ValueRoles(const CEntity& e)
{
    return ValueRoles(e.type, e.subtype, std::span<const int16_t>(e.codes.data(), e.codes.size()), e.values.size());
}

bool PointsWithinRange(int16_t type, int16_t subtype, std::span<const int16_t> codes, std::span<const double> values,
                       double dx, double dy)
{
    bool within = true;
    // Each x and y value, less the offset, is tested against MinCoordinate and MaxCoordinate. A
    // record with no x or y values counts as within range.
    VisitRoles(type, subtype, codes, values.size(), [&](std::size_t i, ValueRole role) {
        if (role != ValueRole::X && role != ValueRole::Y) return;
        const double v = values[i] - (role == ValueRole::X ? dx : dy);
        // The negated test makes a NaN count as out of range.
        if (!(v >= MinCoordinate && v <= MaxCoordinate)) within = false;
    });
    return within;
}

bool PointsWithinRange(const CEntity& e, double dx, double dy)
{
    return PointsWithinRange(e.type, e.subtype, std::span<const int16_t>(e.codes.data(), e.codes.size()),
                             std::span<const double>(e.values.data(), e.values.size()), dx, dy);
}

// The codes a record of this type must carry to hold n values, or nullopt when n does not fit the
// form. An unknown type and the Boundary form always give nullopt.
std::optional<std::vector<int16_t>> LayoutCodes(int16_t type, int16_t subtype, std::size_t n)
{
    const EntityKind* k = FindEntityKind(type);
    if (!k)
        return std::nullopt;
    std::vector<int16_t> codes;
    auto take = [&](std::size_t count) {
        for (std::size_t i = 0; i < count; ++i)
            codes.push_back(k->layout[i].code);
    };
    switch (k->form) {
    case LayoutForm::Fixed:
        if (n != k->layout.size())
            return std::nullopt;
        take(n);
        return codes;
    // A group header may be stored bare, with no values, or with its full head.
    case LayoutForm::GroupHead:
        if (n != 0 && n != k->layout.size())
            return std::nullopt;
        take(n);
        return codes;
    case LayoutForm::Leader: {
        // The subtype's tens digit picks the count: subtype 15 wants 11 values, including the
        // 80/81 end point, while subtype 5 wants 9.
        const std::size_t want = subtype / 10 != 0 ? 11 : 9;
        if (n != want)
            return std::nullopt;
        take(n);
        return codes;
    }
    // Each x, y pair repeats the layout's first two codes; n = 6 gives 10, 20, 10, 20, 10, 20.
    case LayoutForm::PointRun:
        if (n % 2 != 0)
            return std::nullopt;
        for (std::size_t i = 0; i < n; i += 2)
            codes.insert(codes.end(), {k->layout[0].code, k->layout[1].code});
        return codes;
    // A bare run carries values only: an even count is accepted with an empty code list.
    case LayoutForm::BareRun:
        if (n % 2 != 0)
            return std::nullopt;
        return codes;
    case LayoutForm::Dimension: {
        // Values beyond the first 16 are taken in pairs; n = 20 asks DimensionValueCodes for 2
        // points, and its answer counts only if its length is exactly n.
        const int points = n >= 16 ? static_cast<int>((n - 16) / 2) : 0;
        codes = DimensionValueCodes(subtype, points);
        if (codes.empty() || codes.size() != n)
            return std::nullopt;
        return codes;
    }
    case LayoutForm::Boundary:
        return std::nullopt;
    }
    return std::nullopt;
}

// Builds a record only when LayoutCodes accepts the value count. The values are copied as given.
std::optional<EntityRecord> MakeRecord(int16_t type, std::span<const double> values, int16_t subtype)
{
    std::optional<std::vector<int16_t>> codes = LayoutCodes(type, subtype, values.size());
    if (!codes)
        return std::nullopt;
    EntityRecord r;
    r.header.type = type;
    r.header.subtype = subtype;
    // The count is the number of values, cast to int16_t.
    r.header.count = static_cast<int16_t>(values.size());
    r.codes = std::move(*codes);
    r.values.assign(values.begin(), values.end());
    return r;
}

std::optional<EntityRecord> MakeRecord(int16_t type, std::initializer_list<double> values, int16_t subtype)
{
    return MakeRecord(type, std::span<const double>(values.begin(), values.size()), subtype);
}

std::span<const int16_t> FixedCodes(int16_t type)
{
    // The layouts' codes as plain arrays, made once.
    struct Table {
        // Eleven columns fit the longest layout taken, the leader's. Rows for types without a
        // Fixed, GroupHead or Leader layout keep size 0.
        std::array<std::array<int16_t, 11>, 100> codes{};
        std::array<std::size_t, 100> sizes{};
    };
    static const Table table = [] {
        Table t;
        for (const EntityKind& k : Rows) {
            if (k.form != LayoutForm::Fixed && k.form != LayoutForm::GroupHead && k.form != LayoutForm::Leader)
                continue;
            const auto i = static_cast<std::size_t>(k.type);
            for (std::size_t j = 0; j < k.layout.size(); ++j)
                t.codes[i][j] = k.layout[j].code;
            t.sizes[i] = k.layout.size();
        }
        return t;
    }();
    // A type out of range gives an empty span, as does a type whose row has none of the three
    // forms taken above. The span points into the static table.
    if (type < 0 || type >= 100)
        return {};
    const auto i = static_cast<std::size_t>(type);
    return std::span<const int16_t>(table.codes[i].data(), table.sizes[i]);
}

std::vector<int16_t> CodesOf(int16_t type)
{
    const std::span<const int16_t> codes = FixedCodes(type);
    return std::vector<int16_t>(codes.begin(), codes.end());
}

std::size_t ValueCount(const CEntity& e)
{
    // The smaller of the header count and the number of values held, with a negative count read as
    // 0: a count of 5 over 3 values gives 3, and a count of -1 gives 0.
    return std::min(e.count < 0 ? std::size_t{0} : static_cast<std::size_t>(e.count), e.values.size());
}

bool ByCode(const CEntity& e, int16_t code, double& out)
{
    const int i = FindValueIndex(e, code);
    // A code found past ValueCount, among values the header does not count, is treated as absent.
    if (i < 0 || static_cast<std::size_t>(i) >= ValueCount(e))
        return false;
    out = e.values[static_cast<std::size_t>(i)];
    return true;
}

double ByCode(const CEntity& e, int16_t code)
{
    double v = 0.0;
    // A missing code reads as 0.0, the same as a stored zero; the bool overload tells the two
    // apart.
    return ByCode(e, code, v) ? v : 0.0;
}
