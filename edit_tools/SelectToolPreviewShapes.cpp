/*
 * Turns stored model values into the model-space shapes the drag outlines draw: a text's box,
 * sampled whole ellipses and elliptic arcs, a fill's or hatch's boundary as polygon points and
 * discs, and the arc an arc handle drag would make. Callers pass the displacement as dx and dy,
 * and everything returned is already moved by it. Ellipses are sampled at a fixed step of 0.05 in
 * their parameter. Boundary sampling walks the items once and caps the polygon at
 * BoundaryPreviewMaxPoints.
 */
#include "edit_tools/SelectToolPreviewShapes.h"
#include "model/EntityKinds.h"

#include "model/Entity.h"
#include "model/Figure.h"
#include "model/GeometryCircles.h"
#include "model/GeometryLines.h"
#include "model/Utilities.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double Pi = std::numbers::pi;


double Degrees(double rad)
{
    // A single wrap is enough for atan2 results in [-π, π]: -π/2 gives 270.
    double d = rad * 180.0 / Pi;
    if (d < 0)
        d += 360.0;
    return d >= 360.0 ? d - 360.0 : d;
}

// The parameter of a direction seen from the centre, in [0, 2π).
double ParameterOf(double directionDeg, double rotationDeg, double a, double b)
{
    const double turn = (directionDeg - rotationDeg) * Pi / 180.0;
    // Converts a direction into the ellipse's parameter, not its angle. With a = 2, b = 1, no
    // rotation and a direction of 45°, t = atan2(0.707, 0.354) ≈ 63.4°, and (2 cos t, sin t) =
    // (0.894, 0.894) does lie at 45°.
    double t = std::atan2(std::sin(turn) / b, std::cos(turn) / a);
    if (t < 0)
        t += 2 * Pi;
    return t;
}

GeoPoint EllipsePoint(double cx, double cy, double a, double b, double rot, double t)
{
    const double c = std::cos(rot), s = std::sin(rot);
    return {cx + a * std::cos(t) * c - b * std::sin(t) * s, cy + a * std::cos(t) * s + b * std::sin(t) * c};
}

} // namespace

std::array<GeoPoint, 5> TextPreviewBox(const FigureText& t, double dx, double dy)
{
    // The length is half the text's width per byte: 4 bytes at width 2 give 4.
    const double length = MbcsByteLength(t.text) * t.width * 0.5;
    const double height = t.height;
    const GeoPoint p0{t.anchor.x + dx, t.anchor.y + dy};
    GeoPoint p1{p0.x + length, p0.y}, p2{p0.x + length, p0.y + height}, p3{p0.x, p0.y + height};
    // Below 0.1 degrees, or for a box shorter than 0.5, the box stays axis-aligned. Otherwise p3
    // is offset by the height to one side of the turned base line, and p2 completes the
    // parallelogram.
    if (std::abs(t.angleDeg) > 0.1 && length >= 0.5) {
        const double rad = t.angleDeg * Pi / 180.0;
        p1 = {p0.x + length * std::cos(rad), p0.y + length * std::sin(rad)};
        const PointResult up = OffsetPointFromSegment(1, p0.x, p0.y, p1.x, p1.y, height);
        p3 = {up.x, up.y};
        p2 = {p1.x + p3.x - p0.x, p1.y + p3.y - p0.y};
    }
    return {p0, p1, p2, p3, p0};
}

bool TextPreviewBox(const CEntity& e, double dx, double dy, std::array<GeoPoint, 5>& box)
{
    struct TextOnly : FigureSink {
        const double dx, dy;
        std::array<GeoPoint, 5>& box;
        bool found = false;
        TextOnly(double dx, double dy, std::array<GeoPoint, 5>& box) : dx(dx), dy(dy), box(box) {}
        void Text(const FigureText& t) override
        {
            box = TextPreviewBox(t, dx, dy);
            found = true;
        }
    } text(dx, dy, box);
    // Only Text and LeaderText with at least five values are drawn. In any other case box is left
    // untouched and false is returned.
    if (ValueCount(e) >= 5 && (e.type == EntityType::Text || e.type == EntityType::LeaderText))
        DrawFigure(e, text);
    return text.found;
}

std::vector<GeoPoint> EllipsePreviewPoints(double cx, double cy, double a, double b, double rotationDeg)
{
    std::vector<GeoPoint> out;
    const double rot = rotationDeg * Pi / 180.0;
    // About 126 samples are taken. 2π itself is not reached, so the last sample stops just short
    // of the first.
    for (double t = 0.0; t <= 2 * Pi; t += 0.05)
        out.push_back(EllipsePoint(cx, cy, a, b, rot, t));
    return out;
}

std::vector<GeoPoint> EllipticArcPreviewPoints(double cx, double cy, double a, double b, double rotationDeg,
                                               double startDeg, double endDeg)
{
    std::vector<GeoPoint> out;
    // A zero or non-finite axis, or a non-finite angle, gives no points.
    if (a == 0.0 || b == 0.0 || !std::isfinite(a) || !std::isfinite(b) || !std::isfinite(startDeg) ||
        !std::isfinite(endDeg))
        return out;
    const double ts = ParameterOf(startDeg, rotationDeg, a, b);
    double te = ParameterOf(endDeg, rotationDeg, a, b);
    // The end is unwrapped past the start, so sampling always runs in increasing parameter: 350°
    // to 10° on a circle gives ts ≈ 6.11 and te ≈ 0.17 + 2π.
    if (te < ts)
        te += 2 * Pi;
    const double rot = rotationDeg * Pi / 180.0;
    for (double t = ts; t <= te; t += 0.05)
        out.push_back(EllipsePoint(cx, cy, a, b, rot, t));
    return out;
}

