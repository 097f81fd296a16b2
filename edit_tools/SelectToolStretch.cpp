// The selection tool's handle and midpoint drags: what the button down
// records of the grabbed unit, and the per-type rules that build the
// replacing copies on release.

#include "edit_tools/SelectTool.h"

#include "edit_tools/ReplaceSelection.h"
#include "edit_tools/SelectToolDragRules.h"
#include "model/Document.h"
#include "model/GeometryCircles.h"
#include "model/GeometryLines.h"
#include "model/SnapPointList.h"
#include "toolkit/KindRows.h"
#include "view/OrvikCadView.h"
#include "model/EntityKinds.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Tolerance applied to each coordinate on its own when matching a stored point against the grab
// point or a line end.
constexpr double Near = 0.05;

// A square test, not a distance: points 0.04 apart in both x and y count as near, although they
// are about 0.057 apart.
bool IsNear(double x1, double y1, double x2, double y2)
{
    return std::fabs(x1 - x2) < Near && std::fabs(y1 - y2) < Near;
}

bool IsNear(GeoPoint a, GeoPoint b)
{
    return IsNear(a.x, a.y, b.x, b.y);
}

double Degrees360(double radians)
{
    // Maps atan2's range onto [0, 360): -π/2 gives -90, which becomes 270; π stays 180.
    double d = radians * 180.0 / std::numbers::pi;
    if (d < 0.0)
        d += 360.0;
    return d;
}

// The snap point of one kind registered for an entity (the earliest when
// there are several).
bool SnapPointOf(COrvikCadView* view, const CEntity& e, int kind, GeoPoint& out)
{
    double x = 0.0, y = 0.0;
    // GetSnapPoint reports success with 0. On failure `out` is left as it was, so callers can
    // preset a fallback point before calling.
    if (!view || view->GetSnapPoint(&e, kind, x, y) != 0)
        return false;
    out = {x, y};
    return true;
}

bool IsHandleKind(int kind)
{
    // Every snap kind other than these four counts as a handle that a drag can grab.
    return kind != SnapKind::Point && kind != SnapKind::LineMidpoint && kind != SnapKind::ArcQuadrant &&
           kind != SnapKind::Intersection;
}

// Whether one of the entity's handles lies within 0.05 of g.
bool HasHandleNear(COrvikCadView* view, const CEntity& e, GeoPoint g)
{
    // Without a view or document no handle is found, so the stretch rules that depend on this drop
    // the entity.
    COrvikCadDoc* doc = view ? view->GetDrawing() : nullptr;
    if (!doc)
        return false;
    for (const SnapPoint& p : doc->snaps.EntityPoints(&e))
        if (IsHandleKind(p.kind) && IsNear(p.x, p.y, g.x, g.y))
            return true;
    return false;
}

// The copy of an entity as it stands, to be changed by a rule.
std::optional<EntityCopy> SameCopy(const CEntity& old)
{
    TransformMatrix identity;
    // An identity matrix with scale 1 and angle 0 returns the entity's values unchanged; each rule
    // then edits only what it moves.
    return TransformedCopy(old, identity, 1.0, 0.0, DragPolicy());
}

bool AllFinite(const std::vector<double>& values)
{
    // Degenerate geometry can yield NaN or infinity; a copy holding any such value is rejected
    // rather than stored.
    for (double v : values)
        if (!std::isfinite(v))
            return false;
    return true;
}

// The point at d / 2 from F towards P along their line (exactly horizontal
// or vertical when they differ by less than 0.5 across it): the centre of a
// circle or ellipse whose diameter runs from F to P.
bool DiameterCentre(GeoPoint f, GeoPoint p, GeoPoint& centre, double& d)
{
    // A failed distance, a zero distance or a NaN distance all fail. Example: F (0, 0) and P (4,
    // 0) give d = 4 and centre (2, 0).
    const DistanceResult dist = PointDistance(f.x, f.y, p.x, p.y);
    d = dist.distance;
    if (dist.status != 0 || !(d > 0.0))
        return false;
    const LineResult line = LineFromPoints(f.x, f.y, p.x, p.y);
    const PointResult c =
        PointOnLineAtDistance(DirectionCode(f.x, f.y, p.x, p.y), f.x, f.y, line.a, line.b, line.c, d / 2);
    if (line.status != 0 || c.status != 0)
        return false;
    centre = {c.x, c.y};
    return true;
}

