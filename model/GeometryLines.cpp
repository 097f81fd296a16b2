/*
 * Plane line geometry on lines stored as a*x + b*y + c = 0: building one from two points,
 * intersecting, projecting, mirroring, offsetting and classifying directions. Result structs
 * report through status, 0 on success and nonzero for coincident, parallel or degenerate input.
 * The tolerances below decide when points coincide, lines count as parallel and a line or segment
 * is degenerate.
 */
#include "model/GeometryLines.h"

#include <cmath>

namespace {

constexpr double CoincidentTolerance = 0.5;
constexpr double ParallelDeterminant = 0.05;
constexpr double ParallelAngle = 1.75e-4;
constexpr double DegenerateTolerance = 1e-4;
constexpr double Pi = 3.14159265358979323846;

double Sign(double v)
{
    return v > 0.0 ? 1.0 : (v < 0.0 ? -1.0 : 0.0);
}

} // namespace

LineResult LineFromPoints(double x1, double y1, double x2, double y2)
{
    LineResult r;
    if (x1 == x2 && y1 == y2) {
        r.status = -1;
        return r;
    }
    // A segment rising less than 0.5 snaps to the horizontal through y1, keeping the sign of b
    // that x1 - x2 would give; e.g. (0,0)-(10,0.3) becomes a=0, b=-1, c=0. The horizontal test
    // runs first, so a short segment inside both tolerances reads as horizontal.
    if (std::abs(y2 - y1) < CoincidentTolerance) {
        r.a = 0.0;
        if (x1 > x2) {
            r.b = 1.0;
            r.c = -y1;
        } else {
            r.b = -1.0;
            r.c = y1;
        }
    } else if (std::abs(x1 - x2) < CoincidentTolerance) {
        r.b = 0.0;
        if (y2 > y1) {
            r.a = 1.0;
            r.c = -x1;
        } else {
            r.a = -1.0;
            r.c = x1;
        }
    } else {
        r.a = y2 - y1;
        r.b = x1 - x2;
        r.c = y1 * x2 - x1 * y2;
    }
    return r;
}

PointResult IntersectLines(double a1, double b1, double c1, double a2, double b2, double c2)
{
    PointResult r;
    const double det = a1 * b2 - b1 * a2;
    // Small determinants still solve unless the normals point the same or opposite way within
    // 1.75e-4 radians (status -2); exactly 0 gives -1. E.g. x-2=0 and y-3=0 have det 1 and meet at
    // (2, 3).
    if (std::abs(det) < ParallelDeterminant) {
        if (det == 0.0) {
            r.status = -1;
            return r;
        }
        // Only the turn by +pi counts as parallel here, not the one by -pi.
        const double diff = std::atan2(b2, a2) - std::atan2(b1, a1);
        if (std::abs(diff) <= ParallelAngle || std::abs(diff - Pi) <= ParallelAngle) {
            r.status = -2;
            return r;
        }
    }
    r.x = (b1 * c2 - c1 * b2) / det;
    r.y = (c1 * a2 - a1 * c2) / det;
    return r;
}

PointResult PerpendicularFoot(double px, double py, double a, double b, double c)
{
    PointResult r;
    const double g = a * a + b * b;
    if (std::abs(g) < DegenerateTolerance) {
        r.status = -1;
        return r;
    }
    // Projection onto the line: (3,4) onto y=0 (a=0, b=1, c=0) gives (3,0).
    r.x = (b * b * px - a * b * py - a * c) / g;
    r.y = (a * a * py - a * b * px - b * c) / g;
    return r;
}

PointResult MirrorPoint(double px, double py, double a, double b, double c)
{
    PointResult r;
    const double n = a * a + b * b;
    if (n == 0.0) {
        r.status = 1;
        return r;
    }
    // Reflection over the same denominator: (3,4) across y=0 gives (3,-4); a zero normal reports
    // status 1, not -1.
    r.x = ((b * b - a * a) * px - 2.0 * a * b * py - 2.0 * a * c) / n;
    r.y = ((a * a - b * b) * py - 2.0 * a * b * px - 2.0 * b * c) / n;
    return r;
}

LineResult ParallelLineTowards(double a, double b, double c, double distance, double px, double py)
{
    LineResult r{0, a, b, c};
    double fx = 0.0;
    double fy = 0.0;
    const PointResult foot = PerpendicularFoot(px, py, a, b, c);
    if (foot.status == 0) {
        fx = foot.x;
        fy = foot.y;
    }
    const double dx = px - fx;
    const double dy = py - fy;
    const double len = std::hypot(dx, dy);
    // A point on the line names no side.
    if (!(len >= DegenerateTolerance)) {
        r.status = -1;
        return r;
    }
    // Keeps a and b and moves c so the line passes through the point distance along the foot-to-p
    // direction: line y=0, distance 2 and p=(5,7) give foot (5,0), q=(5,2), c=-2.
    const double qx = fx + distance * dx / len;
    const double qy = fy + distance * dy / len;
    r.c = -a * qx - b * qy;
    return r;
}

