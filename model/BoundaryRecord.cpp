/*
 * Turns the boundary elements picked around a closed region into the entries of a hatch or fill
 * record. Each element's kind row points to a BoundaryElementKind: its put writes the element's
 * items, and its widen grows the region's box. HatchRecordEntries and FillRecordEntries first
 * check every element and count entries against the limits. Then they write a header and each
 * element's items in pick order. PutItem pairs each value with the next code from
 * BoundaryItemCodes, so codes and values stay the same length.
 */
#include "model/BoundaryRecord.h"

#include "model/EntityBox.h"
#include "model/EntityKinds.h"
#include "model/KindGeometry.h"
#include "model/GeometryEllipses.h"
#include "model/RegionMeasure.h"

#include <cfloat>
#include <cmath>
#include <initializer_list>
#include <span>

namespace {

// Boundary items a hatch reader takes at most.
constexpr int MaxHatchItems = 20;

// A null entity gives null, and so does a kind whose row has no boundary; Readable turns either
// case into a refusal.
const BoundaryElementKind* ElementKind(const CEntity* e)
{
    return e ? KindOf(e->type).geometry->boundary : nullptr;
}

// The record must hold the kind's value count both in count and in its values vector. A polygon
// needs 4 and an even count, so a count of 5 is refused.
bool Readable(const CEntity* e)
{
    const BoundaryElementKind* k = ElementKind(e);
    const std::size_t n = k ? k->values : 0;
    return n > 0 && e->count >= 0 && static_cast<std::size_t>(e->count) >= n && e->values.size() >= n &&
           (!k->evenCount || e->count % 2 == 0);
}

// Two values per vertex: a count of 8 gives 4 vertices.
int PolygonVertexCount(const CEntity* e)
{
    return e->count / 2;
}

// One item: its codes from the kind table, the values given.
void PutItem(BoundaryEntries& out, int16_t firstCode, bool hatch, std::initializer_list<double> values)
{
    const std::span<const int16_t> codes = BoundaryItemCodes(firstCode, hatch);
    std::size_t i = 0;
    for (double v : values) {
        out.codes.push_back(codes[i++]);
        out.values.push_back(v);
    }
}

// A run of points takes one entry per value, so a polygon of count 8 adds 8 entries. Any other
// element takes as many entries as its item has codes.
int EntryCount(const BoundaryElement& el, bool hatch)
{
    const BoundaryElementKind* k = ElementKind(el.entity);
    if (k->vertexRun)
        return el.entity->count;
    return static_cast<int>(BoundaryItemCodes(k->item, hatch).size());
}

void PutElement(BoundaryEntries& out, const BoundaryElement& el, bool hatch)
{
    ElementKind(el.entity)->put(out, el, hatch);
}

bool SinglePolygon(const std::vector<BoundaryElement>& elements)
{
    // Only a lone point run stands as the whole boundary; in any longer list it is one element
    // among others.
    return elements.size() == 1 && ElementKind(elements[0].entity)->vertexRun;
}

bool Check(const std::vector<BoundaryElement>& elements)
{
    if (elements.empty())
        return false;
    for (const BoundaryElement& el : elements)
        if (!Readable(el.entity))
            return false;
    return true;
}

} // namespace

int ArcDirectionCode(const CEntity& arc, double vx, double vy)
{
    const auto& v = arc.values;
    // The arc's subtype sign gives the last field: 0 or more is 1, negative is -1.
    const BoundaryArc a{v[0], v[1], v[2], v[3], v[4], arc.subtype >= 0 ? 1 : -1};
    return ArcWalkDirection(a, vx, vy) == 1 ? 0 : 1;
}

int EllipticArcEntryFlag(const CEntity& arc, double vx, double vy)
{
    const auto& v = arc.values;
    const PointSet<2> ends = EllipticArcEndPoints({v[0], v[1], v[2], v[3], v[4]}, v[5], v[6]);
    auto on = [&](int i) {
        return std::fabs(ends.x[static_cast<std::size_t>(i)] - vx) < 0.005 &&
               std::fabs(ends.y[static_cast<std::size_t>(i)] - vy) < 0.005;
    };
    // The end point is tested before the start point, so a vertex lying on both gives -1.
    if (on(1))
        return -1;
    return on(0) ? 1 : 0;
}

