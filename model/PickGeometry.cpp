/*
 * Decides whether a mouse point (mx, my) picks an entity. The Pick functions return 1, with the
 * nearest point found in px, py and its distance as separate x and y parts in dx, dy, or 0 when
 * nothing is near. Fills and hatches are unpacked into a HatchBoundary, rejected cheaply by boxes
 * and then tested by counting crossings along a horizontal line. The file also holds the pick
 * filter and the text-box test. Each function reads only the entity it is given and keeps no state
 * between calls.
 */
#include "model/PickGeometry.h"

#include "model/EntityKinds.h"

#include "model/Entity.h"
#include "model/GeometryLines.h"
#include "model/HatchLines.h"
#include "model/SplineSamples.h"
#include "model/Utilities.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr double Pi = 3.14159265358979323846;
constexpr double TwoPi = 2.0 * Pi;

// A missing value reads as 0.0, so a short value list never reads past its end.
double ValueAt(const CEntity& e, std::size_t i)
{
    return i < e.values.size() ? e.values[i] : 0.0;
}


// The foot of the perpendicular from P onto the segment's line when the line
// exists and is not degenerate.
bool FootOnLineOf(double x1, double y1, double x2, double y2, double px, double py, double& fx, double& fy)
{
    const LineResult line = LineFromPoints(x1, y1, x2, y2);
    // A line whose coefficients have a squared length under 1e-4 counts as degenerate, as a
    // segment whose ends nearly coincide would give, and yields no foot.
    if (line.status != 0 || line.a * line.a + line.b * line.b < 1e-4)
        return false;
    const PointResult foot = PerpendicularFoot(px, py, line.a, line.b, line.c);
    if (foot.status != 0)
        return false;
    fx = foot.x;
    fy = foot.y;
    return true;
}

// The point of an ellipse at parameter t.
void EllipsePoint(double cx, double cy, double a, double b, double cosPhi, double sinPhi, double t, double& x,
                  double& y)
{
    const double ct = std::cos(t), st = std::sin(t);
    x = cx + a * ct * cosPhi - b * st * sinPhi;
    y = cy + a * ct * sinPhi + b * st * cosPhi;
}

// Parameter of the ellipse point seen from the centre in direction alpha
// (degrees), in [0, 2π).
double ParameterOfDirection(double alphaDeg, double phi, double a, double b)
{
    const double al = alphaDeg * Pi / 180.0;
    const double ux = std::cos(al), uy = std::sin(al);
    // Turns the direction by -phi into the ellipse's own axes.
    const double rx = ux * std::cos(-phi) - uy * std::sin(-phi);
    const double ry = ux * std::sin(-phi) + uy * std::cos(-phi);
    // Dividing by the radii turns a direction into a parameter. For example alpha 90, phi 0, a 2
    // and b 1 give rx 0 and ry 1, so t is π/2. A zero radius gives that component 0 instead of
    // dividing by it.
    double t = std::atan2(b != 0.0 ? ry / b : 0.0, a != 0.0 ? rx / a : 0.0);
    if (!std::isfinite(t))
        t = 0.0;
    if (t < 0.0)
        t += TwoPi;
    if (t >= TwoPi)
        t -= TwoPi;
    return t;
}

// Returns 1 when the point is inside. It takes the crossings of the boundary with the horizontal
// line through my and counts those at or left of mx, and an odd count means inside. With crossings
// at x 2 and 8, mx 5 counts 1 and is inside, while mx 9 counts 2 and is outside.
int PointInBoundary(double mx, double my, const HatchBoundary& boundary)
{
    if (boundary.count() == 0)
        return 0;
    const LineResult line = LineFromPoints(0.0, my, 10000.0, my);
    if (line.status != 0)
        return 0;
    std::vector<GeoPoint> crossings;
    HatchLineCrossings(boundary, line.a, line.b, line.c, false, crossings);
    if (crossings.empty())
        return 0;
    int n = static_cast<int>(crossings.size());
    std::vector<double> xs(crossings.size()), ys(crossings.size());
    for (std::size_t i = 0; i < crossings.size(); ++i) {
        xs[i] = crossings[i].x;
        ys[i] = crossings[i].y;
    }
    // RemoveDuplicatePoints thins the crossings before they are counted, so the parity below does
    // not rest on crossings listed more than once.
    RemoveDuplicatePoints(n, xs.data(), ys.data());
    int atOrLeft = 0;
    for (int i = 0; i < n; ++i)
        if (xs[static_cast<std::size_t>(i)] <= mx)
            ++atOrLeft;
    return atOrLeft % 2 == 1 ? 1 : 0;
}

} // namespace

