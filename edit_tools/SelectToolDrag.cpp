// The selection tool's drags: the whole selection moved, a handle of one
// unit dragged, a line dragged by its midpoint.

#include "edit_tools/SelectTool.h"

#include "edit_tools/ReplaceSelection.h"
#include "edit_tools/SelectToolDragRules.h"
#include "model/Document.h"
#include "model/GeometryCircles.h"
#include "model/GeometryEllipses.h"
#include "toolkit/KindRows.h"
#include "view/OrvikCadView.h"
#include "model/EntityKinds.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Model value of the entity's `i`-th value, 0 when it has fewer.
double ValueAt(const CEntity& e, std::size_t i)
{
    return i < e.values.size() ? e.values[i] : 0.0;
}

// The (x, y) pairs of values from..upTo-1.
void PairsBetween(const CEntity& e, std::size_t from, std::size_t upTo, std::vector<GeoPoint>& out)
{
    const auto& v = e.values;
    // The bound keeps both i and i + 1 below the end, so a lone trailing value is dropped. For
    // example, from = 5 and upTo = 7 on six values adds nothing (6 < 6 fails), while seven values
    // add (v[5], v[6]).
    for (std::size_t i = from; i + 1 < std::min(v.size(), upTo); i += 2)
        out.push_back({v[i], v[i + 1]});
}

// Every complete (x, y) pair of the entity, in stored order.
void EveryPointVertices(const CEntity& e, std::vector<GeoPoint>& out)
{
    PairsBetween(e, 0, e.values.size(), out);
}

// Only the first pair; an entity with fewer than two values adds nothing.
void FirstPointVertices(const CEntity& e, std::vector<GeoPoint>& out)
{
    PairsBetween(e, 0, 2, out);
}

void FreehandVertices(const CEntity& e, std::vector<GeoPoint>& out)
{
    const auto& v = e.values;
    const std::size_t n = v.size();
    if (n >= 4) {
        out.push_back({v[0], v[1]});
        // The last complete pair is taken, so an odd trailing value is skipped: with n = 7, n - n
        // % 2 - 2 = 4 gives (v[4], v[5]) and v[6] is never read. The n >= 4 test makes sure there
        // are two pairs, so the index cannot underflow.
        out.push_back({v[n - n % 2 - 2], v[n - n % 2 - 1]});
    }
}

void ArcVertices(const CEntity& e, std::vector<GeoPoint>& out)
{
    const auto& v = e.values;
    // The first two values are taken as the centre, and ArcEndPoints turns all five leading values
    // into the two end points, so the order is centre, first end, second end.
    if (v.size() >= 5) {
        out.push_back({v[0], v[1]});
        const PointSet<2> ends = ArcEndPoints(v[0], v[1], v[2], v[3], v[4]);
        out.push_back({ends.x[0], ends.y[0]});
        out.push_back({ends.x[1], ends.y[1]});
    }
}

void EllipticArcVertices(const CEntity& e, std::vector<GeoPoint>& out)
{
    const auto& v = e.values;
    // These values are found by their codes rather than by position, so their order in the entity
    // does not matter.
    const int ix = FindValueIndex(e, 10), iy = FindValueIndex(e, 20), ia = FindValueIndex(e, 60),
              ib = FindValueIndex(e, 61), ir = FindValueIndex(e, 62), is = FindValueIndex(e, 50),
              ie = FindValueIndex(e, 51);
    // If any of the seven codes is missing, its index is negative, and the entity then adds no
    // vertices at all.
    if (std::min({ix, iy, ia, ib, ir, is, ie}) < 0)
        return;
    const GeoEllipse el{v[ix], v[iy], v[ia], v[ib], v[ir]};
    out.push_back({el.cx, el.cy});
    const PointSet<2> ends = EllipticArcEndPoints(el, v[is], v[ie]);
    out.push_back({ends.x[0], ends.y[0]});
    out.push_back({ends.x[1], ends.y[1]});
}

void LeaderTextVertices(const CEntity& e, std::vector<GeoPoint>& out)
{
    PairsBetween(e, 0, 2, out);
    PairsBetween(e, 5, 7, out);
}

// A header with subtype 0 adds no vertex.
void GroupVertices(const CEntity& e, std::vector<GeoPoint>& out)
{
    // Values read by count: a header short of values has (0, 0) there.
    if (e.subtype != 0)
        out.push_back({ValueAt(e, 0), ValueAt(e, 1)});
}