// An arc one of whose ends moves to `moved` while the other end `fixed`
// stays, keeping its bulge side and the ratio of its height to its chord.
// startAtMoved: the new arc starts at the moved end (else at the fixed one).
// Values: centre x, y, radius, start, end; the subtype by the new middle.
bool RebuildArc(const CEntity& old, GeoPoint s, GeoPoint t, bool startMoves, GeoPoint moved, GeoPoint fixed,
                bool startAtMoved, EntityCopy& copy)
{
    // Needs the centre x, y, radius, start and end in the first five values.
    if (old.values.size() < 5)
        return false;
    const double cx = old.values[0], cy = old.values[1], r = old.values[2];
    // Chooses the side of the new chord (from moved to fixed) on which the apex goes. Because that
    // chord's direction flips with the end that moves, the sign flips too, so the bulge stays on
    // the same side. Subtype 1 with the start moving gives 1; subtype 1 with the end moving gives
    // -1.
    const int dir = (startMoves && old.subtype == 1) || (!startMoves && old.subtype != 1) ? 1 : -1;
    // Coincident ends give a zero chord, so no ratio can be kept and the rebuild fails.
    const double c = std::hypot(t.x - s.x, t.y - s.y);
    if (!(c > 0.0))
        return false;
    const GeoPoint m = PointTowards(s.x, s.y, t.x, t.y, c / 2);
    // The height over the chord: where the chord's perpendicular through M
    // meets the arc.
    const LineResult chord = LineFromPoints(s.x, s.y, t.x, t.y);
    // The radius is the height used when no crossing of the perpendicular lies on the drawn part.
    double h = r;
    if (chord.status == 0) {
        // Swapping the chord line's (a, b) to (b, -a) gives the line through M perpendicular to
        // the chord.
        const double pa = chord.b, pb = -chord.a, pc = -(pa * m.x + pb * m.y);
        const PointSet<2> hits = IntersectLineCircle(pa, pb, pc, cx, cy, r);
        for (int i = 0; i < hits.count; ++i)
            if (IsPointOnArc(s.x, s.y, cx, cy, r, -old.subtype, hits.x[i], hits.y[i], t.x, t.y) == 0) {
                h = std::hypot(hits.x[i] - m.x, hits.y[i] - m.y);
                break;
            }
    }
    const double c2 = std::hypot(fixed.x - moved.x, fixed.y - moved.y);
    if (!(c2 > 0.0))
        return false;
    // The height scales with the chord. Example: chord 10 and height 2, dragged to a chord of 5,
    // give a new height of 1.
    const double h2 = h * c2 / c;
    const GeoPoint m2 = PointTowards(moved.x, moved.y, fixed.x, fixed.y, c2 / 2);
    // The apex lies h2 off the new chord's midpoint, on the side chosen by dir.
    const PointResult q2 = OffsetPointFromSegment(dir, m2.x, m2.y, moved.x, moved.y, h2);
    if (q2.status != 0)
        return false;
    const CircleResult circle = CircleFrom3Points(moved.x, moved.y, fixed.x, fixed.y, q2.x, q2.y);
    // Three points in a row give direction 0 and no circle.
    if (circle.direction == 0 || !(circle.radius > 0.0))
        return false;
    // Handle drags pass true, so the arc starts at the dragged end. Midpoint drags pass false, so
    // it starts at the end that stayed.
    const GeoPoint first = startAtMoved ? moved : fixed;
    const GeoPoint last = startAtMoved ? fixed : moved;
    const double start = Degrees360(std::atan2(first.y - circle.cy, first.x - circle.cx));
    const double end = Degrees360(std::atan2(last.y - circle.cy, last.x - circle.cx));
    const double middle = Degrees360(std::atan2(q2.y - circle.cy, q2.x - circle.cx));
    // The counter-clockwise sweep from one angle to another, in [0, 360). Example: from 350 to 10,
    // fmod gives -340, which becomes 20.
    auto ccw = [](double from, double to) {
        double d = std::fmod(to - from, 360.0);
        return d < 0.0 ? d + 360.0 : d;
    };
    copy.values[0] = circle.cx;
    copy.values[1] = circle.cy;
    copy.values[2] = circle.radius;
    copy.values[3] = start;
    copy.values[4] = end;
    // Subtype 1 when the apex comes before the end in a counter-clockwise sweep from the start.
    // Example: start 0, end 90, apex 45 gives 45 < 90, so 1.
    copy.header.subtype = static_cast<int16_t>(ccw(start, middle) < ccw(start, end) ? 1 : -1);
    return AllFinite(copy.values);
}

} // namespace

