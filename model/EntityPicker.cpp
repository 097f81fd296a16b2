/*
 * Finds the pickable entity nearest a click and the model point on it that the click means. Pick
 * copies the query, brings the entity index up to date, then feeds either every entity in the list
 * or only those the index finds near the aperture square to one Walk. Walk filters each entity by
 * state, layer and pick filter, runs the pick test from the entity's kind row, and narrows its
 * aperture and best distance as nearer candidates come. The free Pick functions are those per-kind
 * tests: each fills a PickCandidate and returns an outcome that Walk acts on.
 */
#include "model/EntityPicker.h"

#include "model/PickGeometry.h"
#include "model/EntityKinds.h"
#include "model/KindGeometry.h"
#include "model/Entity.h"
#include "model/GeometryCircles.h"
#include "model/GeometryLines.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double Pi = 3.14159265358979323846;

// Reads value i, or 0 when the record holds fewer values.
double ValueAt(const CEntity& e, std::size_t i)
{
    return i < e.values.size() ? e.values[i] : 0.0;
}

// Foot of the perpendicular from the click onto the line through two points.
bool FootOnLine(double x1, double y1, double x2, double y2, double mx, double my, double& fx, double& fy)
{
    // A nonzero status from either geometry call means no foot, and the entity is rejected.
    const LineResult line = LineFromPoints(x1, y1, x2, y2);
    if (line.status != 0)
        return false;
    const PointResult foot = PerpendicularFoot(mx, my, line.a, line.b, line.c);
    if (foot.status != 0)
        return false;
    fx = foot.x;
    fy = foot.y;
    return true;
}

// Direction of the click seen from a circle's centre, in [0, 2π).
double DirectionFromCentre(double cx, double cy, double mx, double my)
{
    const double dx = mx - cx, dy = my - cy;
    // A vertical offset is handled apart from atan, since dy/dx would divide by zero; a click on
    // the centre itself gives 0.
    if (dx == 0.0) {
        if (dy > 0.0)
            return Pi / 2.0;
        if (dy < 0.0)
            return 3.0 * Pi / 2.0;
        return 0.0;
    }
    // atan covers only (-π/2, π/2), so the quadrant is restored from the signs: (-1, -1) gives π/4
    // + π = 5π/4, and (1, -1) gives -π/4 + 2π = 7π/4.
    double t = std::atan(dy / dx);
    if (dx < 0.0)
        t += Pi;
    else if (dy < 0.0)
        t += 2.0 * Pi;
    return t;
}

// Holds the state of one pick across the visited entities: the aperture and best distance shrink
// as candidates are taken, and result, x and y keep the latest taken entity and point.
class Walk {
public:
    // Copies ap and best, so narrowing them during the walk leaves the query untouched.
    explicit Walk(const PickQuery& q) : q(q), ap(q.ap), best(q.best) {}

