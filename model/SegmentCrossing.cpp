/*
 * Decides whether a drawing entity touches or crosses a straight segment, answering 1 or 0.
 * CrossingSegment keeps the ends of the segment together with the line coefficients a, b, c from
 * LineFromPoints. Every test first intersects with that infinite line and then keeps only points
 * that HasPoint puts on the segment. Each kind's test reduces its entity to straight edges,
 * circles and arcs, or ellipses; polylines, boundaries, text boxes and images all go through
 * CrossesEdge. EntityCrossesSegment takes the test from the kind's geometry table, and a kind
 * without one never crosses.
 */
#include "model/SegmentCrossing.h"
#include "model/EntityKinds.h"
#include "model/KindGeometry.h"

#include "model/Entity.h"
#include "model/GeometryCircles.h"
#include "model/GeometryEllipses.h"
#include "model/GeometryLines.h"
#include "model/SplineSamples.h"
#include "model/Utilities.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace {



// Consecutive points of a point list (x, y pairs) as edges; identical
// neighbours are passed over.
bool PointListCrossed(const CEntity& e, const CrossingSegment& s)
{
    // Values are read as x, y pairs, and an odd last value is ignored. The chain is open: the last
    // point is not joined back to the first.
    const std::size_t n = ValueCount(e) / 2;
    const auto& v = e.values;
    for (std::size_t i = 1; i < n; ++i) {
        const double ax = v[2 * i - 2], ay = v[2 * i - 1], bx = v[2 * i], by = v[2 * i + 1];
        if (ax == bx && ay == by)
            continue;
        if (s.CrossesEdge(ax, ay, bx, by))
            return true;
    }
    return false;
}

// Points of the circle on the line of S that lie on S; for an arc only
// those on the arc (direction as IsPointOnArc takes it) count.
bool CircleHit(const CrossingSegment& s, double cx, double cy, double r, bool arc, double sx, double sy, double ex,
               double ey, int direction)
{
    // Any nonzero status from IntersectLineCircle counts as no hit. IsPointOnArc returns nonzero
    // for a point off the arc, and that point is passed over.
    const PointSet<2> hits = IntersectLineCircle(s.a, s.b, s.c, cx, cy, r);
    if (hits.status != 0)
        return false;
    for (int i = 0; i < hits.count; ++i) {
        const double px = hits.x[static_cast<std::size_t>(i)], py = hits.y[static_cast<std::size_t>(i)];
        if (arc && IsPointOnArc(sx, sy, cx, cy, r, direction, px, py, ex, ey) != 0)
            continue;
        if (s.HasPoint(px, py))
            return true;
    }
    return false;
}

// One item of a boundary as the crossing test reads it.
struct BoundaryPiece {
    int16_t kind = 10;  // 10 edge, 0 / 1 arc, 50 circle
    double x = 0, y = 0;  // where it starts (a circle: its centre)
    // Centre and radius, used only by arcs and circles.
    double cx = 0, cy = 0, r = 0;
};

bool BoundaryCrossed(const CEntity& e, std::size_t first, std::size_t items, const CrossingSegment& s)
{
    // codes and values are indexed together: codes[i] gives the kind of the item whose values
    // start at values[i]. Taking the smaller size keeps both indexes in range.
    const std::size_t nv = std::min(ValueCount(e), e.codes.size());
    const auto& v = e.values;
    std::vector<BoundaryPiece> pieces;
    std::size_t i = first;
    for (std::size_t k = 0; k < items && i < nv; ++k) {
        BoundaryPiece p;
        p.kind = e.codes[i];
        std::size_t len = 0;
        // An edge item holds its start x, y; an arc holds centre, radius, then its start x, y; a
        // circle holds centre and radius. Example: an edge at index 7 takes values 7 and 8, and
        // the next item starts at 9.
        switch (p.kind) {
        case 10:
            len = 2;
            break;
        case 0:
        case 1:
            len = 5;
            break;
        case 50:
            len = 3;
            break;
        default:
            break;
        }
        // An unknown code, or an item cut short by the end of the record, stops the reading; the
        // pieces read so far are still tested.
        if (len == 0 || i + len > nv)
            break;
        if (len == 2) {
            p.x = v[i];
            p.y = v[i + 1];
        } else {
            p.cx = v[i];
            p.cy = v[i + 1];
            p.r = v[i + 2];
            p.x = len == 5 ? v[i + 3] : p.cx;
            p.y = len == 5 ? v[i + 4] : p.cy;
        }
        pieces.push_back(p);
        i += len;
    }
    for (std::size_t k = 0; k < pieces.size(); ++k) {
        const BoundaryPiece& p = pieces[k];
        // Each piece runs to the start of the next, and the last wraps around to the first, so the
        // boundary is closed. Example: edges at (0,0), (10,0) and (10,10) give three sides, the
        // third from (10,10) back to (0,0). An arc likewise ends where the next piece starts.
        const BoundaryPiece& next = pieces[k + 1 < pieces.size() ? k + 1 : 0];
        switch (p.kind) {
        case 10:
            if (!(p.x == next.x && p.y == next.y) && s.CrossesEdge(p.x, p.y, next.x, next.y))
                return true;
            break;
        case 0:
        case 1:
            // Item 0 runs counter-clockwise; IsPointOnArc takes +1 for clockwise.
            if (CircleHit(s, p.cx, p.cy, p.r, true, p.x, p.y, next.x, next.y, p.kind == 0 ? -1 : 1))
                return true;
            break;
        case 50:
            if (CircleHit(s, p.cx, p.cy, p.r, false, 0, 0, 0, 0, 0))
                return true;
            break;
        default:
            break;
        }
    }
    return false;
}

} // namespace