// Samples the outline every 0.05 radians, about 126 points for a full ellipse, and keeps the best
// sample within the aperture ap. Values 60 and 61 are the radii and value 4 is the rotation in
// degrees.
int PickNearestOnEllipse(const CEntity& e, double& dx, double& dy, double& px, double& py, double mx, double my,
                         double ap)
{
    const double cx = ByCode(e, 10), cy = ByCode(e, 20);
    const double a = ByCode(e, 60), b = ByCode(e, 61);
    const double phiDeg = ValueAt(e, 4);
    const double phi = phiDeg * Pi / 180.0;
    double t0 = 0.0, t1 = TwoPi;
    if (e.type == EntityType::EllipticArc) {
        t0 = ParameterOfDirection(ByCode(e, 50), phi, a, b);
        t1 = ParameterOfDirection(ByCode(e, 51), phi, a, b);
        // An arc that passes through parameter 0 gets its end raised by 2π. For example t0 5.5 and
        // t1 0.5 become 5.5 to about 6.78, so the loop runs forward across 0.
        if (t1 < t0)
            t1 += TwoPi;
    }
    // The outline lies within the box of its longer radius: a click farther
    // out is refused without sampling the bounds.
    const double reach = std::max(std::fabs(a), std::fabs(b)) + ap;
    if (!(std::fabs(mx - cx) <= reach && std::fabs(my - cy) <= reach))
        return 0;
    double x0, y0, x1, y1;
    // The reach test only looks at the centre and the longer radius. This exact box of the rotated
    // ellipse then removes clicks near the corners of that box.
    EllipseBounds(cx, cy, a, b, phiDeg, x0, y0, x1, y1);
    if (mx < x0 - ap || mx > x1 + ap || my < y0 - ap || my > y1 + ap)
        return 0;
    if (!std::isfinite(t0) || !std::isfinite(t1))
        return 0;
    const double c = std::cos(phi), s = std::sin(phi);
    double bestX = 99999.0, bestY = 99999.0;
    bool found = false;
    for (double t = t0; t <= t1; t += 0.05) {
        double x, y;
        EllipsePoint(cx, cy, a, b, c, s, t, x, y);
        const double ex = std::fabs(mx - x), ey = std::fabs(my - y);
        // A sample replaces the best only when both its x and its y distance are smaller, so the
        // choice is by component and not by straight-line distance.
        if (std::sqrt(ex * ex + ey * ey) <= ap && ex < bestX && ey < bestY) {
            bestX = ex;
            bestY = ey;
            px = x;
            py = y;
            found = true;
        }
    }
    if (!found)
        return 0;
    dx = bestX;
    dy = bestY;
    return 1;
}