// The vertices, the arcs' end points and (fills only) the circles' centres
// of a boundary, up to the first item of another kind.
void BoundaryVertices(const CEntity& e, std::vector<GeoPoint>& out)
{
    const auto& v = e.values;
    const bool inHatch = KindOf(e.type).inHatch;
    // The callback cannot end WalkBoundary early, so this flag makes every item after the first
    // unlisted kind be ignored.
    bool stopped = false;
    WalkBoundary(e, [&](const BoundaryItemAt& item) {
        if (stopped)
            return;
        const std::size_t i = item.index;
        // Arcs add the point stored at offsets 3 and 4. Circles add their centre only when the
        // kind's row is not marked inHatch; otherwise a circle ends the list like any other kind.
        if (item.kind == BoundaryItem::Vertex)
            out.push_back({v[i], v[i + 1]});
        else if (item.kind == BoundaryItem::ArcCcw || item.kind == BoundaryItem::ArcCw)
            out.push_back({v[i + 3], v[i + 4]});
        else if (item.kind == BoundaryItem::Circle && !inHatch)
            out.push_back({v[i], v[i + 1]});
        else
            stopped = true;
    });
}

// The points of a selected entity that the move magnet draws onto snap and
// grid points, in order, by kind; kinds without a row have none.
struct MagnetRow {
    int16_t type;
    void (*vertices)(const CEntity&, std::vector<GeoPoint>&);
};
// Looked up by FindKindRow on the entity type. Each kind has at most one row here.
constexpr MagnetRow MagnetRows[] = {
    {EntityType::Point, &EveryPointVertices},     {EntityType::Line, &EveryPointVertices},
    {EntityType::Curve, &EveryPointVertices},     {EntityType::Image, &EveryPointVertices},
    {EntityType::Polygon, &EveryPointVertices},   {EntityType::FreehandCurve, &FreehandVertices},
    {EntityType::Circle, &FirstPointVertices},    {EntityType::Ellipse, &FirstPointVertices},
    {EntityType::Text, &FirstPointVertices},      {EntityType::Arc, &ArcVertices},
    {EntityType::EllipticArc, &EllipticArcVertices}, {EntityType::LeaderText, &LeaderTextVertices},
    {EntityType::GroupHeader, &GroupVertices},    {EntityType::Fill, &BoundaryVertices},
    {EntityType::Hatch, &BoundaryVertices},
};

void MagnetVertices(const CEntity& e, std::vector<GeoPoint>& out)
{
    // Cleared first because SnapMoveVector reuses one vector for every selected entity. A kind
    // with no row therefore leaves it empty.
    out.clear();
    if (const MagnetRow* row = FindKindRow(MagnetRows, e.type))
        row->vertices(e, out);
}

} // namespace

// The copy of a group header for a drag: its place shifted by (dx, dy),
// scale and angle kept (missing ones read as 1 and 0), its own number.
EntityCopy MovedGroupHeader(const CEntity& header, double dx, double dy)
{
    EntityCopy copy;
    // The count of 4 matches the four values written below, and the codes are the Line kind's
    // list.
    copy.header = {EntityType::GroupHeader, header.subtype, header.style, header.layer, 4};
    copy.codes = CodesOf(EntityType::Line);
    // Scale falls back to 1.0 when there is no third value, and ValueAt gives 0 for a missing
    // fourth. For example, values {5, 7} with dx = 2, dy = -1 become {7, 6, 1, 0}.
    copy.values = {ValueAt(header, 0) + dx, ValueAt(header, 1) + dy, header.values.size() > 2 ? header.values[2] : 1.0,
                   ValueAt(header, 3)};
    copy.colour = 0;
    copy.group = header.group;
    return copy;
}

std::optional<EntityCopy> MovedCopy(const CEntity& source, GeoPoint v)
{
    // Group headers skip the matrix path. Every other kind is translated by v, passing 1.0 and 0.0
    // and the drag policy to TransformedCopy, whose optional result is returned as it is.
    if (source.type == EntityType::GroupHeader)
        return MovedGroupHeader(source, v.x, v.y);
    TransformMatrix shift;
    MatrixTranslate(shift, v.x, v.y);
    return TransformedCopy(source, shift, 1.0, 0.0, DragPolicy());
}