CrossingSegment::CrossingSegment(double x1_, double y1_, double x2_, double y2_)
    : x1(x1_), y1(y1_), x2(x2_), y2(y2_)
{
    // The coefficients are computed once here and reused by every intersection with this segment.
    const LineResult l = LineFromPoints(x1, y1, x2, y2);
    a = l.a;
    b = l.b;
    c = l.c;
}

bool CrossingSegment::HasPoint(double px, double py) const
{
    // IsPointOnSegment returns 0 for a point on the segment.
    return IsPointOnSegment(px, py, x1, y1, x2, y2) == 0;
}

bool CrossingSegment::CrossesEdge(double ax, double ay, double bx, double by) const
{
    // A zero-length edge has no line to intersect with, so it never counts.
    if (ax == bx && ay == by)
        return false;
    const LineResult edge = LineFromPoints(ax, ay, bx, by);
    const PointResult p = IntersectLines(a, b, c, edge.a, edge.b, edge.c);
    // Any nonzero status from IntersectLines means there is no single meeting point, so no
    // crossing.
    if (p.status != 0)
        return false;
    // The meeting point must lie on both the edge and this segment.
    return IsPointOnSegment(p.x, p.y, ax, ay, bx, by) == 0 && HasPoint(p.x, p.y);
}

int SplineCrossesSegment(const CEntity& e, const CrossingSegment& s)
{
    const std::size_t n = ValueCount(e) / 2;
    // Fewer than two control points give no curve.
    if (n < 2)
        return 0;
    // The spline is tested as the open chain of its sample points.
    const std::vector<GeoPoint> chain = SplineSamplePoints(e.values.data(), n);
    for (std::size_t i = 1; i < chain.size(); ++i) {
        const GeoPoint a = chain[i - 1], b = chain[i];
        if (!(a.x == b.x && a.y == b.y) && s.CrossesEdge(a.x, a.y, b.x, b.y))
            return 1;
    }
    return 0;
}

int CircleCrossesSegment(const CEntity& e, const CrossingSegment& s)
{
    double cx = 0, cy = 0, r = 0;
    // A missing centre or radius code means no crossing.
    if (!ByCode(e, 10, cx) || !ByCode(e, 20, cy) || !ByCode(e, 40, r))
        return 0;
    // Every type other than 31 is taken as a full circle. Type 31 also needs its start and end
    // angles, codes 50 and 51.
    if (e.type != 31)
        return CircleHit(s, cx, cy, r, false, 0, 0, 0, 0, 0) ? 1 : 0;
    double start = 0, end = 0;
    if (!ByCode(e, 50, start) || !ByCode(e, 51, end))
        return 0;
    // The ends computed from the angles bound which hits IsPointOnArc accepts. A subtype of -1
    // gives direction +1, and any other subtype gives -1.
    const PointSet<2> ends = ArcEndPoints(cx, cy, r, start, end);
    // The subtype +1 runs counter-clockwise; IsPointOnArc takes +1 for clockwise.
    const int direction = e.subtype == -1 ? 1 : -1;
    return CircleHit(s, cx, cy, r, true, ends.x[0], ends.y[0], ends.x[1], ends.y[1], direction) ? 1 : 0;
}

int EllipseCrossesSegment(const CEntity& e, const CrossingSegment& s)
{
    GeoEllipse g;
    if (!ByCode(e, 10, g.cx) || !ByCode(e, 20, g.cy) || !ByCode(e, 60, g.r1) || !ByCode(e, 61, g.r2) ||
        !ByCode(e, 62, g.rotation))
        return 0;
    PointSet<2> hits;
    // Type 33 is an elliptic arc and also needs codes 50 and 51; other types are whole ellipses.
    if (e.type == 33) {
        GeoEllipticArc arc{g, 0.0, 0.0};
        if (!ByCode(e, 50, arc.start) || !ByCode(e, 51, arc.end))
            return 0;
        hits = IntersectLineEllipticArc(arc, s.a, s.b, s.c);
    } else {
        hits = IntersectLineEllipse(g, s.a, s.b, s.c);
    }
    // Only as many hits as count gives are looked at, and each counts only if it lies on the
    // segment.
    for (int i = 0; i < hits.count; ++i)
        if (s.HasPoint(hits.x[static_cast<std::size_t>(i)], hits.y[static_cast<std::size_t>(i)]))
            return 1;
    return 0;
}