PointResult PointOnLineAtDistance(int directionCode, double px, double py, double a, double b, double c,
                                  double distance)
{
    PointResult r{0, px, py};
    const double n = std::sqrt(a * a + b * b);
    if (!(n > 0.0) || !(std::abs(a * px + b * py + c) / n <= CoincidentTolerance)) {
        r.status = -1;
        return r;
    }
    // The point must lie within 0.5 of the line. The step runs along (b,-a)/n, and s makes x grow
    // for Right, shrink for Left, y grow for Up, shrink for Down; a zero component or an unknown
    // code gives s=0 and returns the point unchanged.
    double s = 0.0;
    switch (directionCode) {
    case DirectionRight: s = Sign(b); break;
    case DirectionLeft: s = -Sign(b); break;
    case DirectionUp: s = -Sign(a); break;
    case DirectionDown: s = Sign(a); break;
    default: break;
    }
    r.x = px + s * distance * b / n;
    r.y = py - s * distance * a / n;
    return r;
}

int DirectionCode(double x1, double y1, double x2, double y2)
{
    const double dx = x2 - x1;
    const double dy = y2 - y1;
    if (std::abs(dx) < DegenerateTolerance && std::abs(dy) < DegenerateTolerance)
        return DirectionNone;
    // Away from the diagonals the side needs no angle: the bounds below lie
    // within 1e-13 of the diagonals, and these slopes keep 5e-10 from them.
    constexpr double Clear = 1.0 - 1e-9;
    if (std::abs(dy) < Clear * std::abs(dx))
        return dx > 0 ? DirectionRight : DirectionLeft;
    if (std::abs(dx) < Clear * std::abs(dy))
        return dy > 0 ? DirectionUp : DirectionDown;
    // These decimal bounds, not pi/4 and 3pi/4 to full precision, decide the
    // exact diagonals.
    constexpr double Quarter = 0.7853981633975;
    constexpr double ThreeQuarters = 2.3561944901925003;
    const double theta = std::atan2(dy, dx);
    // Quarter sits just above pi/4 and ThreeQuarters just above 3pi/4, so exact diagonals split as
    // (1,1) Right, (-1,1) Up, (-1,-1) Down, (1,-1) Right.
    if (theta >= Quarter && theta <= ThreeQuarters)
        return DirectionUp;
    if (theta >= -ThreeQuarters && theta <= -Quarter)
        return DirectionDown;
    if (theta > -Quarter && theta < Quarter)
        return DirectionRight;
    return DirectionLeft;
}

DistanceResult PointDistance(double x1, double y1, double x2, double y2)
{
    DistanceResult r;
    if (x1 == x2 && y1 == y2) {
        r.status = -1;
        return r;
    }
    r.distance = std::hypot(x2 - x1, y2 - y1);
    return r;
}

GeoPoint PointTowards(double x1, double y1, double x2, double y2, double distance)
{
    const double len = std::hypot(x2 - x1, y2 - y1);
    if (len == 0.0)
        return {x1, y1};
    return {x1 + distance * (x2 - x1) / len, y1 + distance * (y2 - y1) / len};
}

PointResult OffsetPointFromSegment(int mode, double x1, double y1, double x2, double y2, double distance)
{
    PointResult r;
    const double len = std::hypot(x2 - x1, y2 - y1);
    if (!(len >= CoincidentTolerance)) {
        r.status = 1;
        return r;
    }
    double ux = 0.0;
    double uy = 0.0;
    // The offset starts at the first point: for (0,0)-(10,0) and distance 2, a negative mode gives
    // (0,-2), mode 0 gives (2,0), a positive mode gives (0,2).
    if (mode < 0) {
        ux = y2 - y1;
        uy = x1 - x2;
    } else if (mode == 0) {
        ux = x2 - x1;
        uy = y2 - y1;
    } else {
        ux = y1 - y2;
        uy = x2 - x1;
    }
    r.x = x1 + distance * ux / len;
    r.y = y1 + distance * uy / len;
    return r;
}

double AngleBetween(double x1, double y1, double x2, double y2)
{
    // Not normalised: the result lies in (-2pi, 2pi), e.g. (-1,1) to (-1,-1) gives -3pi/2 rather
    // than pi/2.
    return std::atan2(y2, x2) - std::atan2(y1, x1);
}

int IsPointOnSegment(double px, double py, double x1, double y1, double x2, double y2)
{
    const double dy = y2 - y1;
    const double dx = x1 - x2;
    if (std::abs(dy) < DegenerateTolerance && std::abs(dx) < DegenerateTolerance)
        return -1;
    const double c = y1 * x2 - x1 * y2;
    // Returns 0 only when p lies within 0.5 of the line and no farther than the length plus 0.0005
    // from either end; for (0,0)-(10,0), (5,0.4) passes and (10.3,0.2) fails.
    const double off = std::abs(dy * px + dx * py + c) / std::hypot(dy, dx);
    if (!(off <= CoincidentTolerance))
        return -1;
    const double reach = std::hypot(dx, dy) + 0.0005;
    if (!(std::hypot(px - x1, py - y1) <= reach) || !(std::hypot(px - x2, py - y2) <= reach))
        return -1;
    return 0;
}