// ---- set-up at the button down ----

void CSelectTool::BeginHandleDrag(COrvikCadView* view, CEntity* unit, double x, double y, int kind)
{
    // The grab point is stored before the null checks so that later rules always compare against
    // it. A missing unit sets the type to 0, so the type-gated rules reject every entity.
    X[0] = x;
    Y[0] = y;
    m_grabbedType = unit ? unit->type : 0;
    if (!unit || !view)
        return;
    // A type without a begin rule records only the grab point.
    const DragKindRow* row = DragKindOf(unit->type);
    if (row && row->beginHandle)
        (this->*row->beginHandle)(view, *unit, {x, y}, kind);
}

namespace {

void SetElement(double* xs, double* ys, int i, GeoPoint p)
{
    xs[i] = p.x;
    ys[i] = p.y;
}

// Index of the first (x, y) pair of the values at g; -1 when none is.
int FirstPointAt(const CEntity& e, GeoPoint g)
{
    // Reads the values as consecutive pairs whatever their codes. Example: values {1, 2, 3, 4}
    // with g near (3, 4) give index 1.
    const auto& v = e.values;
    const int points = static_cast<int>(v.size() / 2);
    for (int i = 0; i < points; ++i)
        if (IsNear({v[2 * i], v[2 * i + 1]}, g))
            return i;
    return -1;
}

} // namespace

void CSelectTool::BeginLineHandle(COrvikCadView*, const CEntity& unit, GeoPoint, int kind)
{
    const auto& v = unit.values;
    if (v.size() >= 4)
        SetElement(X, Y, 1, kind == SnapKind::LineStart ? GeoPoint{v[2], v[3]} : GeoPoint{v[0], v[1]});
    InputPointCount = 1;
}

void CSelectTool::BeginCurveHandle(COrvikCadView*, const CEntity& unit, GeoPoint g, int)
{
    // A grab point matching no pair falls back to index 0.
    m_grabbedIndex = std::max(FirstPointAt(unit, g), 0);
    InputPointCount = 1;
}

void CSelectTool::BeginPolygonHandle(COrvikCadView*, const CEntity& unit, GeoPoint g, int)
{
    const auto& v = unit.values;
    const int points = static_cast<int>(v.size() / 2);
    const int i = FirstPointAt(unit, g);
    if (i < 0 || points < 2) {
        // Nothing of the polygon at the grabbed point: no neighbours.
        m_grabbedIndex = 0;
        SetElement(X, Y, 1, g);
        SetElement(X, Y, 2, g);
    } else {
        m_grabbedIndex = i;
        // Vertex 0 takes pair points - 2 as its neighbour before it, skipping the last pair; the
        // last pair's neighbour after it is pair 0. Example: with 5 pairs, i = 0 gives neighbours
        // 3 and 1, and i = 4 gives neighbours 3 and 0.
        const int previous = i == 0 ? points - 2 : i - 1;
        const int next = i == points - 1 ? 0 : i + 1;
        SetElement(X, Y, 1, {v[2 * previous], v[2 * previous + 1]});
        SetElement(X, Y, 2, {v[2 * next], v[2 * next + 1]});
    }
    InputPointCount = 2;
}

void CSelectTool::BeginAxisHandle(COrvikCadView* view, const CEntity& unit, GeoPoint g, int kind)
{
    // Pairs each axis handle with its opposite (7 with 8, 9 with 10). Any other kind, or a failed
    // lookup, leaves the fixed point at the grab point.
    const int opposite = kind == SnapKind::Axis7    ? SnapKind::Axis8
                         : kind == SnapKind::Axis8  ? SnapKind::Axis7
                         : kind == SnapKind::Axis9  ? SnapKind::Axis10
                         : kind == SnapKind::Axis10 ? SnapKind::Axis9
                                                    : 0;
    GeoPoint f = g;
    if (opposite)
        SnapPointOf(view, unit, opposite, f);
    SetElement(X, Y, 1, f);
    InputPointCount = 1;
}