    // Tests one entity; true when the search ends with it.
    bool Visit(CEntity* e)
    {
        if (e->state == -1)
            return false;
        // The cast makes a negative layer large, for example -1 becomes 65535, so it fails the 127
        // check unless the entity is a grid.
        const auto layer = static_cast<uint16_t>(e->layer);
        if (q.currentLayerOnly && layer != q.currentLayer)
            return false;
        if (e->type != EntityType::Grid) {
            if (layer > 127)
                return false;
            // Entities off the current layer are kept only when their display state is 1 or 2;
            // with no state table, every layer passes.
            if (layer != q.currentLayer && q.layerState && q.layerState[layer] != 1 && q.layerState[layer] != 2)
                return false;
        }
        if (!PickFilterAdmits(q.filter, e->type) || !IsPickableType(e->type))
            return false;

        PickCandidate c;
        const auto test = KindOf(e->type).geometry->pick;
        // A kind with no pick test counts as a rejection.
        switch (test ? test(*e, PickAt{q.mx, q.my, ap, q.originX, q.originY}, c) : PickOutcome::Reject) {
        case PickOutcome::Reject:
            return false;
        case PickOutcome::Immediate:
            result = e;
            x = c.px;
            y = c.py;
            return true;
        case PickOutcome::Image:
            result = e;
            x = q.mx;
            y = q.my;
            // An image is taken with no distance test and the search goes on. Narrowing the
            // aperture by about 0.1 makes a later candidate win only when it is closer than that,
            // while a later image still replaces this one.
            ap -= static_cast<double>(0.1f);
            best = ap;
            return false;
        case PickOutcome::Candidate:
            break;
        }
        // dx and dy are distances along each axis, so the aperture is a square around the click
        // and not a circle.
        if (!(c.dx <= ap && c.dy <= ap))
            return false;
        // A nonzero result from the on-segment or on-arc check means the foot lies off the figure.
        if (c.check == PickCandidate::Check::Segment && IsPointOnSegment(c.px, c.py, c.sx, c.sy, c.ex, c.ey) != 0)
            return false;
        if (c.check == PickCandidate::Check::Arc &&
            IsPointOnArc(c.sx, c.sy, c.cx, c.cy, c.r, c.direction, c.px, c.py, c.ex, c.ey) != 0)
            return false;
        const double d = std::max(c.dx, c.dy);
        // The comparison is strict, so on a tie the entity visited earlier keeps the answer.
        if (!(d < best))
            return false;
        // Setting ap to d makes every later candidate lie within d on both axes as well.
        best = ap = d;
        result = e;
        x = c.px;
        y = c.py;
        return false;
    }

    CEntity* result = nullptr;
    double x = 0.0, y = 0.0;

    const PickQuery& q;
    double ap;
    double best;
};

} // namespace

namespace {

void SetPoint(PickCandidate& c, const PickAt& at, double px, double py)
{
    c.px = px;
    c.py = py;
    // Per-axis distances: a click at (10, 10) and a point at (12, 9.5) give dx 2 and dy 0.5, so
    // Walk scores the point as 2.
    c.dx = std::fabs(at.mx - px);
    c.dy = std::fabs(at.my - py);
}

// The foot on the line through two points, checked against the segment
// between them once within the aperture.
PickOutcome SegmentFoot(double x1, double y1, double x2, double y2, const PickAt& at, PickCandidate& c)
{
    double fx, fy;
    if (!FootOnLine(x1, y1, x2, y2, at.mx, at.my, fx, fy))
        return PickOutcome::Reject;
    SetPoint(c, at, fx, fy);
    c.check = PickCandidate::Check::Segment;
    c.sx = x1;
    c.sy = y1;
    c.ex = x2;
    c.ey = y2;
    return PickOutcome::Candidate;
}

// The point of a circle toward the click.
void CirclePoint(const CEntity& e, const PickAt& at, PickCandidate& c)
{
    const auto& v = e.values;
    const double cx = v[0], cy = v[1], r = v[2];
    const double t = DirectionFromCentre(cx, cy, at.mx, at.my);
    SetPoint(c, at, cx + r * std::cos(t), cy + r * std::sin(t));
}

// A nearest point a curve's own search found.
PickOutcome Nearest(int found, double dx, double dy, double px, double py, PickCandidate& c)
{
    // The curve's own search supplies dx and dy, which are used as they come.
    if (found == 0)
        return PickOutcome::Reject;
    c.px = px;
    c.py = py;
    c.dx = dx;
    c.dy = dy;
    return PickOutcome::Candidate;
}

// The click itself, inside a region.
PickOutcome Inside(bool inside, const PickAt& at, PickCandidate& c)
{
    if (!inside)
        return PickOutcome::Reject;
    c.px = at.mx;
    c.py = at.my;
    return PickOutcome::Immediate;
}

} // namespace

PickOutcome PickPoint(const CEntity& e, const PickAt& at, PickCandidate& c)
{
    SetPoint(c, at, ValueAt(e, 0), ValueAt(e, 1));
    return PickOutcome::Candidate;
}

PickOutcome PickGrid(const CEntity& e, const PickAt& at, PickCandidate& c)
{
    double gx, gy;
    if (GridPointNear(e, at.originX, at.originY, at.mx, at.my, at.ap, gx, gy) == 0)
        return PickOutcome::Reject;
    c.px = gx;
    c.py = gy;
    return PickOutcome::Immediate;
}

