#include "model/EntityBox.h"

#include "model/EntityKinds.h"
#include "model/KindGeometry.h"

#include "model/DimensionMarks.h"
#include "model/Figure.h"
#include "model/GeometryEllipses.h"
#include "model/FillOutline.h"
#include "model/PickGeometry.h"
#include "model/Utilities.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace {


double Value(const CEntity& e, std::size_t i)
{
    return i < e.values.size() ? e.values[i] : 0.0;
}

void AddPointPairs(ModelBox& box, const CEntity& e)
{
    for (std::size_t i = 0; i + 1 < e.values.size(); i += 2)
        box.Add(e.values[i], e.values[i + 1]);
}

void AddCircle(ModelBox& box, double cx, double cy, double r)
{
    r = std::fabs(r);
    box.Add(cx - r, cy - r);
    box.Add(cx + r, cy + r);
}

void AddEllipse(ModelBox& box, const CEntity& e)
{
    box.Add(EllipseOutlineBox(ByCode(e, 10), ByCode(e, 20), ByCode(e, 60), ByCode(e, 61), ByCode(e, 62)));
}

void AddTextOnly(ModelBox& box, const CEntity& e)
{
    const double x = Value(e, 0), y = Value(e, 1), h = Value(e, 2), w = Value(e, 3);
    const double t = Value(e, 4);
    const double len = MbcsByteLength(e.text) * w / 2.0;
    if (std::fabs(t) > 0.1) {
        const double a = t * std::numbers::pi / 180.0, c = std::cos(a), s = std::sin(a);
        box.Add(x, y);
        box.Add(x + len * c, y + len * s);
        box.Add(x - h * s, y + h * c);
        box.Add(x + len * c - h * s, y + len * s + h * c);
    } else {
        box.Add(x, y);
        box.Add(x + len, y + h);
    }
}

// A cell `perChar` times the text's height wide per character.
void AddTextCells(ModelBox& box, const CEntity& e, double perChar)
{
    const double x = Value(e, 0), y = Value(e, 1), h = Value(e, 2);
    box.Add(x, y);
    box.Add(x + CountMbcsChars(e.text) * h * perChar, y + h);
}

} // namespace

void AddFillBox(ModelBox& box, const CEntity& e)
{
    WalkBoundary(e, [&](const BoundaryItemAt& item) {
        const double* v = &e.values[item.index];
        switch (BoundaryItemCurveOf(item.kind)) {
        case BoundaryItemCurve::Vertex:
            box.Add(v[0], v[1]);
            break;
        case BoundaryItemCurve::Arc:
        case BoundaryItemCurve::Circle:
            AddCircle(box, v[0], v[1], v[2]);
            break;
        case BoundaryItemCurve::Ellipse:
        case BoundaryItemCurve::EllipticArc:
            box.Add(EllipseOutlineBox(v[0], v[1], v[2], v[3], v[4]));
            break;
        case BoundaryItemCurve::None:
            break;
        }
    });
}


ModelBox::ModelBox()
    : minX(std::numeric_limits<double>::infinity()), minY(std::numeric_limits<double>::infinity()),
      maxX(-std::numeric_limits<double>::infinity()), maxY(-std::numeric_limits<double>::infinity())
{
}

void ModelBox::Add(double x, double y)
{
    if (!std::isfinite(x) || !std::isfinite(y))
        return;
    minX = std::min(minX, x);
    minY = std::min(minY, y);
    maxX = std::max(maxX, x);
    maxY = std::max(maxY, y);
    valid = true;
}

void ModelBox::Add(const ModelBox& other)
{
    if (!other.valid)
        return;
    Add(other.minX, other.minY);
    Add(other.maxX, other.maxY);
}

ModelBox EllipseOutlineBox(double cx, double cy, double r1, double r2, double rotationDeg)
{
    ModelBox box;
    ForEachEllipseSample(cx, cy, r1, r2, rotationDeg, 2.0 * std::numbers::pi + 0.05,
                         [&](double x, double y) { box.Add(x, y); });
    return box;
}

