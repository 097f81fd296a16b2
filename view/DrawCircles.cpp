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

// How far a device value lies from the nearest whole number: a value nearer
// to it than this truncates alike. 0 for one too large to tell, or not a
// number.
double RoomInPixel(double v)
{
    if (!(std::fabs(v) < ViewMapping::DeviceLimit))
        return 0;
    const double g = std::fabs(v - static_cast<double>(static_cast<long long>(v)));
    return std::min(g, 1 - g);
}

} // namespace

bool EntityRenderer::EllipsePixels(const FigureEllipse& f, bool dropRepeats, std::vector<platform::Point>& out) const
{
    out.clear();
    const FigureEllipse::Tilt tilt = f.TiltOf();
    // The device value of a model coordinate before it is truncated, as
    // XToDevice and YToDevice work it out.
    const auto device = [this](double v) { return mapZoom * v / mapScale + 0.5; };
    const auto pixel = [this](double vx, double vy) {
        return platform::Point{ViewMapping::TruncDevice(vx) - scrollX, clientH + scrollY - ViewMapping::TruncDevice(vy)};
    };
    const auto add = [&](platform::Point p) {
        if (!dropRepeats || out.empty() || p != out.back())
            out.push_back(p);
    };

    // Bounds in device pixels: how far the rounding of a point and of the
    // mapping may carry a device value off its real value, and how far a
    // sample can move along the outline from one step to the next.
    const double pixelsPerUnit = std::fabs(mapZoom / mapScale);
    const double reach = std::fabs(f.a) + std::fabs(f.b);
    const double extent = std::max(std::fabs(f.centre.x), std::fabs(f.centre.y)) + reach;
    const double rounding = (pixelsPerUnit * extent + 1) * 1e-14;
    const double stride = pixelsPerUnit * reach * EllipseSampleStep * (1 + 1e-9);
    // How many samples after one at (vx, vy), worked out within `slack`,
    // are sure to land on its pixel: those need not be worked out at all.
    const auto samePixelAfter = [&](double vx, double vy, double slack) -> std::size_t {
        if (!dropRepeats)
            return 0;
        const double room = std::min(RoomInPixel(vx), RoomInPixel(vy)) - 2 * rounding - slack;
        if (!(room > 0))
            return 0;
        const double n = room / stride;
        return n < 1e6 ? static_cast<std::size_t>(n) : 1000000;
    };
    std::size_t samples = 0;

    if (f.whole) {
        const EllipseTurn& turn = WholeEllipseTurn();
        samples = turn.count;
        for (std::size_t k = 0; k < turn.count;) {
            const GeoPoint p = f.At(turn.cos[k], turn.sin[k], tilt);
            const double vx = device(p.x), vy = device(p.y);
            add(pixel(vx, vy));
            k += 1 + samePixelAfter(vx, vy, 0);
        }
    } else {
        const double tS = f.Parameter(f.startDeg);
        double tE = f.Parameter(f.endDeg);
        if (!std::isfinite(tS) || !std::isfinite(tE))
            return false;
        if (tE < tS)
            tE += 2 * Pi;
        // The next sample's cosine and sine come from turning the last
        // one's on by the step; over at most a turn of steps from a sample
        // worked out in full they stay within 1e-12 of the real ones. A
        // device value that near a whole number is worked out in full.
        const double turned = pixelsPerUnit * reach * 1e-11 + 2 * rounding;
        const bool turns = std::isfinite(turned) && turned < 0.25;
        const double stepCos = std::cos(EllipseSampleStep), stepSin = std::sin(EllipseSampleStep);
        double c = 0, s = 0;
        bool turnedOn = false;  // c, s are turned on from the sample before
        std::size_t skip = 0;
        for (double t = tS; t <= tE; t += EllipseSampleStep) {
            ++samples;
            if (skip > 0) {
                --skip;
                turnedOn = false;
                continue;
            }
            bool whole = !turnedOn || !turns;
            if (whole) {
                c = std::cos(t);
                s = std::sin(t);
            }
            GeoPoint p = f.At(c, s, tilt);
            double vx = device(p.x), vy = device(p.y);
            // Past the mapping's limit both truncate to the limit.
            const auto near = [&](double v) {
                return std::fabs(v) < ViewMapping::DeviceLimit + 1 && RoomInPixel(v) <= turned;
            };
            if (!whole && (near(vx) || near(vy))) {
                whole = true;
                c = std::cos(t);
                s = std::sin(t);
                p = f.At(c, s, tilt);
                vx = device(p.x);
                vy = device(p.y);
            }
            add(pixel(vx, vy));
            skip = samePixelAfter(vx, vy, whole ? 0 : turned);
            turnedOn = skip == 0;
            if (turnedOn) {
                const double next = c * stepCos - s * stepSin;
                s = s * stepCos + c * stepSin;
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