PickOutcome PickLine(const CEntity& e, const PickAt& at, PickCandidate& c)
{
    return SegmentFoot(ValueAt(e, 0), ValueAt(e, 1), ValueAt(e, 2), ValueAt(e, 3), at, c);
}

PickOutcome PickHorizontalLine(const CEntity& e, const PickAt& at, PickCandidate& c)
{
    // A horizontal line keeps its y values and is treated as a segment running from -10^7 to 10^7
    // in x.
    return SegmentFoot(-10000000.0, ValueAt(e, 1), 10000000.0, ValueAt(e, 3), at, c);
}

PickOutcome PickVerticalLine(const CEntity& e, const PickAt& at, PickCandidate& c)
{
    return SegmentFoot(ValueAt(e, 0), -10000000.0, ValueAt(e, 2), 10000000.0, at, c);
}

PickOutcome PickCurve(const CEntity& e, const PickAt& at, PickCandidate& c)
{
    double dx, dy, px, py;
    const int found = PickNearestOnSpline(e, dx, dy, px, py, at.mx, at.my, at.ap);
    return Nearest(found, dx, dy, px, py, c);
}

PickOutcome PickFreehandCurve(const CEntity& e, const PickAt& at, PickCandidate& c)
{
    double dx, dy, px, py;
    const int found = PickNearestOnFreeCurve(e, dx, dy, px, py, at.mx, at.my);
    return Nearest(found, dx, dy, px, py, c);
}

PickOutcome PickCircle(const CEntity& e, const PickAt& at, PickCandidate& c)
{
    // CirclePoint reads values 0 to 2 directly, so shorter records are rejected first.
    if (e.values.size() < 3)
        return PickOutcome::Reject;
    CirclePoint(e, at, c);
    return PickOutcome::Candidate;
}

PickOutcome PickArc(const CEntity& e, const PickAt& at, PickCandidate& c)
{
    const auto& v = e.values;
    if (v.size() < 3)
        return PickOutcome::Reject;
    CirclePoint(e, at, c);
    if (v.size() >= 5) {
        const double cx = v[0], cy = v[1], r = v[2], a1 = v[3], a2 = v[4];
        // Angles 0 and 360, or angles with the same whole part (10.2 and 10.9 both truncate to
        // 10), are treated as a full circle, which gets no end check.
        const bool full = (a1 == 0.0 && a2 == 360.0) || std::trunc(a1) == std::trunc(a2);
        if (!full) {
            const PointSet<2> ends = ArcEndPoints(cx, cy, r, a1, a2);
            c.check = PickCandidate::Check::Arc;
            // The start of the check is taken from the second end point and the end from the
            // first.
            c.sx = ends.x[1];
            c.sy = ends.y[1];
            c.ex = ends.x[0];
            c.ey = ends.y[0];
            c.cx = cx;
            c.cy = cy;
            c.r = r;
            c.direction = e.subtype;
        }
    }
    return PickOutcome::Candidate;
}

PickOutcome PickEllipse(const CEntity& e, const PickAt& at, PickCandidate& c)
{
    double dx, dy, px, py;
    const int found = PickNearestOnEllipse(e, dx, dy, px, py, at.mx, at.my, at.ap);
    return Nearest(found, dx, dy, px, py, c);
}

PickOutcome PickText(const CEntity& e, const PickAt& at, PickCandidate& c)
{
    return Inside(PointInTextBox(e, at.mx, at.my), at, c);
}

PickOutcome PickFill(const CEntity& e, const PickAt& at, PickCandidate& c)
{
    return Inside(IsPointInFill(at.mx, at.my, e) != 0, at, c);
}

PickOutcome PickHatch(const CEntity& e, const PickAt& at, PickCandidate& c)
{
    return Inside(IsPointInHatch(at.mx, at.my, e) != 0, at, c);
}