BoundaryEntries HatchRecordEntries(const std::vector<BoundaryElement>& elements, const HatchSettings& settings)
{
    BoundaryEntries out;
    if (!Check(elements)) {
        out.ok = false;
        return out;
    }
    const bool polygon = SinglePolygon(elements);
    // For a lone polygon of count 10 (5 vertices), m is 4. Otherwise m is the number of elements.
    const int m = polygon ? PolygonVertexCount(elements[0].entity) - 1 : static_cast<int>(elements.size());
    // The 7 header entries are the element count code, spacingY, spacingX and angle, then the
    // box's four corners.
    int entries = 7;
    for (const BoundaryElement& el : elements)
        entries += EntryCount(el, true);
    if (entries > MaxBoundaryEntries || m > MaxHatchItems) {
        out.ok = false;
        return out;
    }

    // The region's box.
    RegionBox box;
    const std::size_t n = elements.size();
    // Each element is paired with the one after it, and the last wraps to the first. An edge
    // therefore runs from the last vertex back to the first.
    for (std::size_t i = 0; i < n; ++i)
        ElementKind(elements[i].entity)->widen(box, elements[i], elements[(i + 1) % n]);

    out.elementCount = static_cast<int16_t>(m);
    out.codes = {static_cast<int16_t>(m), 0, 0};
    out.values = {settings.spacingY, settings.spacingX, settings.angle};
    // The corner codes come from the hatch layout from slot 3 on, and they line up with the four
    // box values written next.
    for (const ValueSlot& corner : KindOf(EntityType::Hatch).layout.subspan(3))
        out.codes.push_back(corner.code);
    out.values.insert(out.values.end(), {box.minX, box.minY, box.maxX, box.maxY});
    for (const BoundaryElement& el : elements)
        PutElement(out, el, true);
    return out;
}

BoundaryEntries FillRecordEntries(const std::vector<BoundaryElement>& elements)
{
    BoundaryEntries out;
    if (!Check(elements)) {
        out.ok = false;
        return out;
    }
    const bool polygon = SinglePolygon(elements);
    // A fill has 2 leading entries, plus 2 for the closing vertex whenever the boundary is not a
    // lone polygon.
    int entries = 2 + (polygon ? 0 : 2);
    for (const BoundaryElement& el : elements)
        entries += EntryCount(el, false);
    if (entries > MaxBoundaryEntries) {
        out.ok = false;
        return out;
    }
    // Unlike a hatch, a fill counts every vertex of a lone polygon: count 10 gives 5.
    out.elementCount =
        static_cast<int16_t>(polygon ? PolygonVertexCount(elements[0].entity) : static_cast<int>(elements.size()));
    out.codes = {0, 0};
    out.values = {0.0, 0.0};  // the outline colour's bits (black) and a spare value
    for (const BoundaryElement& el : elements)
        PutElement(out, el, false);
    if (!polygon) {
        // A circle or an ellipse alone closes at its centre.
        const BoundaryElement& first = elements[0];
        // A lone circle or ellipse has no entry vertex worth closing on, so its centre (values 0
        // and 1) closes it instead.
        const bool closedCurve = elements.size() == 1 && ElementKind(first.entity)->closesAtCentre;
        PutItem(out, BoundaryItem::Vertex, false,
                {closedCurve ? first.entity->values[0] : first.vx, closedCurve ? first.entity->values[1] : first.vy});
    }
    return out;
}

// The box starts inverted, so the first Add sets all four sides. A box that gets no point keeps
// DBL_MAX and -DBL_MAX.
RegionBox::RegionBox() : minX(DBL_MAX), minY(DBL_MAX), maxX(-DBL_MAX), maxY(-DBL_MAX)
{
}

void RegionBox::Add(double x, double y)
{
    // std::fmin and std::fmax return the other argument when one is NaN, so a NaN point leaves the
    // box as it was.
    minX = std::fmin(minX, x);
    minY = std::fmin(minY, y);
    maxX = std::fmax(maxX, x);
    maxY = std::fmax(maxY, y);
}