void CSelectTool::BeginArcHandle(COrvikCadView* view, const CEntity& unit, GeoPoint g, int kind)
{
    const auto& v = unit.values;
    const bool endGrabbed = kind == SnapKind::ArcEnd;
    GeoPoint f = g;
    // The other end of the arc stays fixed and goes to X[1]. X[3] records which end moves.
    SnapPointOf(view, unit, endGrabbed ? SnapKind::ArcStart : SnapKind::ArcEnd, f);
    SetElement(X, Y, 1, f);
    X[3] = endGrabbed ? 1.0 : 0.0;
    // Only circular arcs record the chord and height; elliptic arcs keep only the fixed end and
    // the flag.
    if (unit.type == EntityType::Arc) {
        // The chord and the arc's height over it, for the outline; a chord
        // of 0 (an arc without ends) draws a plain line.
        X[2] = Y[2] = 0.0;
        if (v.size() >= 5) {
            const double c = std::hypot(f.x - g.x, f.y - g.y);
            const GeoPoint m = PointTowards(g.x, g.y, f.x, f.y, c / 2);
            const LineResult chord = LineFromPoints(g.x, g.y, f.x, f.y);
            if (c > 0.0 && chord.status == 0) {
                const double pa = chord.b, pb = -chord.a, pc = -(pa * m.x + pb * m.y);
                const PointSet<2> hits = IntersectLineCircle(pa, pb, pc, v[0], v[1], v[2]);
                // s and t always run from the arc's start to its end, whichever of them was
                // grabbed.
                const GeoPoint s = endGrabbed ? f : g, t = endGrabbed ? g : f;
                for (int i = 0; i < hits.count; ++i)
                    if (IsPointOnArc(s.x, s.y, v[0], v[1], v[2], -unit.subtype, hits.x[i], hits.y[i], t.x, t.y) ==
                        0) {
                        X[2] = c;
                        Y[2] = std::hypot(hits.x[i] - m.x, hits.y[i] - m.y);
                        break;
                    }
            }
        }
        // Y[3] carries the arc's direction as +1 or -1.
        Y[3] = unit.subtype == 1 ? 1.0 : -1.0;
    }
    InputPointCount = 1;
}

void CSelectTool::BeginImageHandle(COrvikCadView* view, const CEntity& unit, GeoPoint g, int kind)
{
    // The grabbed corner kind is kept in X[2] as a number.
    X[2] = kind;
    // Pairs corner 17 with 19 and 18 with 20. Any other kind maps to 18.
    const int opposite = kind == SnapKind::ImageCorner17   ? SnapKind::ImageCorner19
                         : kind == SnapKind::ImageCorner19 ? SnapKind::ImageCorner17
                         : kind == SnapKind::ImageCorner18 ? SnapKind::ImageCorner20
                                                           : SnapKind::ImageCorner18;
    GeoPoint f = g;
    SnapPointOf(view, unit, opposite, f);
    SetElement(X, Y, 1, f);
    InputPointCount = 1;
}

void CSelectTool::BeginGroupHandle(COrvikCadView* view, const CEntity&, GeoPoint g, int)
{
    // The other ends of the selected lines that end at the grabbed point.
    InputPointCount = 1;
    COrvikCadDoc* doc = view->GetDrawing();
    // Bounded by MaxInputPoints. A line with both ends at g contributes only its end point, taken
    // through the first branch.
    for (const CEntity* e = doc ? doc->list.first : nullptr; e && InputPointCount < MaxInputPoints; e = e->next) {
        if (e->state != EntityState::Selected || e->type != EntityType::Line || e->values.size() < 4)
            continue;
        const auto& lv = e->values;
        if (IsNear({lv[0], lv[1]}, g))
            SetElement(X, Y, InputPointCount++, {lv[2], lv[3]});
        else if (IsNear({lv[2], lv[3]}, g))
            SetElement(X, Y, InputPointCount++, {lv[0], lv[1]});
    }
}