BoundaryPreview BoundaryPreviewOf(const CEntity& e, double dx, double dy)
{
    BoundaryPreview out;
    const bool fill = e.type == EntityType::Fill;
    if (!fill && e.type != EntityType::Hatch)
        return out;
    // A fill's item count is its subtype and a hatch's is its first code. The walk may report more
    // items, but only that many are used.
    const long items = fill ? e.subtype : (e.codes.empty() ? 0 : e.codes[0]);
    std::vector<BoundaryItemAt> walked;
    WalkBoundary(e.type, std::span<const int16_t>(e.codes.data(), e.codes.size()), ValueCount(e),
                 [&](const BoundaryItemAt& item) { walked.push_back(item); });
    const auto& v = e.values;
    auto isArc = [](int16_t kind) { return kind == BoundaryItem::ArcCcw || kind == BoundaryItem::ArcCw; };
    // Where an item starts (its first point), when it has one.
    auto startOf = [&](const BoundaryItemAt& item, GeoPoint& p) {
        const std::size_t i = item.index;
        if (item.kind == BoundaryItem::Vertex) {
            p = {v[i] + dx, v[i + 1] + dy};
            return true;
        }
        if (isArc(item.kind)) {
            p = {v[i + 3] + dx, v[i + 4] + dy};
            return true;
        }
        return false;
    };
    // Vertices past the cap are dropped one by one.
    for (std::size_t k = 0; k < walked.size() && static_cast<long>(k) < items; ++k) {
        const BoundaryItemAt& item = walked[k];
        const std::size_t i = item.index;
        if (item.kind == BoundaryItem::Vertex) {
            if (out.points.size() < BoundaryPreviewMaxPoints)
                out.points.push_back({v[i] + dx, v[i + 1] + dy});
        } else if (isArc(item.kind)) {
            // The arc ends where the next item starts, or where the first
            // does.
            const double cx = v[i] + dx, cy = v[i + 1] + dy, r = v[i + 2];
            const GeoPoint s{v[i + 3] + dx, v[i + 4] + dy};
            GeoPoint end;
            // An arc's end comes from the next item's start. Failing that it comes from the first
            // item's start, which closes the loop, and failing both it is the arc's own start.
            if (!(k + 1 < walked.size() && startOf(walked[k + 1], end)) && !startOf(walked[0], end))
                end = s;
            const auto arc = ArcToPolyline(item.kind == BoundaryItem::ArcCcw ? 1 : -1, s.x, s.y, end.x, end.y, cx,
                                           cy, r, 6.0);
            // An arc is added only whole: it is dropped if its conversion fails or if it would
            // take the points to the cap.
            if (arc.status == 0 && out.points.size() + static_cast<std::size_t>(arc.count) < BoundaryPreviewMaxPoints)
                for (int j = 0; j < arc.count; ++j)
                    out.points.push_back({arc.x[static_cast<std::size_t>(j)], arc.y[static_cast<std::size_t>(j)]});
        } else if (item.kind == BoundaryItem::Circle) {
            out.discs.push_back({v[i] + dx, v[i + 1] + dy, v[i + 2]});
            // A fill stops at its first circle, while a hatch goes on collecting discs. Any
            // unlisted kind ends the walk.
            if (fill)
                break;
        } else {
            break;
        }
    }
    return out;
}

ArcHandleFigure ArcHandlePreview(GeoPoint m, GeoPoint e, double chord, double height, bool endGrabbed, int subtype)
{
    ArcHandleFigure f;
    // A chord under 0.5, or a NaN chord, or a non-finite height returns the default figure.
    if (!(chord >= 0.5) || !std::isfinite(height))
        return f;
    const double d = std::hypot(e.x - m.x, e.y - m.y);
    // The height keeps its ratio to the chord: chord 10 and height 2 dragged to a distance of 15
    // give h = 3.
    const double h = d * (height / chord);
    const GeoPoint q = PointTowards(m.x, m.y, e.x, e.y, d / 2);
    // A grabbed end flips which side subtype 1 stands for.
    const bool left = endGrabbed ? subtype != 1 : subtype == 1;
    const PointResult apex = OffsetPointFromSegment(left ? 1 : -1, q.x, q.y, m.x, m.y, h);
    if (apex.status != 0)
        return f;
    // Collinear points give direction 0 and fall back to the default figure.
    const CircleResult c = CircleFrom3Points(m.x, m.y, e.x, e.y, apex.x, apex.y);
    if (c.direction == 0 || !(c.radius > 0))
        return f;
    const double am = Degrees(std::atan2(m.y - c.cy, m.x - c.cx));
    const double ae = Degrees(std::atan2(e.y - c.cy, e.x - c.cx));
    f.lineOnly = false;
    f.cx = c.cx;
    f.cy = c.cy;
    f.r = c.radius;
    f.apex = {apex.x, apex.y};
    // The start and end are swapped by the circle's direction, so direction -1 starts at m.
    f.startDeg = c.direction == -1 ? am : ae;
    f.endDeg = c.direction == -1 ? ae : am;
    return f;
}