// Treats values as x, y pairs joined by straight segments and returns the perpendicular foot on
// the best segment. It uses no aperture: a hit needs only the point to lie inside the pairs' box.
// The outputs are zeroed first, so they read 0 after an early return.
int PickNearestOnFreeCurve(const CEntity& e, double& dx, double& dy, double& px, double& py, double mx, double my)
{
    dx = dy = px = py = 0.0;
    const std::size_t n = e.values.size() / 2;
    if (n == 0)
        return 0;
    double x0 = e.values[0], x1 = x0, y0 = e.values[1], y1 = y0;
    for (std::size_t i = 1; i < n; ++i) {
        x0 = std::min(x0, e.values[2 * i]);
        x1 = std::max(x1, e.values[2 * i]);
        y0 = std::min(y0, e.values[2 * i + 1]);
        y1 = std::max(y1, e.values[2 * i + 1]);
    }
    if (mx < x0 || mx > x1 || my < y0 || my > y1)
        return 0;
    // A single point has no segment to measure against. It reports 99999 in both parts and returns
    // 0.
    if (n == 1) {
        dx = dy = 99999.0;
        return 0;
    }
    double bestX = 99999.0, bestY = 99999.0;
    bool found = false;
    for (std::size_t i = 0; i + 1 < n; ++i) {
        const double ax = e.values[2 * i], ay = e.values[2 * i + 1];
        const double bx = e.values[2 * i + 2], by = e.values[2 * i + 3];
        double fx, fy;
        if (!FootOnLineOf(ax, ay, bx, by, mx, my, fx, fy))
            continue;
        // A foot is used only when IsPointOnSegment returns 0 for it, and any other result skips
        // the segment.
        if (IsPointOnSegment(fx, fy, ax, ay, bx, by) != 0)
            continue;
        const double ex = std::fabs(mx - fx), ey = std::fabs(my - fy);
        if (ex < bestX && ey < bestY) {
            bestX = ex;
            bestY = ey;
            px = fx;
            py = fy;
            found = true;
        }
    }
    if (!found)
        return 0;
    dx = bestX;
    dy = bestY;
    return 1;
}

// Tests the chords that ForEachSplinePiece gives for the control pairs. It needs at least two
// pairs, and the box test allows a margin of ap. The outputs are left untouched when nothing is
// found.
int PickNearestOnSpline(const CEntity& e, double& dx, double& dy, double& px, double& py, double mx, double my,
                        double ap)
{
    const std::size_t n = e.values.size() / 2;
    if (n < 2)
        return 0;
    double x0 = e.values[0], x1 = x0, y0 = e.values[1], y1 = y0;
    for (std::size_t i = 1; i < n; ++i) {
        x0 = std::min(x0, e.values[2 * i]);
        x1 = std::max(x1, e.values[2 * i]);
        y0 = std::min(y0, e.values[2 * i + 1]);
        y1 = std::max(y1, e.values[2 * i + 1]);
    }
    if (mx < x0 - ap || mx > x1 + ap || my < y0 - ap || my > y1 + ap)
        return 0;

    // The chords of the polyline the curve is drawn as.
    bool found = false;
    ForEachSplinePiece(e.values.data(), n, 0, [&](double ax, double ay, double bx, double by) {
        double fx = 0.0, fy = 0.0;
        if (!FootOnLineOf(ax, ay, bx, by, mx, my, fx, fy))
            fx = fy = 0.0;
        if (IsPointOnSegment(fx, fy, ax, ay, bx, by) != 0)
            return;
        const double ex = std::fabs(mx - fx), ey = std::fabs(my - fy);
        if (ex <= ap && ey <= ap) {
            px = fx;
            py = fy;
            dx = ex;
            dy = ey;
            // The aperture shrinks to the hit's larger component, so a later chord replaces it
            // only when it is at least as close in both x and y.
            ap = std::max(ex, ey);
            found = true;
        }
    });
    return found ? 1 : 0;
}