const CSelectTool::DragKindRow* CSelectTool::DragKindOf(int16_t type)
{
    using T = CSelectTool;
    // Columns follow the member order of DragKindRow. A null stretch or midpoint entry makes the
    // apply step return no copy for that type.
    static constexpr DragKindRow rows[] = {
        {EntityType::Point, nullptr, nullptr, nullptr, nullptr, &T::DrawMovedPreview},
        {EntityType::Line, &T::BeginLineHandle, nullptr, &T::StretchLineOrSpline, &T::MidpointDragLine,
         &T::DrawMovedPreview},
        {EntityType::HorizontalInfiniteLine, nullptr, nullptr, nullptr, nullptr, &T::DrawMovedPreview},
        {EntityType::VerticalInfiniteLine, nullptr, nullptr, nullptr, nullptr, &T::DrawMovedPreview},
        {EntityType::InfiniteLine, nullptr, nullptr, nullptr, nullptr, &T::DrawMovedPreview},
        {EntityType::Curve, &T::BeginCurveHandle, &T::OutlineCurveHandle, &T::StretchLineOrSpline, nullptr,
         &T::DrawMovedPreview},
        {EntityType::FreehandCurve, nullptr, nullptr, nullptr, nullptr, &T::DrawMovedPreview},
        {EntityType::Circle, &T::BeginAxisHandle, &T::OutlineCircleHandle, &T::StretchCircle, nullptr,
         &T::DrawMovedPreview},
        {EntityType::Arc, &T::BeginArcHandle, &T::OutlineArcHandle, &T::StretchArc, &T::MidpointDragArc,
         &T::DrawMovedPreview},
        {EntityType::Ellipse, &T::BeginAxisHandle, nullptr, &T::StretchEllipse, nullptr, &T::DrawMovedPreview},
        {EntityType::EllipticArc, &T::BeginArcHandle, nullptr, &T::StretchEllipticArc, nullptr,
         &T::DrawMovedPreview},
        {EntityType::Text, nullptr, nullptr, nullptr, nullptr, &T::DrawMovedPreview},
        {EntityType::LeaderText, nullptr, nullptr, nullptr, nullptr, &T::DrawMovedPreview},
        // A dimension moves with its members, which draw their own outlines.
        {EntityType::Dimension, nullptr, nullptr, nullptr, nullptr, nullptr},
        {EntityType::GroupHeader, &T::BeginGroupHandle, &T::OutlineGroupHandle, &T::KeepGroupHeader,
         &T::KeepGroupHeader, &T::DrawMovedPreview},
        {EntityType::Fill, nullptr, nullptr, nullptr, nullptr, &T::DrawMovedPreview},
        {EntityType::Hatch, nullptr, nullptr, nullptr, nullptr, &T::DrawMovedPreview},
        {EntityType::Image, &T::BeginImageHandle, &T::OutlineImageHandle, &T::StretchImage, nullptr,
         &T::DrawMovedPreview},
        {EntityType::Polygon, &T::BeginPolygonHandle, nullptr, &T::StretchPolygon, nullptr,
         &T::DrawMovedPreview},
    };
    // Callers check for a null row, which covers types missing from the table.
    return FindKindRow(rows, type);
}