void EllipseBounds(double cx, double cy, double majorRadius, double minorRadius, double rotation, double& minX,
                   double& minY, double& maxX, double& maxY)
{
    minX = minY = 9999999.0;
    maxX = maxY = -999999.0;
    ForEachEllipseSample(cx, cy, majorRadius, minorRadius, rotation, 2.0 * std::numbers::pi, [&](double x, double y) {
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
    });
}

void AddPointBox(ModelBox& box, const CEntity& e)
{
    box.Add(Value(e, 0), Value(e, 1));
}

void AddSegmentBox(ModelBox& box, const CEntity& e)
{
    box.Add(Value(e, 0), Value(e, 1));
    box.Add(Value(e, 2), Value(e, 3));
}

void AddPointChainBox(ModelBox& box, const CEntity& e)
{
    AddPointPairs(box, e);
}

void AddCircleBox(ModelBox& box, const CEntity& e)
{
    AddCircle(box, ByCode(e, 10), ByCode(e, 20), ByCode(e, 40));
}

void AddEllipseBox(ModelBox& box, const CEntity& e)
{
    AddEllipse(box, e);
}

void AddTextBox(ModelBox& box, const CEntity& e)
{
    AddTextOnly(box, e);
}

void AddLeaderTextBox(ModelBox& box, const CEntity& e)
{
    AddTextOnly(box, e);
    for (std::size_t i = 5; i + 1 < e.values.size() && i <= 9; i += 2)
        box.Add(e.values[i], e.values[i + 1]);
}

void AddHatchBox(ModelBox& box, const CEntity& e)
{
    box.Add(Value(e, 3), Value(e, 4));
    box.Add(Value(e, 5), Value(e, 6));
}

void AddTextExtentBox(ModelBox& box, const CEntity& e)
{
    // A cell as wide as the text is high per character.
    AddTextCells(box, e, 1.0);
}

void AddTextMarkedBox(ModelBox& box, const CEntity& e)
{
    // A cell half as wide as the text is high per character.
    AddTextCells(box, e, 0.5);
}

ModelBox EntityScreenBox(const CEntity& e)
{
    ModelBox box;
    if (const auto add = KindOf(e.type).geometry->screenBox)
        add(box, e);
    return box;
}

ModelBox EntityExtentBox(const CEntity& e)
{
    ModelBox box;
    if (const auto add = KindOf(e.type).geometry->extentBox)
        add(box, e);
    return box;
}

ModelBox ArcDrawnBox(const FigureArc& arc)
{
    ModelBox box;
    const double cx = arc.centre.x, cy = arc.centre.y, r = std::fabs(arc.radius);
    // Counter-clockwise from the start, in [0, 360).
    auto from = [&](double deg) {
        const double d = std::fmod(deg - arc.startDeg, 360.0);
        return d < 0.0 ? d + 360.0 : d;
    };
    const double sweep = from(arc.endDeg);
    // Ends on one direction are drawn as the whole circle too.
    if (arc.Whole() || !(sweep > 0.0)) {
        AddCircle(box, cx, cy, r);
        return box;
    }
    constexpr double DegToRad = std::numbers::pi / 180.0;
    for (const double deg : {arc.startDeg, arc.endDeg})
        box.Add(cx + r * std::cos(deg * DegToRad), cy + r * std::sin(deg * DegToRad));
    const double axisX[4] = {cx + r, cx, cx - r, cx}, axisY[4] = {cy, cy + r, cy, cy - r};
    for (int k = 0; k < 4; ++k)
        if (from(90.0 * k) <= sweep)
            box.Add(axisX[k], axisY[k]);
    return box;
}