namespace {

// The box of an unpacked boundary; with `coarse` set, ellipses count with the
// square of their longer radius (a box that holds the exact one).
bool BoundaryBox(const HatchBoundary& boundary, bool coarse, double& minX, double& minY, double& maxX, double& maxY)
{
    minX = minY = 9999999.0;
    maxX = maxY = -999999.0;
    auto widen = [&](double x, double y) {
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
    };
    const int n = boundary.count();
    for (int i = 0; i < n; ++i) {
        const HatchItem& it = boundary.items[static_cast<std::size_t>(i)];
        switch (it.itemClass) {
        case HatchItemClass::Edge:
            widen(it.x, it.y);
            break;
        case HatchItemClass::ArcCcw:
        case HatchItemClass::ArcCw:
        // Arcs and circles add the full square of their radius around the centre, and arcs also
        // add their stored point. The box can therefore be larger than the arc itself.
        case HatchItemClass::Circle:
            widen(it.cx - it.r1, it.cy - it.r1);
            widen(it.cx + it.r1, it.cy + it.r1);
            if (it.itemClass != HatchItemClass::Circle)
                widen(it.x, it.y);
            break;
        default: {
            if (coarse) {
                const double r = std::max(std::fabs(it.r1), std::fabs(it.r2));
                widen(it.cx - r, it.cy - r);
                widen(it.cx + r, it.cy + r);
                break;
            }
            double x0, y0, x1, y1;
            EllipseBounds(it.cx, it.cy, it.r1, it.r2, it.rotation, x0, y0, x1, y1);
            widen(x0, y0);
            widen(x1, y1);
            break;
        }
        }
    }
    // False when the boundary is empty or no item widened the box.
    return n > 0 && minX <= maxX && minY <= maxY;
}

bool Inside(double mx, double my, double x0, double y0, double x1, double y1)
{
    return mx >= x0 && mx <= x1 && my >= y0 && my <= y1;
}

} // namespace

bool FillRegionBox(const CEntity& fill, double& minX, double& minY, double& maxX, double& maxY)
{
    HatchBoundary boundary;
    UnpackHatchBoundary(fill, boundary);
    return BoundaryBox(boundary, false, minX, minY, maxX, maxY);
}

// Checks the coarse box first because it costs no ellipse bounds. Then it checks the exact box,
// and only a point inside both gets the crossing count.
int IsPointInFill(double mx, double my, const CEntity& fill)
{
    // The unpacked boundary is reused from call to call on each thread, so one thread's calls
    // never share it with another's.
    thread_local HatchBoundary boundary;
    UnpackHatchBoundary(fill, boundary);
    double x0, y0, x1, y1;
    if (!BoundaryBox(boundary, true, x0, y0, x1, y1) || !Inside(mx, my, x0, y0, x1, y1))
        return 0;
    if (!BoundaryBox(boundary, false, x0, y0, x1, y1) || !Inside(mx, my, x0, y0, x1, y1))
        return 0;
    return PointInBoundary(mx, my, boundary);
}

int IsPointInHatch(double mx, double my, const CEntity& hatch)
{
    if (hatch.values.size() < 7)
        return 0;
    // Values 3 to 6 hold the hatch's stored box, min x, min y, max x, max y, and it is tested
    // before any unpacking.
    const double x0 = hatch.values[3], y0 = hatch.values[4], x1 = hatch.values[5], y1 = hatch.values[6];
    if (!(mx >= x0 && mx <= x1 && my >= y0 && my <= y1))
        return 0;
    thread_local HatchBoundary boundary;
    if (UnpackHatchBoundary(hatch, boundary) == BoundaryUnpack::TooManyItems)
        return 0;
    return PointInBoundary(mx, my, boundary);
}

// Gives offset / pitch rounded to the nearest whole step, with ties going toward zero. Offset 35
// with pitch 20 gives q 1 and rest 15, which is over 10, so the result is 2. Offset -35 gives -2,
// and offset 30 stays at 1.
double NearestGridStep(double offset, double pitch)
{
    const double q = std::trunc(offset / pitch);
    const double rest = offset - q * pitch;
    if (std::fabs(rest) > pitch / 2.0)
        return rest > 0.0 ? q + 1.0 : q - 1.0;
    return q;
}

bool IsPickableType(int type)
{
    // The range check comes before the narrowing, so a type outside int16_t is refused rather than
    // wrapped onto another kind.
    return type >= INT16_MIN && type <= INT16_MAX && KindOf(static_cast<int16_t>(type)).Allows(KindAllows::Pick);
}