void CSelectTool::BeginMidpointDrag(COrvikCadView* view, CEntity* unit, double x, double y, int)
{
    X[0] = x;
    Y[0] = y;
    m_grabbedType = unit ? unit->type : 0;
    if (!unit || !view)
        return;
    // A line's two ends go to X[1..2], so the apply rules recognise the grabbed line's ends.
    auto setLine = [&](const CEntity& line) {
        X[1] = line.values[0];
        Y[1] = line.values[1];
        X[2] = line.values[2];
        Y[2] = line.values[3];
        InputPointCount = 3;
    };
    if (unit->type == EntityType::Line && unit->values.size() >= 4) {
        setLine(*unit);
        return;
    }
    // Types other than a line or a group record only the grab point.
    if (unit->type != EntityType::GroupHeader)
        return;
    InputPointCount = 1;
    COrvikCadDoc* doc = view->GetDrawing();
    if (!doc)
        return;
    // The earliest such midpoint in the chain.
    const SnapPoint* midpoint = nullptr;
    // Uses a tighter 0.01 tolerance than Near. Among the matches, the lowest order wins.
    doc->snaps.ForEachPoint([&midpoint, x, y](const SnapPoint& p) {
        if (p.kind == SnapKind::LineMidpoint && p.entity->state == EntityState::Selected &&
            std::fabs(p.x - x) < 0.01 && std::fabs(p.y - y) < 0.01 && p.entity->values.size() >= 4 &&
            (!midpoint || p.order < midpoint->order))
            midpoint = &p;
    });
    const CEntity* grabbed = midpoint ? midpoint->entity : nullptr;
    if (!grabbed) {
        // No line of the group has its midpoint here: the group just moves.
        m_dragKind = 0;
        return;
    }
    setLine(*grabbed);
    // The selected lines that meet an end of the grabbed one: (meeting end,
    // other end) pairs.
    for (const CEntity* e = doc->list.first; e && InputPointCount + 2 <= MaxInputPoints; e = e->next) {
        if (e == grabbed || e->state != EntityState::Selected || e->type != EntityType::Line || e->values.size() < 4)
            continue;
        const auto& lv = e->values;
        for (int end = 1; end <= 2 && InputPointCount + 2 <= MaxInputPoints; ++end) {
            const GeoPoint at{X[end], Y[end]};
            for (int k = 0; k < 2 && InputPointCount + 2 <= MaxInputPoints; ++k) {
                const GeoPoint point{lv[2 * k], lv[2 * k + 1]};
                if (!IsNear(point, at))
                    continue;
                X[InputPointCount] = point.x;
                Y[InputPointCount] = point.y;
                // The other end of the neighbour: k = 0 takes values 2 and 3, and k = 1 takes
                // values 0 and 1.
                X[InputPointCount + 1] = lv[2 - 2 * k];
                Y[InputPointCount + 1] = lv[3 - 2 * k];
                InputPointCount += 2;
            }
        }
    }
}

// ---- apply on release ----

void CSelectTool::ApplyStretch(COrvikCadView* view, platform::Point point)
{
    GeoPoint p;
    // A marker within reach gives the exact target point and clears the magnet; otherwise the
    // snapped pointer is used. Rules receive an absolute point.
    if (MarkerWithinReach(view, point)) {
        p = {markerPoint[0], markerPoint[1]};
        magnetKind = 0;
    } else {
        p = SnapStretchVector(view, point);
    }
    // Cleared before replacing, then set only if ReplaceSelection produced a first new entity.
    m_firstCopyTaken = 0;
    const ReplaceResult result =
        ReplaceSelection(view, EntityState::Selected, [&](const CEntity& old) -> std::optional<EntityCopy> {
            const DragKindRow* row = DragKindOf(old.type);
            if (!row || !row->stretch)
                return std::nullopt;
            return (this->*row->stretch)(view, old, p);
        });
    m_firstCopyTaken = result.firstNew ? 1 : 0;
    m_primary = nullptr;
}

void CSelectTool::ApplyMidpointDrag(COrvikCadView* view, platform::Point point)
{
    GeoPoint v;
    if (MarkerWithinReach(view, point)) {
        // Midpoint rules receive a displacement, not a point: the marker minus the grab point.
        v = {markerPoint[0] - X[0], markerPoint[1] - Y[0]};
        magnetKind = 0;
    } else {
        v = SnapMoveVector(view, point);
    }
    m_firstCopyTaken = 0;
    const ReplaceResult result =
        ReplaceSelection(view, EntityState::Selected, [&](const CEntity& old) -> std::optional<EntityCopy> {
            const DragKindRow* row = DragKindOf(old.type);
            if (!row || !row->midpoint)
                return std::nullopt;
            return (this->*row->midpoint)(view, old, v);
        });
    m_firstCopyTaken = result.firstNew ? 1 : 0;
    m_primary = nullptr;
}

// ---- handle-drag rules ----