namespace {

void WidenByCircle(RegionBox& box, const BoundaryElement& el, const BoundaryElement&)
{
    const auto& v = el.entity->values;
    // Centre (10,5) with radius 2 gives the box (8,3) to (12,7).
    box.Add(v[0] - v[2], v[1] - v[2]);
    box.Add(v[0] + v[2], v[1] + v[2]);
}

void WidenByEllipse(RegionBox& box, const BoundaryElement& el, const BoundaryElement&)
{
    const auto& v = el.entity->values;
    const ModelBox b = EllipseOutlineBox(v[0], v[1], v[2], v[3], v[4]);
    box.Add(b.minX, b.minY);
    box.Add(b.maxX, b.maxY);
}

} // namespace

// An edge writes only the vertex where the boundary enters it. Its end is the next element's
// vertex, which widen also adds.
const BoundaryElementKind EdgeBoundary{
    4, false, false, false, BoundaryItem::Vertex,
    [](BoundaryEntries& out, const BoundaryElement& el, bool hatch) {
        PutItem(out, BoundaryItem::Vertex, hatch, {el.vx, el.vy});
    },
    [](RegionBox& box, const BoundaryElement& el, const BoundaryElement& next) {
        box.Add(el.vx, el.vy);
        box.Add(next.vx, next.vy);
    },
};

const BoundaryElementKind CircleBoundary{
    3, false, false, true, BoundaryItem::Circle,
    [](BoundaryEntries& out, const BoundaryElement& el, bool hatch) {
        const auto& v = el.entity->values;
        PutItem(out, BoundaryItem::Circle, hatch, {v[0], v[1], v[2]});
    },
    WidenByCircle,
};

// An arc widens the box by its whole circle, not only the part it sweeps.
const BoundaryElementKind ArcBoundary{
    5, false, false, false, BoundaryItem::ArcCcw,
    [](BoundaryEntries& out, const BoundaryElement& el, bool hatch) {
        const auto& v = el.entity->values;
        PutItem(out, static_cast<int16_t>(ArcDirectionCode(*el.entity, el.vx, el.vy)), hatch,
                {v[0], v[1], v[2], el.vx, el.vy});
    },
    WidenByCircle,
};

const BoundaryElementKind EllipseBoundary{
    5, false, false, true, BoundaryItem::Ellipse,
    [](BoundaryEntries& out, const BoundaryElement& el, bool hatch) {
        const auto& v = el.entity->values;
        PutItem(out, BoundaryItem::Ellipse, hatch, {v[0], v[1], v[2], v[3], v[4]});
    },
    WidenByEllipse,
};

// A hatch's elliptic arc ends with the vertex it starts from, a fill's with
// the end it starts at (EllipticArcEntryFlag).
const BoundaryElementKind EllipticArcBoundary{
    7, false, false, false, BoundaryItem::EllipticArc,
    [](BoundaryEntries& out, const BoundaryElement& el, bool hatch) {
        const auto& v = el.entity->values;
        // A hatch item ends with the entry vertex itself; a fill item ends with the end-point flag
        // instead.
        if (hatch)
            PutItem(out, BoundaryItem::EllipticArc, true, {v[0], v[1], v[2], v[3], v[4], v[5], v[6], el.vx, el.vy});
        else
            PutItem(out, BoundaryItem::EllipticArc, false,
                    {v[0], v[1], v[2], v[3], v[4], v[5], v[6],
                     static_cast<double>(EllipticArcEntryFlag(*el.entity, el.vx, el.vy))});
    },
    WidenByEllipse,
};

const BoundaryElementKind PolygonBoundary{
    4, true, true, false, BoundaryItem::Vertex,
    [](BoundaryEntries& out, const BoundaryElement& el, bool hatch) {
        const CEntity* e = el.entity;
        // The loop steps through the values in pairs. Readable has already required an even count,
        // so no value is left unpaired.
        for (int i = 0; i + 1 < e->count; i += 2)
            PutItem(out, BoundaryItem::Vertex, hatch,
                    {e->values[static_cast<std::size_t>(i)], e->values[static_cast<std::size_t>(i + 1)]});
    },
    [](RegionBox& box, const BoundaryElement& el, const BoundaryElement&) {
        const CEntity* e = el.entity;
        for (int k = 0; k + 1 < e->count; k += 2)
            box.Add(e->values[static_cast<std::size_t>(k)], e->values[static_cast<std::size_t>(k + 1)]);
    },
};