int FillCrossesSegment(const CEntity& e, const CrossingSegment& s)
{
    // subtype gives the number of boundary items, read from value index 2; zero or less means
    // there is no boundary.
    if (e.subtype <= 0)
        return 0;
    return BoundaryCrossed(e, 2, static_cast<std::size_t>(e.subtype), s) ? 1 : 0;
}

int HatchCrossesSegment(const CEntity& e, const CrossingSegment& s)
{
    // codes[0] gives the number of boundary items, read from value index 7.
    if (e.codes.empty() || e.codes[0] <= 0)
        return 0;
    return BoundaryCrossed(e, 7, static_cast<std::size_t>(e.codes[0]), s) ? 1 : 0;
}

bool TextCrossingBox(const CEntity& e, double& x1, double& y1, double& x2, double& y2)
{
    if (ValueCount(e) < 4)
        return false;
    // The box is aligned with the axes, starting at values[0], values[1] and values[2] high.
    // Example: 4 characters, as CountMbcsChars counts them, with values[3] = 10 give a width of 4
    // * 10 / 2 = 20. Empty text has no box.
    const int n = CountMbcsChars(e.text);
    if (n == 0)
        return false;
    x1 = e.values[0];
    y1 = e.values[1];
    x2 = x1 + n * e.values[3] / 2;
    y2 = y1 + e.values[2];
    return true;
}

int PointCrossesSegment(const CEntity& e, const CrossingSegment& s)
{
    // Only a point lying on the segment counts.
    return ValueCount(e) >= 2 && s.HasPoint(e.values[0], e.values[1]) ? 1 : 0;
}

int EdgeCrossesSegment(const CEntity& e, const CrossingSegment& s)
{
    const auto& v = e.values;
    return ValueCount(e) >= 4 && s.CrossesEdge(v[0], v[1], v[2], v[3]) ? 1 : 0;
}

int PointChainCrossesSegment(const CEntity& e, const CrossingSegment& s)
{
    return PointListCrossed(e, s) ? 1 : 0;
}

int TextCrossesSegment(const CEntity& e, const CrossingSegment& s)
{
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    if (!TextCrossingBox(e, x1, y1, x2, y2))
        return 0;
    // Only the four sides are tested, so a segment lying wholly inside the box does not count.
    return s.CrossesEdge(x1, y1, x2, y1) || s.CrossesEdge(x2, y1, x2, y2) || s.CrossesEdge(x2, y2, x1, y2) ||
                   s.CrossesEdge(x1, y2, x1, y1)
               ? 1
               : 0;
}

int LeaderTextCrossesSegment(const CEntity& e, const CrossingSegment& s)
{
    // The leader's points stand at 5-6 and 7-8, and at 9-10 when the record
    // holds a third.
    const auto& v = e.values;
    const std::size_t n = ValueCount(e);
    if (n >= 9 && s.CrossesEdge(v[5], v[6], v[7], v[8]))
        return 1;
    // The third leg is tested only when the tens digit of subtype is nonzero. Example: subtype 12
    // gives (12 / 10) % 10 = 1, so the leg from 7-8 to 9-10 is tested, while subtype 2 gives 0 and
    // skips it.
    if (n >= 11 && (e.subtype / 10) % 10 != 0 && s.CrossesEdge(v[7], v[8], v[9], v[10]))
        return 1;
    // When no leader leg is crossed, the text box decides.
    return TextCrossesSegment(e, s);
}

int ImageCrossesSegment(const CEntity& e, const CrossingSegment& s)
{
    const auto& v = e.values;
    if (ValueCount(e) < 4)
        return 0;
    // values 0-1 and 2-3 are opposite corners of a rectangle aligned with the axes, and its four
    // sides are tested.
    return s.CrossesEdge(v[0], v[1], v[2], v[1]) || s.CrossesEdge(v[2], v[1], v[2], v[3]) ||
                   s.CrossesEdge(v[2], v[3], v[0], v[3]) || s.CrossesEdge(v[0], v[3], v[0], v[1])
               ? 1
               : 0;
}

int EntityCrossesSegment(const CEntity& e, const CrossingSegment& s)
{
    const auto test = KindOf(e.type).geometry->crossesSegment;
    return test ? test(e, s) : 0;
}