std::optional<EntityCopy> CSelectTool::KeepGroupHeader(COrvikCadView*, const CEntity& old, GeoPoint) const
{
    // The group record is copied without displacement, so it stays as the parent of the replaced
    // members.
    return MovedGroupHeader(old, 0.0, 0.0);
}

std::optional<EntityCopy> CSelectTool::StretchLineOrSpline(COrvikCadView*, const CEntity& old, GeoPoint p) const
{
    std::optional<EntityCopy> copy = SameCopy(old);
    if (!copy)
        return std::nullopt;
    auto& v = copy->values;
    // Every pair at the grab point moves, so coincident vertices such as a closed figure's first
    // and last move together.
    for (std::size_t i = 0; i + 1 < v.size(); i += 2)
        if (IsNear(v[i], v[i + 1], X[0], Y[0])) {
            v[i] = p.x;
            v[i + 1] = p.y;
        }
    return copy;
}

std::optional<EntityCopy> CSelectTool::StretchPolygon(COrvikCadView* view, const CEntity& old, GeoPoint p) const
{
    return StretchLineOrSpline(view, old, p);
}

std::optional<EntityCopy> CSelectTool::StretchCircle(COrvikCadView* view, const CEntity& old, GeoPoint p) const
{
    // Only the grabbed circle, or one with a handle on the grabbed point.
    if (m_grabbedType != old.type || !HasHandleNear(view, old, {X[0], Y[0]}))
        return std::nullopt;
    GeoPoint centre;
    double d = 0.0;
    std::optional<EntityCopy> copy = SameCopy(old);
    // The new diameter runs from the opposite handle X[1] to p. Example: X[1] at (0, 0) and p at
    // (0, 6) give centre (0, 3) and radius 3.
    if (!copy || copy->values.size() < 3 || !DiameterCentre({X[1], Y[1]}, p, centre, d))
        return std::nullopt;
    copy->values[0] = centre.x;
    copy->values[1] = centre.y;
    copy->values[2] = d / 2;
    return copy;
}

std::optional<EntityCopy> CSelectTool::StretchArc(COrvikCadView* view, const CEntity& old, GeoPoint p) const
{
    GeoPoint s, t;
    // Both ends come from the snap list, so an arc without registered ends yields no copy.
    if (!SnapPointOf(view, old, SnapKind::ArcStart, s) || !SnapPointOf(view, old, SnapKind::ArcEnd, t))
        return std::nullopt;
    const GeoPoint g{X[0], Y[0]};
    const bool startNear = IsNear(s, g), endNear = IsNear(t, g);
    if (!startNear && !endNear)
        return std::nullopt;
    // When both ends lie at the grab point, the end moves.
    const bool startMoves = !endNear;
    std::optional<EntityCopy> copy = SameCopy(old);
    if (!copy || !RebuildArc(old, s, t, startMoves, p, startMoves ? t : s, true, *copy))
        return std::nullopt;
    return copy;
}

std::optional<EntityCopy> CSelectTool::StretchEllipse(COrvikCadView* view, const CEntity& old, GeoPoint p) const
{
    if (m_grabbedType != old.type || !HasHandleNear(view, old, {X[0], Y[0]}))
        return std::nullopt;
    // Values are located by code. A missing code gives -1 and rejects the copy, as does an index
    // beyond the copy's values.
    const int ix = FindValueIndex(old, 10), iy = FindValueIndex(old, 20), ia = FindValueIndex(old, 60),
              ib = FindValueIndex(old, 61), ir = FindValueIndex(old, 62);
    std::optional<EntityCopy> copy = SameCopy(old);
    GeoPoint centre;
    double d = 0.0;
    const GeoPoint f{X[1], Y[1]};
    if (!copy || std::min({ix, iy, ia, ib, ir}) < 0 || !DiameterCentre(f, p, centre, d))
        return std::nullopt;
    auto& v = copy->values;
    if (static_cast<std::size_t>(std::max({ix, iy, ia, ib, ir})) >= v.size())
        return std::nullopt;
    v[ix] = centre.x;
    v[iy] = centre.y;
    // The angle of the fixed-to-p direction against the x axis, in degrees.
    const double direction = AngleBetween(1.0, 0.0, p.x - f.x, p.y - f.y) * 180.0 / std::numbers::pi;
    double rotation = 0.0;
    // Axis 7/8 sets the value under code 60 and takes the direction as rotation. Axis 9/10 sets
    // the value under code 61 and subtracts 90, since that axis is perpendicular. Example:
    // direction 45 on axis 9 gives -45, stored as 315. Other kinds keep both and rotate to 0.
    if (m_grabbedKind == SnapKind::Axis7 || m_grabbedKind == SnapKind::Axis8) {
        v[ia] = d / 2;
        rotation = direction;
    } else if (m_grabbedKind == SnapKind::Axis9 || m_grabbedKind == SnapKind::Axis10) {
        v[ib] = d / 2;
        rotation = direction - 90.0;
    }
    if (rotation < 0.0)
        rotation += 360.0;
    // The rotation is stored with float precision.
    v[ir] = static_cast<double>(static_cast<float>(rotation));
    if (!AllFinite(v))
        return std::nullopt;
    return copy;
}