ModelBox EntityDrawnBox(const CEntity& e)
{
    if (e.type == EntityType::Arc) {
        // The arc as every drawer takes it (its ends ordered by its direction).
        struct ArcBox final : FigureSink {
            ModelBox box;
            void Arc(const FigureArc& arc) override { box = ArcDrawnBox(arc); }
        } sink;
        DrawFigure(e, sink);
        return sink.box;
    }
    if (e.type == EntityType::EllipticArc) {
        GeoEllipticArc arc;
        if (ByCode(e, 10, arc.ellipse.cx) && ByCode(e, 20, arc.ellipse.cy) && ByCode(e, 60, arc.ellipse.r1) &&
            ByCode(e, 61, arc.ellipse.r2) && ByCode(e, 62, arc.ellipse.rotation) && ByCode(e, 50, arc.start) &&
            ByCode(e, 51, arc.end)) {
            const GeoBox b = EllipticArcBounds(arc);
            ModelBox box;
            if (b.status == 0) {
                box.Add(b.minX, b.minY);
                box.Add(b.maxX, b.maxY);
            }
            return box;
        }
    }
    return EntityExtentBox(e);
}

bool ReachWithinRange(const CEntity& e, double dx, double dy)
{
    const ModelBox box = EntityDrawnBox(e);
    if (!box.valid) return true;
    auto within = [](double v) { return v >= MinCoordinate && v <= MaxCoordinate; };
    return within(box.minX - dx) && within(box.maxX - dx) && within(box.minY - dy) && within(box.maxY - dy);
}

ModelBox EntityMarkedBox(const CEntity& e)
{
    const KindGeometry& g = *KindOf(e.type).geometry;
    ModelBox box;
    if (const auto add = g.markedBox ? g.markedBox : g.extentBox)
        add(box, e);
    return box;
}

// ---- the entity index ----

namespace {

constexpr double IndexLimit = 1e15;  // boxes beyond this count as unbounded
// The pick tests accept points a little off their figure (segment ends are
// tolerated by 0.0005); pick boxes are widened by this much.
constexpr double PickMargin = 1.0;

// A box being gathered from points; corners that are not finite leave it
// unbounded.
struct Gather {
    double x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    void Add(double x, double y)
    {
        x0 = std::min(x0, x);
        x1 = std::max(x1, x);
        y0 = std::min(y0, y);
        y1 = std::max(y1, y);
    }
    IndexReach Finish(IndexBox& box, double pad = 0.0) const
    {
        for (double c : {x0, y0, x1, y1})
            if (!std::isfinite(c) || std::fabs(c) >= IndexLimit)
                return IndexReach::Unbounded;
        box = {x0 - pad, y0 - pad, x1 + pad, y1 + pad};
        return IndexReach::Bounded;
    }
};

// The corners of a text's box: `length` along the text angle from the
// anchor and `height` across it (angles up to 0.1 degree count as level).
void AddTextCorners(Gather& g, const CEntity& e, double length, double height)
{
    const double x = Value(e, 0), y = Value(e, 1), angle = Value(e, 4);
    double c = 1.0, s = 0.0;
    if (std::fabs(angle) > 0.1) {
        const double a = angle * std::numbers::pi / 180.0;
        c = std::cos(a);
        s = std::sin(a);
    }
    for (double u : {0.0, length})
        for (double v : {0.0, height})
            g.Add(x + u * c - v * s, y + u * s + v * c);
}

// The corners hatchings (their stored box, from value 3) and images (from
// value 0) keep; false when the record is too short to hold them.
bool AddStoredCorners(const CEntity& e, std::size_t first, Gather& g)
{
    if (e.values.size() < first + 4)
        return false;
    g.Add(e.values[first], e.values[first + 1]);
    g.Add(e.values[first + 2], e.values[first + 3]);
    return true;
}

// The corners of a text's body, from the anchor: cells `width` / 2 wide
// per byte, rotated by the angle.
IndexReach TextBody(const CEntity& e, double width, IndexBox& box)
{
    Gather g;
    AddTextCorners(g, e, MbcsByteLength(e.text) * width / 2.0, Value(e, 2));
    return g.Finish(box);
}

// How far along its line a text's letters reach, in half cells a byte: a
// face of fixed pitch fills each cell, while the widest letters of a
// proportional face (W, M, @) take up to two cells and small sizes round
// every letter up to whole pixels.
constexpr double TextReachCells = 2.5;

// The length a text can cover as drawn: its bytes in cells of `width`
// (TextReachCells each), or of its height where that is larger, since a
// face too narrow to be drawn keeps the width of its height.
double TextDrawnLength(const CEntity& e, double width)
{
    const double cell = std::max(std::fabs(width), std::fabs(Value(e, 2))) / 2.0;
    return MbcsByteLength(e.text) * cell * TextReachCells;
}

// The box of the first `points` points; unbounded when the values are missing.
IndexReach LeadingPoints(const CEntity& e, std::size_t points, IndexBox& box)
{
    const auto& v = e.values;
    if (v.size() < 2 * points)
        return IndexReach::Unbounded;
    Gather g;
    for (std::size_t i = 0; i < points; ++i)
        g.Add(v[2 * i], v[2 * i + 1]);
    return g.Finish(box);
}

IndexReach StoredCornersReach(const CEntity& e, std::size_t first, IndexBox& box)
{
    Gather g;
    if (!AddStoredCorners(e, first, g))
        return IndexReach::None;
    return g.Finish(box);
}

// The box of the entity's figure, which both reaches below fall back on:
// asked of its kind once.
struct FigureReach {
    IndexReach reach = IndexReach::Unbounded;
    IndexBox box{0, 0, 0, 0};
};

FigureReach FigureOf(const CEntity& e, const KindGeometry& geometry)
{
    FigureReach figure;
    if (geometry.figureReach)
        figure.reach = geometry.figureReach(e, figure.box);
    return figure;
}

// Where a pick can find the entity.
IndexReach PickReach(const CEntity& e, const KindGeometry& geometry, const FigureReach& figure, IndexBox& box)
{
    if (!IsPickableType(e.type))
        return IndexReach::None;
    IndexBox b = geometry.pickReach ? IndexBox{0, 0, 0, 0} : figure.box;
    const IndexReach reach = geometry.pickReach ? geometry.pickReach(e, b) : figure.reach;
    if (reach != IndexReach::Bounded)
        return reach;
    box = {b.x0 - PickMargin, b.y0 - PickMargin, b.x1 + PickMargin, b.y1 + PickMargin};
    return IndexReach::Bounded;
}

// Where a paint can show the entity. The drawers test the same boxes
// against the visible rectangle (texts and leaders their body, fills their
// outline's box, hatchings and images their stored corners, fixed-size
// terminators their tip) or draw whatever meets it; a figure without
// points is always visited.
IndexReach DrawReach(const CEntity& e, const KindGeometry& geometry, const FigureReach& figure, double markReach,
                     IndexBox& box)
{
    if (geometry.drawReach)
        return geometry.drawReach(e, markReach, box);
    box = figure.box;
    return figure.reach == IndexReach::None ? IndexReach::Unbounded : figure.reach;
}

} // namespace

