// EntityRenderer: the drawers of circles, arcs, ellipses and elliptic arcs.

#include "view/EntityRenderer.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace {

constexpr double Pi = std::numbers::pi;
constexpr double DegToRad = Pi / 180.0;
constexpr double BezierHalfKappa = 0.2761423749154;

} // namespace

void EntityRenderer::DrawCircleOrArc(const CEntity* e, int state)
{
    DrawKindFigure(e, state);
}

void EntityRenderer::Arc(const FigureArc& arc)
{
    const CEntity* e = current;
    const double cx = arc.centre.x, cy = arc.centre.y, r = arc.radius;
    const bool full = arc.Whole();
    const double a1 = arc.startDeg, a2 = arc.endDeg;
    const Look look = LookOf(e, currentState);
    platform::Point lowLeft = ToPixel(cx - r, cy - r), upRight = ToPixel(cx + r, cy + r);

    if (full && look.printing) {
        const int L = lowLeft.x, R = upRight.x, T = upRight.y, B = lowLeft.y;
        const int mx = (L + R) / 2, my = (T + B) / 2;
        const int U = static_cast<int>((R - L) * BezierHalfKappa), V = static_cast<int>((T - B) * BezierHalfKappa);
        PrintedOutline out(*this, dc, look);
        out.Start({L, my});
        out.BezierTo({L, my - V}, {mx - U, B}, {mx, B});
        out.BezierTo({mx + U, B}, {R, my - V}, {R, my});
        out.BezierTo({R, my + V}, {mx + U, T}, {mx, T});
        out.BezierTo({mx - U, T}, {L, my + V}, {L, my});
        out.Finish();
        return;
    }

    platform::Point start = lowLeft, end = lowLeft;
    if (!full) {
        start = ToPixel(cx + r * std::cos(a1 * DegToRad), cy + r * std::sin(a1 * DegToRad));
        end = ToPixel(cx + r * std::cos(a2 * DegToRad), cy + r * std::sin(a2 * DegToRad));
    }
    const platform::Pen old = SelectScreenPen(look, look.style);
    const int left = std::min(lowLeft.x, upRight.x), right = std::max(lowLeft.x, upRight.x);
    const int top = std::min(lowLeft.y, upRight.y), bottom = std::max(lowLeft.y, upRight.y);
    if (double(right) - left <= NearPixels && double(bottom) - top <= NearPixels) {
        dc.Arc(left, top, right, bottom, start.x, start.y, end.x, end.y);
    } else {
        // A circle far larger than any screen: its outline as short chords
        // (within a quarter pixel of the curve), cut to the client's
        // surroundings.
        const double rPixels = (double(right) - left) / 2;
        const double step = 2 * std::sqrt(0.5 / rPixels);
        double from = 0, to = 2 * Pi;
        if (!full) {
            from = a1 * DegToRad;
            to = a2 * DegToRad;
            while (to <= from)
                to += 2 * Pi;
        }
        std::vector<platform::Point> chords;
        for (double a = from; a < to; a += step)
            chords.push_back(ToPixel(cx + r * std::cos(a), cy + r * std::sin(a)));
        chords.push_back(ToPixel(cx + r * std::cos(to), cy + r * std::sin(to)));
        ScreenPolyline(chords);
    }
    dc.SelectPen(old);
    if (e->state == EntityState::Selected && !e->owner)
        DrawGrips(e);
}

void EntityRenderer::DrawEllipseSamples(const Look& look, const std::vector<platform::Point>& pts)
{
    if (!pts.empty()) {
        if (look.printing) {
            const platform::Pen kept = dc.CurrentPen();
            dc.BeginPath();
            dc.MoveTo(pts[0].x, pts[0].y);
            for (std::size_t i = 1; i < pts.size(); ++i)
                dc.LineTo(pts[i].x, pts[i].y);
            dc.EndPath();
            StrokePathWithPen(look.colour, look.width);
            dc.SelectPen(kept);
        } else {
            const platform::Pen old = SelectScreenPen(look, look.style);
            ScreenPolyline(pts);
            dc.SelectPen(old);
        }
    }
    if (current->state == EntityState::Selected && !current->owner)
        DrawGrips(current);
}

void EntityRenderer::DrawEllipse(const CEntity* e, int state)
{
    DrawKindFigure(e, state);
}

void EntityRenderer::DrawEllipticArc(const CEntity* e, int state)
{
    DrawKindFigure(e, state);
}

namespace {

// A device value truncated as the mapping truncates it, and how far the
// value lies from the nearest whole number: a value nearer to it than that
// truncates alike (0 for one past the mapping's limit, or not a number).
struct DeviceValue {
    int whole;
    double room;
};

[[gnu::always_inline]] inline DeviceValue SplitDevice(double v)
{
    if (!(std::fabs(v) < ViewMapping::DeviceLimit))
        return {ViewMapping::TruncDevice(v), 0.0};
    const int whole = static_cast<int>(v);
    const double g = std::fabs(v - whole);
    return {whole, std::min(g, 1 - g)};
}

} // namespace