std::optional<EntityCopy> CSelectTool::StretchEllipticArc(COrvikCadView* view, const CEntity& old, GeoPoint p) const
{
    // The ellipse's values change; the start and end angles stay.
    return StretchEllipse(view, old, p);
}

std::optional<EntityCopy> CSelectTool::StretchImage(COrvikCadView* view, const CEntity& old, GeoPoint p) const
{
    if (m_grabbedType != old.type || !HasHandleNear(view, old, {X[0], Y[0]}))
        return std::nullopt;
    std::optional<EntityCopy> copy = SameCopy(old);
    if (!copy)
        return std::nullopt;
    // The values become the box spanned by p and the fixed corner, with the minimum first and the
    // codes of a line. Example: p (5, 1) and X[1] (2, 4) give {2, 1, 5, 4}.
    copy->header.count = 4;
    copy->codes = CodesOf(EntityType::Line);
    copy->values = {std::min(p.x, X[1]), std::min(p.y, Y[1]), std::max(p.x, X[1]), std::max(p.y, Y[1])};
    return copy;
}

// ---- midpoint-drag rules ----

std::optional<EntityCopy> CSelectTool::MidpointDragLine(COrvikCadView*, const CEntity& old, GeoPoint d) const
{
    std::optional<EntityCopy> copy = SameCopy(old);
    if (!copy)
        return std::nullopt;
    auto& v = copy->values;
    // Only the first two pairs are checked. Each pair at either end of the grabbed line moves by
    // d, so neighbours' meeting ends follow the line.
    for (std::size_t i = 0; i + 1 < v.size() && i < 4; i += 2)
        if (IsNear(v[i], v[i + 1], X[1], Y[1]) || IsNear(v[i], v[i + 1], X[2], Y[2])) {
            v[i] += d.x;
            v[i + 1] += d.y;
        }
    return copy;
}

std::optional<EntityCopy> CSelectTool::MidpointDragArc(COrvikCadView* view, const CEntity& old, GeoPoint d) const
{
    GeoPoint s, t;
    if (!SnapPointOf(view, old, SnapKind::ArcStart, s) || !SnapPointOf(view, old, SnapKind::ArcEnd, t))
        return std::nullopt;
    // Tests the arc's ends against the grabbed line's ends recorded in X[1] and X[2].
    auto onGrabbedLine = [&](GeoPoint q) { return IsNear(q, {X[1], Y[1]}) || IsNear(q, {X[2], Y[2]}); };
    const bool startOn = onGrabbedLine(s), endOn = onGrabbedLine(t);
    if (!startOn && !endOn)
        return std::nullopt;
    std::optional<EntityCopy> copy = SameCopy(old);
    if (!copy || copy->values.size() < 5)
        return std::nullopt;
    if (startOn && endOn) {
        // With both ends on the line, the whole arc shifts by moving its centre.
        copy->values[0] += d.x;
        copy->values[1] += d.y;
        return copy;
    }
    const GeoPoint moving = startOn ? s : t;
    // With one end on the line, the arc is rebuilt through the shifted end. Passing false makes it
    // start at the end that stays.
    if (!RebuildArc(old, s, t, startOn, {moving.x + d.x, moving.y + d.y}, startOn ? t : s, false, *copy))
        return std::nullopt;
    return copy;
}