IndexReach PointReach(const CEntity& e, IndexBox& box)
{
    return LeadingPoints(e, 1, box);
}

IndexReach SegmentReach(const CEntity& e, IndexBox& box)
{
    return LeadingPoints(e, 2, box);
}

IndexReach PointChainReach(const CEntity& e, IndexBox& box)
{
    const auto& v = e.values;
    if (v.size() < 2)
        return IndexReach::None;
    Gather g;
    for (std::size_t i = 0; i + 1 < v.size(); i += 2)
        g.Add(v[i], v[i + 1]);
    return g.Finish(box);
}

IndexReach CircleReach(const CEntity& e, IndexBox& box)
{
    const auto& v = e.values;
    if (v.size() < 3)
        return IndexReach::Unbounded;
    const double r = std::fabs(v[2]);
    Gather g;
    g.Add(v[0] - r, v[1] - r);
    g.Add(v[0] + r, v[1] + r);
    return g.Finish(box);
}

IndexReach EllipseReach(const CEntity& e, IndexBox& box)
{
    // The square of the longer radius holds the outline at any angle.
    const double cx = ByCode(e, 10), cy = ByCode(e, 20);
    const double r = std::max(std::fabs(ByCode(e, 60)), std::fabs(ByCode(e, 61)));
    Gather g;
    g.Add(cx - r, cy - r);
    g.Add(cx + r, cy + r);
    return g.Finish(box);
}