// Filter 0 admits every type and 1 admits every type but the grid. A filter of 2 or more admits
// only that exact type, and negative filters name fixed groups of types.
bool PickFilterAdmits(int filter, int type)
{
    if (filter == 0)
        return true;
    if (filter == 1)
        return type != EntityType::Grid;
    if (filter >= 2)
        return type == filter;
    namespace T = EntityType;
    auto in = [type](std::initializer_list<int> types) {
        return std::find(types.begin(), types.end(), type) != types.end();
    };
    switch (filter) {
    case -1:
    case -999:
        return type == EntityType::Grid;
    case -10: return in({T::Point, T::Grid});
    case -11: return in({T::Point, T::Grid, T::Text});
    case -20: return in({T::Line, T::HorizontalInfiniteLine, T::VerticalInfiniteLine, T::InfiniteLine});
    case -21: return in({T::Line, T::Arc, T::EllipticArc});
    case -22:
        return in({T::Line, T::HorizontalInfiniteLine, T::VerticalInfiniteLine, T::InfiniteLine, T::Circle, T::Arc,
                   T::Ellipse, T::EllipticArc});
    case -23: return in({T::Line, T::Circle, T::Arc, T::Ellipse, T::EllipticArc});
    case -24:
        return in({T::Line, T::HorizontalInfiniteLine, T::VerticalInfiniteLine, T::InfiniteLine, T::Curve,
                   T::FreehandCurve, T::Circle, T::Arc, T::Ellipse, T::EllipticArc});
    case -25:
        return in({T::Line, T::HorizontalInfiniteLine, T::VerticalInfiniteLine, T::InfiniteLine, T::Circle, T::Arc,
                   T::Ellipse, T::EllipticArc, T::Polygon});
    case -26: return in({T::Line, T::HorizontalInfiniteLine, T::VerticalInfiniteLine, T::InfiniteLine, T::Polygon});
    case -27: return in({T::Line, T::HorizontalInfiniteLine, T::VerticalInfiniteLine, T::InfiniteLine, T::Arc});
    case -30: return in({T::Circle, T::Arc});
    case -31: return type == T::Circle;
    case -32: return in({T::Circle, T::Arc, T::Ellipse, T::EllipticArc});
    case -50: return in({T::Point, T::Line, T::HorizontalInfiniteLine, T::VerticalInfiniteLine, T::InfiniteLine});
    case -51:
        return in({T::Point, T::Line, T::HorizontalInfiniteLine, T::VerticalInfiniteLine, T::InfiniteLine, T::Circle,
                   T::Arc, T::Ellipse, T::EllipticArc});
    // A negative filter that is not listed admits nothing.
    default:
        return false;
    }
}

namespace {

struct TextBox {
    double x0, y0, width, height, angle;
};

TextBox TextBoxOf(const CEntity& e)
{
    const int n = MbcsByteLength(e.text);
    // Width is the text's byte count times half of value 3, so 4 bytes with value 10 give 20.
    // Height is value 2 and the angle is value 4 in degrees, and the box starts at values 0 and 1.
    return {ValueAt(e, 0), ValueAt(e, 1), n * ValueAt(e, 3) / 2.0, ValueAt(e, 2), ValueAt(e, 4)};
}

} // namespace

bool PointInTextBox(const CEntity& e, double mx, double my)
{
    const TextBox t = TextBoxOf(e);
    double x = mx, y = my;
    // Angles within 0.1 degrees skip the rotation. Otherwise the point is turned by minus the text
    // angle about the text's origin, and then tested against the unrotated box.
    if (std::fabs(t.angle) > 0.1) {
        const double a = t.angle * Pi / 180.0;
        const double c = std::cos(a), s = std::sin(a);
        x = (mx - t.x0) * c + (my - t.y0) * s + t.x0;
        y = (my - t.y0) * c - (mx - t.x0) * s + t.y0;
    }
    return t.x0 <= x && x <= t.x0 + t.width && t.y0 <= y && y <= t.y0 + t.height;
}