PickOutcome PickImage(const CEntity& e, const PickAt& at, PickCandidate&)
{
    const auto& v = e.values;
    if (v.size() < 4)
        return PickOutcome::Reject;
    // Corners given right-to-left or top-to-bottom cover the same box.
    const double x0 = std::min(v[0], v[2]), x1 = std::max(v[0], v[2]);
    const double y0 = std::min(v[1], v[3]), y1 = std::max(v[1], v[3]);
    // No point is filled in: Walk answers with the click itself.
    return x0 <= at.mx && at.mx <= x1 && y0 <= at.my && at.my <= y1 ? PickOutcome::Image : PickOutcome::Reject;
}

PickOutcome PickPolygon(const CEntity& e, const PickAt& at, PickCandidate& c)
{
    const auto& v = e.values;
    const double mx = at.mx, my = at.my;
    // Values are read as (x, y) vertex pairs, and a trailing odd value is ignored. Each edge joins
    // vertex i to vertex i + 1.
    const std::size_t n = v.size() / 2;
    double bestDistance = 99999.9;
    bool found = false;
    for (std::size_t i = 0; i + 1 < n; ++i) {
        const double x1 = v[2 * i], y1 = v[2 * i + 1], x2 = v[2 * i + 2], y2 = v[2 * i + 3];
        const LineResult line = LineFromPoints(x1, y1, x2, y2);
        // Edges whose line coefficients are almost zero, such as those between coincident
        // vertices, are skipped.
        if (line.status != 0 || line.a * line.a + line.b * line.b < 1e-4)
            continue;
        const PointResult foot = PerpendicularFoot(mx, my, line.a, line.b, line.c);
        if (foot.status != 0 || IsPointOnSegment(foot.x, foot.y, x1, y1, x2, y2) != 0)
            continue;
        // The edge is chosen by straight-line distance, while Walk later scores the chosen foot by
        // its per-axis distances.
        const double d = std::hypot(mx - foot.x, my - foot.y);
        if (d < bestDistance) {
            bestDistance = d;
            SetPoint(c, at, foot.x, foot.y);
            found = true;
        }
    }
    return found ? PickOutcome::Candidate : PickOutcome::Reject;
}

int GridPointNear(const CEntity& grid, double originX, double originY, double mx, double my, double ap, double& x,
                  double& y)
{
    x = y = 0.0;
    // A grid with subtype 0, or one holding fewer than three values, gives no point.
    if (grid.subtype == 0 || grid.values.size() < 3)
        return 0;
    const double g = grid.values[2];
    // Written so that a NaN spacing fails as well as zero, negative or infinite spacing.
    if (!(g > 0.0) || !std::isfinite(g))
        return 0;
    const double gx = originX + NearestGridStep(mx - originX, g) * g;
    const double gy = originY + NearestGridStep(my - originY, g) * g;
    if (std::fabs(mx - gx) < ap && std::fabs(my - gy) < ap) {
        x = gx;
        y = gy;
        return 1;
    }
    return 0;
}

CEntity* EntityPicker::Pick(CEntityList& list, const PickQuery& query, double& x, double& y)
{
    CEntity* first = list.first;
    x = y = 0.0;
    if (!first)
        return nullptr;
    PickQuery q = query;
    // The code -999 reaches the filter as -1. The change applies only to the local copy.
    if (q.filter == -999)
        q.filter = -1;
    Walk walk(q);
    // The index is synced before its size is read, so the count matches the current list.
    index.Sync(list);
    if (index.Size() < indexThreshold) {
        for (CEntity* e = first; e; e = e->next)
            if (walk.Visit(e))
                break;
    } else {
        // Only entities whose box meets the aperture square can answer: the
        // aperture never grows during the walk.
        const double reach = q.ap > 0.0 ? q.ap : 0.0;
        index.Query({q.mx - reach, q.my - reach, q.mx + reach, q.my + reach}, scratch);
        for (CEntity* e : scratch)
            if (walk.Visit(e))
                break;
    }
    // When nothing is taken, the result is null and the point stays (0, 0).
    x = walk.x;
    y = walk.y;
    return walk.result;
}