IndexReach TextPickReach(const CEntity& e, IndexBox& box)
{
    return TextBody(e, Value(e, 3), box);
}

IndexReach FillPickReach(const CEntity& e, IndexBox& box)
{
    Gather g;
    if (!FillRegionBox(e, g.x0, g.y0, g.x1, g.y1))
        return IndexReach::None;
    return g.Finish(box);
}

IndexReach HatchPickReach(const CEntity& e, IndexBox& box)
{
    return StoredCornersReach(e, 3, box);
}

IndexReach ImagePickReach(const CEntity& e, IndexBox& box)
{
    return StoredCornersReach(e, 0, box);
}

IndexReach TextDrawReach(const CEntity& e, double, IndexBox& box)
{
    // The anchor, and the text as drawn: cells half as wide as high.
    Gather g;
    g.Add(Value(e, 0), Value(e, 1));
    AddTextCorners(g, e, TextDrawnLength(e, Value(e, 2)), Value(e, 2));
    return g.Finish(box);
}

IndexReach LeaderTextDrawReach(const CEntity& e, double, IndexBox& box)
{
    // The anchor, the text in cells of the record's width, and the leader.
    Gather g;
    g.Add(Value(e, 0), Value(e, 1));
    AddTextCorners(g, e, TextDrawnLength(e, Value(e, 3)), Value(e, 2));
    for (std::size_t i = 5; i <= 9; i += 2)
        g.Add(Value(e, i), Value(e, i + 1));
    return g.Finish(box);
}

IndexReach DimensionDrawReach(const CEntity& e, double markReach, IndexBox& box)
{
    Gather g;
    bool any = false;
    ForEachDimensionMark(e, [&](const TerminatorSpec&, int kind, double tx, double ty, double, double) {
        if (kind < 1 || kind > 4)
            return;
        g.Add(tx, ty);
        any = true;
    });
    if (!any)
        return IndexReach::None;
    return g.Finish(box, markReach);
}

IndexReach FillDrawReach(const CEntity& e, double, IndexBox& box)
{
    const FillOutline outline = CollectFillOutline(e);
    if (outline.minX > outline.maxX || outline.minY > outline.maxY)
        return IndexReach::None;  // no item: nothing to paint
    Gather g;
    g.Add(outline.minX, outline.minY);
    g.Add(outline.maxX, outline.maxY);
    return g.Finish(box);
}

IndexReach HatchDrawReach(const CEntity& e, double, IndexBox& box)
{
    // A hatching without boundary items draws nothing.
    if (e.codes.empty())
        return IndexReach::None;
    return HatchPickReach(e, box);
}

IndexReach ImageDrawReach(const CEntity& e, double, IndexBox& box)
{
    return ImagePickReach(e, box);
}

IndexReach NothingDrawn(const CEntity&, double, IndexBox&)
{
    return IndexReach::None;
}

IndexReach EntityIndexBox(const CEntity& e, double markReach, IndexBox& box)
{
    const KindGeometry& geometry = *KindOf(e.type).geometry;
    const bool figureNeeded = !geometry.drawReach || (!geometry.pickReach && IsPickableType(e.type));
    const FigureReach figure = figureNeeded ? FigureOf(e, geometry) : FigureReach{};
    IndexBox drawn{0, 0, 0, 0}, picked{0, 0, 0, 0};
    const IndexReach draw = DrawReach(e, geometry, figure, markReach, drawn);
    const IndexReach pick = PickReach(e, geometry, figure, picked);
    if (draw == IndexReach::Unbounded || pick == IndexReach::Unbounded)
        return IndexReach::Unbounded;
    if (draw == IndexReach::None && pick == IndexReach::None)
        return IndexReach::None;
    if (draw == IndexReach::None)
        box = picked;
    else if (pick == IndexReach::None)
        box = drawn;
    else
        box = {std::min(drawn.x0, picked.x0), std::min(drawn.y0, picked.y0), std::max(drawn.x1, picked.x1),
               std::max(drawn.y1, picked.y1)};
    return IndexReach::Bounded;
}