CEntity EntityOfCopy(const EntityCopy& copy, CEntity* owner)
{
    // The fields are copied one by one and no list link is set. The result is only read, by the
    // outlines and drawers, and is never put in the document.
    CEntity e;
    e.owner = owner;
    e.type = copy.header.type;
    e.subtype = copy.header.subtype;
    e.style = copy.header.style;
    e.layer = copy.header.layer;
    e.count = copy.header.count;
    e.group = copy.group;
    e.colour = copy.colour;
    e.codes.assign(copy.codes.begin(), copy.codes.end());
    e.values.assign(copy.values.begin(), copy.values.end());
    e.text = copy.text;
    e.font = copy.font;
    return e;
}

TransformPolicy DragPolicy()
{
    // Only these four keep flags are set; all other policy fields keep their defaults.
    TransformPolicy policy;
    policy.keepLayer = true;
    policy.keepFont = true;
    policy.keepGroup = true;
    policy.keepStoredForm = true;
    return policy;
}

GeoPoint CSelectTool::SnapMoveVector(COrvikCadView* view, platform::Point point)
{
    const GeoPoint v = DragVectorTo(view, point);
    COrvikCadDoc* doc = view ? view->GetDrawing() : nullptr;
    if (!doc)
        return v;
    // The magnet's starting reach is 10 divided by the view's zoom and multiplied by its scale;
    // zoom 2 and scale 1 give 5 model units. Each later hit must be strictly closer, so best only
    // shrinks.
    double best = 10.0 / view->MappingZoom() * view->MappingScale();
    GeoPoint result = v;
    std::vector<GeoPoint> vertices;
    const CEntity* grid = view->GridRecord();
    for (CEntity* e : doc->list.SelectedEntities()) {
        MagnetVertices(*e, vertices);
        for (const GeoPoint& vertex : vertices) {
            // Each magnet vertex is tried where the raw drag would put it. A hit turns into the
            // vector that lands that vertex exactly on the target: a vertex at (10, 0), v = (3, 0)
            // and a snap point at (13.2, 0) give (3.2, 0).
            const double px = vertex.x + v.x, py = vertex.y + v.y;
            double sx = 0, sy = 0, bound = best;
            // bound goes in as the current best and comes back as the found distance.
            if (view->FindNearestSnapPointFrom(sx, sy, bound, e, px, py) >= 0 && bound < best) {
                best = bound;
                result = {sx - vertex.x, sy - vertex.y};
            }
            double gx = 0, gy = 0, distance = 0;
            // A grid hit is compared with the same best, so a closer grid point can override a
            // snap point and the other way round.
            if (view->SnapToGrid(grid, gx, gy, distance, px, py) != 0 && distance < best) {
                best = distance;
                result = {gx - vertex.x, gy - vertex.y};
            }
        }
    }
    return result;
}

GeoPoint CSelectTool::SnapStretchVector(COrvikCadView* view, platform::Point point)
{
    const GeoPoint p{view->XToModel(point.x), view->YToModel(point.y)};
    COrvikCadDoc* doc = view->GetDrawing();
    if (!doc)
        return p;
    // The pitch is the third value of the first Grid entity in the list. With no grid the pitch
    // stays 0, the bound is 0, and the strict test below never snaps.
    double pitch = 0;
    for (const CEntity* e = doc->list.first; e; e = e->next)
        if (e->type == EntityType::Grid) {
            pitch = ValueAt(*e, 2);
            break;
        }
    // The sensitivity is clamped to 1..5 and divides the pitch: pitch 10 with sensitivity 2 snaps
    // only within 5 units. The result is a snapped model point, not a displacement.
    const int sensitivity = std::clamp<int>(doc->parameters.GridSensitivity, 1, 5);
    const double bound = pitch / sensitivity;
    double gx = 0, gy = 0, distance = 0;
    if (view->SnapToGrid(gx, gy, distance, p.x, p.y) != 0 && distance < bound)
        return {gx, gy};
    return p;
}

void CSelectTool::ApplyMove(COrvikCadView* view, platform::Point point)
{
    const GeoPoint v = SnapMoveVector(view, point);
    // Zeroed before the replace and then set to 1 only when the result reports a first new entity,
    // so a failed or empty replace leaves it at 0.
    m_firstCopyTaken = 0;
    const ReplaceResult result = ReplaceSelection(
        view, EntityState::Selected, [&](const CEntity& source) { return MovedCopy(source, v); });
    m_firstCopyTaken = result.firstNew ? 1 : 0;
    m_primary = nullptr;
}

