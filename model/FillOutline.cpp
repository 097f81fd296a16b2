/*
 * Turns a fill record into the outline the fill is drawn from: either one circle or a polygon of
 * sampled points, plus the box the boundary items cover. CollectFillOutline walks the record's
 * boundary items with WalkBoundary and, per item kind, appends vertices, arcs flattened by
 * ArcToPolyline, and ellipses and elliptic arcs sampled here through EllipsePoint. An arc item
 * stores only its start point, so FillArcEnd looks ahead in the record for where it ends. The box
 * and the points build up in the one FillOutline that widen and every case share.
 */
#include "model/FillOutline.h"

#include "model/PickGeometry.h"
#include "model/Entity.h"
#include "model/EntityKinds.h"
#include "model/GeometryCircles.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double Pi = 3.14159265358979323846;

// Ellipse parameter of the point seen in direction theta (radians).
double ParameterOf(double theta, double phi, double a, double b)
{
    // Maps a direction from the centre to the ellipse parameter of the point on that ray: dividing
    // the rotated sine by b and the cosine by a undoes the axis stretch. With a equal to b it
    // gives the direction less phi, wrapped; a non-finite result falls back to 0.
    const double t = std::atan2(std::sin(theta - phi) / b, std::cos(theta - phi) / a);
    return std::isfinite(t) ? t : 0.0;
}

void EllipsePoint(double cx, double cy, double a, double b, double phi, double t, double& x, double& y)
{
    x = cx + a * std::cos(t) * std::cos(phi) - b * std::sin(t) * std::sin(phi);
    y = cy + a * std::cos(t) * std::sin(phi) + b * std::sin(t) * std::cos(phi);
}

} // namespace

int EllipseArcPoints(double* x, double* y, double cx, double cy, double a, double b, double rotation, double start,
                     double end)
{
    const double phi = rotation * Pi / 180.0;
    double ts = ParameterOf(start * Pi / 180.0, phi, a, b);
    double te = ParameterOf(end * Pi / 180.0, phi, a, b);
    // Folds a parameter into [0, 2pi), so adding 2pi to an end below its start always makes the
    // sweep run counter-clockwise. E.g. start 350 and end 10 degrees on a circle give ts 6.109 and
    // te 0.175 + 2pi = 6.458, sampled at 6.109, 6.209, 6.309 and 6.409, so the last point can fall
    // up to 0.1 short of the end. Equal ends yield one point.
    auto bring = [](double t) {
        while (t > Pi)
            t -= 2.0 * Pi;
        while (t <= -Pi)
            t += 2.0 * Pi;
        return t < 0.0 ? t + 2.0 * Pi : t;
    };
    ts = bring(ts);
    te = bring(te);
    if (te < ts)
        te += 2.0 * Pi;
    int n = 0;
    for (double t = ts; t <= te && n < EllipseArcMaxPoints; t += 0.1) {
        EllipsePoint(cx, cy, a, b, phi, t, x[n], y[n]);
        ++n;
    }
    return n;
}

bool FillArcEnd(const CEntity& fill, std::size_t i, std::size_t n, double& x, double& y)
{
    // An arc item takes five values (centre, radius, start point), so the next item starts five
    // values on; a vertex there gives its two values, otherwise the values at offsets 3 and 4 from
    // there are taken.
    const std::size_t next = i + 5;
    if (next + 1 < n && fill.codes[next] == BoundaryItem::Vertex) {
        x = fill.values[next];
        y = fill.values[next + 1];
        return true;
    }
    if (next + 4 < n) {
        x = fill.values[next + 3];
        y = fill.values[next + 4];
        return true;
    }
    return false;
}

FillOutline CollectFillOutline(const CEntity& fill)
{
    FillOutline out;
    const auto& v = fill.values;
    const std::size_t n = std::min(fill.codes.size(), v.size());
    auto widen = [&out](double x, double y) {
        out.minX = std::min(out.minX, x);
        out.maxX = std::max(out.maxX, x);
        out.minY = std::min(out.minY, y);
        out.maxY = std::max(out.maxY, y);
    };
    if (n >= 5 && fill.codes[2] == BoundaryItem::Circle) {
        out.circle = true;
        out.cx = v[2];
        out.cy = v[3];
        out.r = v[4];
        widen(out.cx - std::fabs(out.r), out.cy - std::fabs(out.r));
        widen(out.cx + std::fabs(out.r), out.cy + std::fabs(out.r));
        return out;
    }
    // The first `subtype` items, up to an item that is not known or runs
    // past the values.
    int k = 0;
    WalkBoundary(EntityType::Fill, std::span<const int16_t>(fill.codes.data(), fill.codes.size()), v.size(),
                 [&](const BoundaryItemAt& item) {
        // k counts every walked item, so only the first subtype items contribute; a subtype of 0
        // or less leaves no points and the box at its defaults.
        if (k++ >= fill.subtype)
            return;
        const std::size_t i = item.index;
        switch (BoundaryItemCurveOf(item.kind)) {
        case BoundaryItemCurve::Vertex:
            out.points.push_back({v[i], v[i + 1]});
            widen(v[i], v[i + 1]);
            break;
        case BoundaryItemCurve::Arc: {
            const double cx = v[i], cy = v[i + 1], r = v[i + 2], sx = v[i + 3], sy = v[i + 4];
            widen(cx - r, cy - r);
            widen(cx + r, cy + r);
            widen(sx, sy);
            // The arc ends where the next item starts: a vertex, or a
            // following arc's start point.
            double ex = 0.0, ey = 0.0;
            if (FillArcEnd(fill, i, n, ex, ey)) {
                const auto arc = ArcToPolyline(BoundaryItemTurn(item.kind), sx, sy, ex, ey, cx, cy, r, 6.0);
                if (arc.status == 0)
                    for (int p = 0; p < arc.count; ++p)
                        out.points.push_back({arc.x[std::size_t(p)], arc.y[std::size_t(p)]});
            }
            break;
        }
        case BoundaryItemCurve::Ellipse: {
            const double cx = v[i], cy = v[i + 1], a = v[i + 2], b = v[i + 3], rot = v[i + 4];
            double x0, y0, x1, y1;
            EllipseBounds(cx, cy, a, b, rot, x0, y0, x1, y1);
            widen(x0, y0);
            widen(x1, y1);
            const double phi = rot * Pi / 180.0;
            for (double t = 0.0; t <= 2.0 * Pi; t += 0.1) {
                GeoPoint p;
                EllipsePoint(cx, cy, a, b, phi, t, p.x, p.y);
                out.points.push_back(p);
            }
            break;
        }
        case BoundaryItemCurve::EllipticArc: {
            const double cx = v[i], cy = v[i + 1], a = v[i + 2], b = v[i + 3], rot = v[i + 4];
            double x0, y0, x1, y1;
            EllipseBounds(cx, cy, a, b, rot, x0, y0, x1, y1);
            widen(x0, y0);
            widen(x1, y1);
            double xs[EllipseArcMaxPoints], ys[EllipseArcMaxPoints];
            const int count = EllipseArcPoints(xs, ys, cx, cy, a, b, rot, v[i + 5], v[i + 6]);
            // A negative direction value lists the sampled points from end to start.
            if (v[i + 7] < 0.0)
                for (int p = count - 1; p >= 0; --p)
                    out.points.push_back({xs[p], ys[p]});
            else
                for (int p = 0; p < count; ++p)
                    out.points.push_back({xs[p], ys[p]});
            break;
        }
        case BoundaryItemCurve::Circle:
        case BoundaryItemCurve::None:
            break;
        }
    });
    return out;
}
