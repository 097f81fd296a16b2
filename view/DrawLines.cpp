// EntityRenderer: the drawers of lines, infinite lines and polygons, and the
// segment clipper.

#include "view/EntityRenderer.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

using platform::PenStyle;

namespace {

// Whether the segment meets the rectangle (edges included), by clipping its
// parameter range against each side.
bool SegmentMeetsRect(double x1, double y1, double x2, double y2, double xmin, double ymin, double xmax, double ymax)
{
    // Liang–Barsky test: the segment is (x1 + t·dx, y1 + t·dy) for t in [t0, t1]; a side the
    // segment enters (p < 0) raises t0, one it leaves (p > 0) lowers t1, and an empty range means
    // no meeting. For (−2,0)–(2,0) against [−1,1]², the left side gives t0 = −1/−4 = 0.25 and the
    // right gives t1 = 3/4 = 0.75, so they meet.
    double t0 = 0, t1 = 1;
    const double dx = x2 - x1, dy = y2 - y1;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {x1 - xmin, xmax - x1, y1 - ymin, ymax - y1};
    for (int i = 0; i < 4; ++i) {
        // Parallel to this side: wholly outside when q < 0, otherwise this side sets no bound.
        if (p[i] == 0) {
            if (q[i] < 0)
                return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        if (t0 > t1)
            return false;
    }
    return true;
}

double Dist2(double ax, double ay, double bx, double by)
{
    return (ax - bx) * (ax - bx) + (ay - by) * (ay - by);
}

} // namespace

const double EntityRenderer::NearPixels = 16384;

// Returns 1 when the segment misses the rectangle; otherwise returns 0 after moving each end onto
// the nearer end of the chord the line cuts through the rectangle. For (−5,0)–(5,0) against
// [−1,1]², the chord is (−1,0)–(1,0); x1 lies 4 from (−1,0) and 6 from (1,0), so it becomes
// (−1,0), and x2 becomes (1,0).
int SegmentOutsideRectCut(double& x1, double& y1, double& x2, double& y2, double xmin, double ymin, double xmax,
                          double ymax)
{
    if (!SegmentMeetsRect(x1, y1, x2, y2, xmin, ymin, xmax, ymax))
        return 1;

    // Both ends lie outside: the chord of the line through them.
    double cx[2] = {0, 0}, cy[2] = {0, 0};
    int found = 0;
    // A run of 0.005 or less counts as vertical: the left and right sides are not tried and the
    // top and bottom use x1, which keeps the slope from dividing by a near-zero run. Horizontal
    // needs exact equality.
    const bool vertical = std::fabs(x1 - x2) <= 0.005;
    const bool horizontal = y1 == y2;
    for (double x : {xmin, xmax}) {
        if (found == 2 || vertical)
            break;
        const double y = horizontal ? y1 : y1 + (y2 - y1) / (x2 - x1) * (x - x1);
        if (y >= ymin && y <= ymax) {
            cx[found] = x;
            cy[found] = y;
            ++found;
        }
    }
    for (double y : {ymin, ymax}) {
        if (found == 2 || horizontal)
            break;
        const double x = vertical ? x1 : x1 + (y - y1) / ((y2 - y1) / (x2 - x1));
        if (x >= xmin && x <= xmax) {
            cx[found] = x;
            cy[found] = y;
            ++found;
        }
    }
    // No crossing found counts as outside; a single crossing makes both chord ends that one point.
    if (found == 0)
        return 1;
    if (found == 1) {
        cx[1] = cx[0];
        cy[1] = cy[0];
    }
    const double ax = cx[0], ay = cy[0], bx = cx[1], by = cy[1];
    const double a1 = Dist2(x1, y1, ax, ay), b1 = Dist2(x1, y1, bx, by);
    const double a2 = Dist2(x2, y2, ax, ay), b2 = Dist2(x2, y2, bx, by);
    if (b1 > a1) {
        x1 = ax;
        y1 = ay;
    } else if (a1 > b1) {
        x1 = bx;
        y1 = by;
    }
    if (a2 < b2) {
        x2 = ax;
        y2 = ay;
    } else {
        x2 = bx;
        y2 = by;
    }
    return 0;
}

// Points are device pixels. When all of them lie within NearPixels of the origin, they go out as
// one run; otherwise each piece is tested on its own against the ±NearPixels square.
void EntityRenderer::ScreenPolyline(const std::vector<platform::Point>& pts)
{
    if (pts.empty())
        return;
    const bool near = std::all_of(pts.begin(), pts.end(), [](const platform::Point& p) {
        return std::abs(p.x) <= NearPixels && std::abs(p.y) <= NearPixels;
    });
    if (near) {
        dc.MoveTo(pts[0].x, pts[0].y);
        dc.LinesTo(std::span<const platform::Point>(pts).subspan(1));
        return;
    }
    // Far pixels (a deep zoom): each piece is cut to a square around the
    // client first, so that no piece walks millions of pixels off-screen.
    bool open = false;
    for (std::size_t i = 1; i < pts.size(); ++i) {
        double x1 = pts[i - 1].x, y1 = pts[i - 1].y, x2 = pts[i].x, y2 = pts[i].y;
        const bool firstInside = std::abs(x1) <= NearPixels && std::abs(y1) <= NearPixels;
        // A piece that misses the square is skipped and breaks the run, so the next drawn piece
        // starts with a move.
        if (SegmentOutsideRect(x1, y1, x2, y2, -NearPixels, -NearPixels, NearPixels, NearPixels)) {
            open = false;
            continue;
        }
        // Each coordinate is clamped to the square on its own, which bends a piece that crosses a
        // side. open records whether the pen now rests on the true, unclamped end, so the next
        // piece may carry on from it without a move.
        const auto cut = [](double v) { return static_cast<int>(std::clamp(v, -NearPixels, NearPixels)); };
        if (!open || !firstInside)
            dc.MoveTo(cut(x1), cut(y1));
        dc.LineTo(cut(x2), cut(y2));
        open = std::abs(pts[i].x) <= NearPixels && std::abs(pts[i].y) <= NearPixels;
    }
}

// On screen the background mode goes transparent, so the gaps of a styled pen leave what lies
// beneath; printing keeps the DC's mode. Returns the old pen, which the caller must select back.
platform::Pen EntityRenderer::SelectDrawerPen(const platform::Pen& pen)
{
    if (!dc.IsPrinting())
        dc.SetBkMode(platform::BkMode::Transparent);
    return dc.SelectPen(pen);
}

platform::Pen EntityRenderer::SelectScreenPen(const Look& look, PenStyle style)
{
    return SelectDrawerPen(platform::Pen::Make(style, look.width, look.colour));
}

// current and currentState must be set before the figure is walked, since Line and the other
// figure drawers read them instead of taking the entity.
void EntityRenderer::DrawLine(const CEntity* e, int state)
{
    current = e;
    currentState = state;
    if (e->type == EntityType::Line)
        LineFigure(*e, *this);
    else
        DrawFigure(*e, *this);
}

void EntityRenderer::Line(GeoPoint from, GeoPoint to)
{
    const CEntity* e = current;
    double x1 = from.x, y1 = from.y, x2 = to.x, y2 = to.y;
    if (SegmentOutsideRect(x1, y1, x2, y2, visibleX0, visibleY0, visibleX1, visibleY1))
        return;
    const Look look = LookOf(e, currentState);
    const platform::Point a = ToPixel(x1, y1), b = ToPixel(x2, y2);
    const bool grips = LineShowsGrips(e);
    if (running) {
        RunLine(look, a, b);
        // A planned line's grips join the run after it (DrawPlannedLine).
        if (!grips || gripsPlanned)
            return;
        // The run goes out before a grip drawn over it.
        FlushLines();
    } else if (look.printing) {
        PrintedOutline out(*this, dc, look);
        out.Start(a);
        out.LineTo(b);
        out.Finish();
    } else {
        const platform::Pen old = SelectScreenPen(look, look.style);
        dc.MoveTo(a.x, a.y);
        dc.LineTo(b.x, b.y);
        dc.SelectPen(old);
    }
    if (grips) {
        DrawGrip(x1, y1);
        DrawGrip(x2, y2);
        DrawMidpointGrip(e);
    }
}

void EntityRenderer::DrawAxisLine(const CEntity* e, int state)
{
    DrawKindFigure(e, state);
}

// Spans the whole drawing area in device pixels, from 0 to areaW or areaH, so there is no
// visibility test. The screen pen takes look.lineStyle, not look.style.
void EntityRenderer::AxisLine(GeoPoint p, bool horizontal)
{
    platform::Point a, b;
    if (horizontal) {
        const int yd = YToDevice(p.y);
        a = {0, yd};
        b = {areaW, yd};
    } else {
        const int xd = XToDevice(p.x);
        a = {xd, 0};
        b = {xd, areaH};
    }
    const Look look = LookOf(current, currentState);
    if (look.printing) {
        PrintedOutline out(*this, dc, look);
        out.Start(a);
        out.LineTo(b);
        out.Finish();
        return;
    }
    const platform::Pen old = SelectScreenPen(look, look.lineStyle);
    dc.MoveTo(a.x, a.y);
    dc.LineTo(b.x, b.y);
    dc.SelectPen(old);
}

void EntityRenderer::DrawPolyline(const CEntity* e, int state)
{
    DrawKindFigure(e, state);
}

void EntityRenderer::Polyline(std::span<const double> xy, bool freehand)
{
    if (freehand) {
        FreeCurve(xy);
        return;
    }
    const CEntity* e = current;
    const std::size_t n = xy.size() / 2;
    if (n == 0)
        return;
    const Look look = LookOf(e, currentState);
    std::vector<platform::Point> points(n);
    for (std::size_t i = 0; i < n; ++i)
        points[i] = ToPixel(xy[2 * i], xy[2 * i + 1]);
    const int width = look.printing ? PrintedPenWidth(e->style) : 0;
    // Only a printed pen wider than one pixel gets here, since the screen uses width 0. The
    // polyline is stroked as one path with square caps and mitred joins, so the corners close
    // instead of each piece being capped on its own.
    if (width > 1) {
        const platform::Pen oldPen = dc.SelectPen(platform::Pen::Geometric(
            PenStyle::Solid, width, look.colour, platform::PenCap::Square, platform::PenJoin::Miter));
        const platform::Brush oldBrush = dc.SelectBrush(platform::Brush::Solid(look.colour));
        dc.SetBkMode(platform::BkMode::Transparent);
        dc.BeginPath();
        dc.Polyline(points);
        dc.EndPath();
        dc.StrokePath();
        dc.SelectBrush(oldBrush);
        dc.SelectPen(oldPen);
    } else {
        const platform::Pen old = SelectDrawerPen(platform::Pen::Make(look.style, width, look.colour));
        // Thin printed lines go out point by point; the screen goes through ScreenPolyline for its
        // far-pixel clipping.
        if (look.printing) {
            dc.MoveTo(points[0].x, points[0].y);
            for (std::size_t i = 1; i < n; ++i)
                dc.LineTo(points[i].x, points[i].y);
        } else {
            ScreenPolyline(points);
        }
        dc.SelectPen(old);
    }
    if (e->state == EntityState::Selected)
        for (std::size_t i = 0; i + 1 < n; ++i)
            DrawGrip(xy[2 * i], xy[2 * i + 1]);
}