bool EntityRenderer::EllipsePixels(const FigureEllipse& f, bool dropRepeats, std::vector<platform::Point>& out) const
{
    const FigureEllipse::Tilt tilt = f.TiltOf();
    // A sample's device values (before they are truncated) as XToDevice and
    // YToDevice work them out from the point At gives.
    const auto plain = [&](double c, double s, double& vx, double& vy) {
        const GeoPoint p = f.At(c, s, tilt);
        vx = mapZoom * p.x / mapScale + 0.5;
        vy = mapZoom * p.y / mapScale + 0.5;
    };
    // The same as a sum of three terms each: within `rounding` of them.
    const double k = mapZoom / mapScale;
    const double x0 = k * f.centre.x + 0.5, xc = k * f.a * tilt.cos, xs = -k * f.b * tilt.sin;
    const double y0 = k * f.centre.y + 0.5, yc = k * f.a * tilt.sin, ys = k * f.b * tilt.cos;

    // Bounds in device pixels: how far the rounding of a point and of the
    // mapping may carry a device value off its real value, and how far a
    // sample can move along the outline from one step to the next.
    const double pixelsPerUnit = std::fabs(k);
    const double reach = std::fabs(f.a) + std::fabs(f.b);
    const double extent = std::max(std::fabs(f.centre.x), std::fabs(f.centre.y)) + reach;
    const double rounding = (pixelsPerUnit * extent + 1) * 1e-14;
    const double stride = pixelsPerUnit * reach * EllipseSampleStep * (1 + 1e-9);
    // Sums of finite terms: else every sample is worked out the plain way.
    const bool sums = std::isfinite(x0 + xc + xs + y0 + yc + ys) && std::isfinite(rounding) && rounding < 0.01;
    // Samples sure to land on the pixel of the one before need not be
    // worked out at all, where a step moves less than half a pixel.
    const bool skips = dropRepeats && stride < 0.5;
    const double perStride = (1 - 1e-9) / stride;

    // Adds the sample at (vx, vy), worked out within `slack`; gives how
    // many samples after it are sure to land on its pixel.
    out.clear();
    const auto add = [&](DeviceValue x, DeviceValue y, double slack) -> std::size_t {
        const platform::Point p{x.whole - scrollX, clientH + scrollY - y.whole};
        if (!dropRepeats || out.empty() || !(p == out.back()))
            out.push_back(p);
        if (!skips)
            return 0;
        const double room = std::min(x.room, y.room) - 2 * rounding - slack;
        return room > stride ? static_cast<std::size_t>(room * perStride) : 0;
    };
    // Whether a device value worked out within `slack` of the plain one
    // may truncate otherwise (past the mapping's limit both truncate to the
    // limit).
    const auto unsure = [](DeviceValue d, double v, double slack) {
        return d.room <= slack && std::fabs(v) < ViewMapping::DeviceLimit + 1;
    };
    std::size_t samples = 0;

    if (f.whole) {
        const EllipseTurn& turn = WholeEllipseTurn();
        samples = turn.count;
        const double slack = 2 * rounding;
        for (std::size_t i = 0; i < turn.count; ++i) {
            const double c = turn.cos[i], s = turn.sin[i];
            double vx = x0 + xc * c + xs * s, vy = y0 + yc * c + ys * s;
            DeviceValue dx = SplitDevice(vx), dy = SplitDevice(vy);
            const bool summed = sums && !unsure(dx, vx, slack) && !unsure(dy, vy, slack);
            if (!summed) {
                plain(c, s, vx, vy);
                dx = SplitDevice(vx);
                dy = SplitDevice(vy);
            }
            i += add(dx, dy, summed ? slack : 0);
        }
    } else {
        const double tS = f.Parameter(f.startDeg);
        double tE = f.Parameter(f.endDeg);
        if (!std::isfinite(tS) || !std::isfinite(tE))
            return false;
        if (tE < tS)
            tE += 2 * Pi;
        // The next sample's cosine and sine come from turning the last
        // one's on by the steps to it (by the whole ellipse's sample that
        // many steps from 0); over at most a turn of steps from a sample
        // worked out in full they stay within 1e-12 of the real ones. A
        // value that near a whole number is worked out in full.
        const double slack = pixelsPerUnit * reach * 1e-11 + 2 * rounding;
        const bool turns = sums && std::isfinite(slack) && slack < 0.25;
        const EllipseTurn& by = WholeEllipseTurn();
        double c = 0, s = 0;
        bool turnedOn = false;  // c, s are turned on from a sample before
        std::size_t skip = 0;
        for (double t = tS; t <= tE; t += EllipseSampleStep) {
            ++samples;
            if (skip > 0) {
                --skip;
                continue;
            }
            bool summed = turnedOn && turns;
            double vx = 0, vy = 0;
            DeviceValue dx{}, dy{};
            if (summed) {
                vx = x0 + xc * c + xs * s;
                vy = y0 + yc * c + ys * s;
                dx = SplitDevice(vx);
                dy = SplitDevice(vy);
                summed = !unsure(dx, vx, slack) && !unsure(dy, vy, slack);
            }
            if (!summed) {
                c = std::cos(t);
                s = std::sin(t);
                plain(c, s, vx, vy);
                dx = SplitDevice(vx);
                dy = SplitDevice(vy);
            }
            skip = add(dx, dy, summed ? slack : 0);
            const std::size_t steps = skip + 1;
            turnedOn = steps < by.count;
            if (turnedOn) {
                const double next = c * by.cos[steps] - s * by.sin[steps];
                s = s * by.cos[steps] + c * by.sin[steps];
                c = next;
            }
        }
    }
    // Everything on one pixel: still a line from it to itself, as every
    // sample after the first drew.
    if (dropRepeats && out.size() == 1 && samples > 1)
        out.push_back(out.front());
    return true;
}

void EntityRenderer::Ellipse(const FigureEllipse& f)
{
    const Look look = LookOf(current, currentState);
    if (EllipsePixels(f, !look.printing, ellipsePixels))
        DrawEllipseSamples(look, ellipsePixels);
}
