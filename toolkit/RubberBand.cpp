#include "toolkit/RubberBand.h"

#include "view/OrvikCadView.h"
#include "view/ViewCircles.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

COrvikCadView* ViewOf(const QPointer<QWidget>& view)
{
    return static_cast<COrvikCadView*>(view.data());
}

// Cuts the segment a-b to the box; false when nothing of it is inside.
bool ClipSegment(double& ax, double& ay, double& bx, double& by, double x0, double y0, double x1, double y1)
{
    double t0 = 0.0, t1 = 1.0;
    const double dx = bx - ax, dy = by - ay;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {ax - x0, x1 - ax, ay - y0, y1 - ay};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0.0) {
            if (q[i] < 0.0)
                return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0.0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        if (t0 > t1)
            return false;
    }
    const double sx = ax, sy = ay;
    ax = sx + t0 * dx;
    ay = sy + t0 * dy;
    bx = sx + t1 * dx;
    by = sy + t1 * dy;
    return true;
}

// The pieces of a polyline (view points) near the visible part of the view:
// a figure reaching far beyond it is drawn only where it can be seen, so
// that a line to a far clamped point costs no more than one across the view.
// The box depends on the view alone, so a figure drawn again for the same
// view and scroll position gives the same pixels.
std::vector<std::vector<platform::Point>> VisibleRuns(const COrvikCadView* view,
                                                      const std::vector<platform::Point>& points)
{
    constexpr double Margin = 1024.0;
    const double x0 = view->FrameScrollX() - Margin, y0 = view->FrameScrollY() - Margin;
    const double x1 = view->FrameScrollX() + view->width() + Margin;
    const double y1 = view->FrameScrollY() + view->height() + Margin;
    auto inside = [&](platform::Point p) { return p.x >= x0 && p.x <= x1 && p.y >= y0 && p.y <= y1; };
    std::vector<std::vector<platform::Point>> runs;
    if (points.size() < 2)
        return runs;
    std::vector<platform::Point> run;
    auto flush = [&] {
        if (run.size() >= 2)
            runs.push_back(std::move(run));
        run.clear();
    };
    for (std::size_t i = 1; i < points.size(); ++i) {
        const platform::Point a = points[i - 1], b = points[i];
        if (inside(a) && inside(b)) {
            if (run.empty())
                run.push_back(a);
            run.push_back(b);
            continue;
        }
        double ax = a.x, ay = a.y, bx = b.x, by = b.y;
        if (!ClipSegment(ax, ay, bx, by, x0, y0, x1, y1)) {
            flush();
            continue;
        }
        const platform::Point ca{static_cast<int>(std::lround(ax)), static_cast<int>(std::lround(ay))};
        const platform::Point cb{static_cast<int>(std::lround(bx)), static_cast<int>(std::lround(by))};
        if (!inside(a) || run.empty()) {
            flush();
            run.push_back(ca);
        }
        run.push_back(cb);
        if (!inside(b))
            flush();
    }
    flush();
    return runs;
}

} // namespace

void RubberBand::Push(Piece piece)
{
    piece.penStyle = piecePen_.first;
    piece.penWidth = piecePen_.second;
    pieces_.push_back(std::move(piece));
}

void RubberBand::AddFilledPolygon(std::vector<FigurePoint> points)
{
    Piece p;
    p.kind = Piece::Kind::FilledPolygon;
    p.points = std::move(points);
    Push(std::move(p));
}

void RubberBand::AddDisc(FigurePoint topLeft, FigurePoint bottomRight)
{
    Piece p;
    p.kind = Piece::Kind::Disc;
    p.a = topLeft;
    p.b = bottomRight;
    Push(std::move(p));
}

void RubberBand::AddLine(FigurePoint a, FigurePoint b)
{
    Piece p;
    p.kind = Piece::Kind::Line;
    p.a = a;
    p.b = b;
    Push(std::move(p));
}

void RubberBand::AddCross(FigurePoint at)
{
    Piece p;
    p.kind = Piece::Kind::Cross;
    p.a = at;
    Push(std::move(p));
}

void RubberBand::AddRectangle(FigurePoint topLeft, FigurePoint bottomRight)
{
    Piece p;
    p.kind = Piece::Kind::Rectangle;
    p.a = topLeft;
    p.b = bottomRight;
    Push(std::move(p));
}

void RubberBand::AddEllipse(FigurePoint topLeft, FigurePoint bottomRight)
{
    Piece p;
    p.kind = Piece::Kind::Ellipse;
    p.a = topLeft;
    p.b = bottomRight;
    Push(std::move(p));
}

void RubberBand::AddArc(FigurePoint topLeft, FigurePoint bottomRight, FigurePoint start, FigurePoint end)
{
    Piece p;
    p.kind = Piece::Kind::Arc;
    p.a = topLeft;
    p.b = bottomRight;
    p.c = start;
    p.d = end;
    Push(std::move(p));
}

void RubberBand::AddCircle(FigurePoint centre, FigurePoint through)
{
    Piece p;
    p.kind = Piece::Kind::CircleCentre;
    p.a = centre;
    p.b = through;
    Push(std::move(p));
}

void RubberBand::AddDiameterCircle(FigurePoint a, FigurePoint b)
{
    Piece p;
    p.kind = Piece::Kind::CircleDiameter;
    p.a = a;
    p.b = b;
    Push(std::move(p));
}

void RubberBand::AddPolyline(std::vector<FigurePoint> points)
{
    Piece p;
    p.kind = Piece::Kind::Polyline;
    p.points = std::move(points);
    Push(std::move(p));
}

void RubberBand::AddTraced(Tracer tracer)
{
    Piece p;
    p.kind = Piece::Kind::Traced;
    p.trace = std::move(tracer);
    Push(std::move(p));
}

void RubberBand::AddEntity(const CEntity& entity)
{
    Piece p;
    p.kind = Piece::Kind::Entity;
    p.entity = entity;
    p.entity.previous = p.entity.next = p.entity.owner = nullptr;
    Push(std::move(p));
}

// ---- laying a figure out for a mapping ----

namespace {

template <typename F>
void ForEachPoint(RubberBand::Piece& piece, F&& f)
{
    f(piece.a);
    f(piece.b);
    f(piece.c);
    f(piece.d);
    for (FigurePoint& p : piece.points)
        f(p);
}

// Where a figure point lies on the view under `now`. A view point given
// under `given` keeps its pixel while only the scroll has changed (the
// mapping's rounding is not symmetric about zero, so a trip through the
// model could move it by one); otherwise the drawing point is mapped.
platform::Point PlaceUnshifted(const FigurePoint& p, const ViewMapping& given, const ViewMapping& now)
{
    if (p.fromView && given.MappingZoom() == now.MappingZoom() && given.MappingScale() == now.MappingScale()) {
        const int64_t x = int64_t{p.view.x} + given.scrollX - now.scrollX;
        const int64_t y = int64_t{p.view.y} + (int64_t{now.clientH} + now.scrollY) - (int64_t{given.clientH} + given.scrollY);
        const auto limit = static_cast<int64_t>(ViewMapping::DeviceLimit);
        return {static_cast<int>(std::clamp(x, -limit, limit)), static_cast<int>(std::clamp(y, -limit, limit))};
    }
    return now.ToPixel(p.x, p.y);
}

platform::Point Place(const FigurePoint& p, const ViewMapping& given, const ViewMapping& now)
{
    const platform::Point at = PlaceUnshifted(p, given, now);
    return {at.x + p.shift.x, at.y + p.shift.y};
}

} // namespace

void RubberBand::TakeViewPoints(const COrvikCadView& view, std::vector<Piece>& pieces)
{
    for (Piece& piece : pieces)
        ForEachPoint(piece, [&view](FigurePoint& p) {
            if (p.fromView) {
                p.x = view.XToModel(p.view.x);
                p.y = view.YToModel(p.view.y);
            }
        });
}

void RubberBand::LayOut(const COrvikCadView& view, std::vector<Piece>& pieces, const ViewMapping& given,
                        const ViewMapping& now)
{
    for (Piece& piece : pieces) {
        piece.pa = Place(piece.a, given, now);
        piece.pb = Place(piece.b, given, now);
        piece.pc = Place(piece.c, given, now);
        piece.pd = Place(piece.d, given, now);
        piece.pixels.clear();
        switch (piece.kind) {
        case Piece::Kind::Rectangle: {
            const platform::Point a = piece.pa, b = piece.pb;
            piece.pixels = {a, {b.x, a.y}, b, {a.x, b.y}, a};
            break;
        }
        case Piece::Kind::Traced:
            if (piece.trace)
                piece.pixels = piece.trace(view);
            break;
        default:
            piece.pixels.reserve(piece.points.size());
            for (const FigurePoint& p : piece.points)
                piece.pixels.push_back(Place(p, given, now));
            break;
        }
    }
}

void RubberBand::DrawOn(COrvikCadView* view, platform::Dc& dc) const
{
    if (!(view->Mapping() == laidOutAt_)) {
        laidOutAt_ = view->Mapping();
        LayOut(*view, drawn_, givenAt_, laidOutAt_);
    }
    DrawPieces(view, dc, drawn_, colour_, style_, platform::Rop2::NotXorPen);
}

void RubberBand::Paint(COrvikCadView* view, platform::COLORREF colour, platform::Rop2 rop)
{
    if (!view || pieces_.empty())
        return;
    TakeViewPoints(*view, pieces_);
    LayOut(*view, pieces_, view->Mapping(), view->Mapping());
    auto dc = view->GetClientDc();
    DrawPieces(view, *dc, pieces_, colour, platform::PenStyle::Solid, rop);
}

void RubberBand::DrawPieces(COrvikCadView* view, platform::Dc& dc, const std::vector<Piece>& pieces,
                            platform::COLORREF colour, platform::PenStyle style, platform::Rop2 rop) const
{
    const platform::Rop2 keptRop = dc.SetRop2(rop);
    const platform::Pen figurePen = platform::Pen::Make(style, 1, colour);
    const platform::Pen oldPen = dc.SelectPen(figurePen);
    const platform::Brush oldBrush = dc.SelectBrush(platform::Brush::NullBrush());
    const platform::ArcDirection oldDirection = dc.SetArcDirection(platform::ArcDirection::CounterClockwise);
    auto polyline = [&](const std::vector<platform::Point>& points) {
        for (const std::vector<platform::Point>& run : VisibleRuns(view, points))
            dc.Polyline(run);
    };
    int penWidth = 0;
    platform::PenStyle penStyle = style;
    for (const Piece& piece : pieces) {
        if (piece.penWidth != penWidth || (piece.penWidth != 0 && piece.penStyle != penStyle)) {
            penWidth = piece.penWidth;
            penStyle = piece.penStyle;
            dc.SelectPen(penWidth == 0 ? figurePen : platform::Pen::Make(penStyle, penWidth, colour));
        }
        const platform::Point a = piece.pa, b = piece.pb;
        switch (piece.kind) {
        case Piece::Kind::Line:
            polyline({a, b});
            break;
        case Piece::Kind::Cross:
            // The last pixel of a line is not drawn.
            dc.MoveTo(a.x - 4, a.y);
            dc.LineTo(a.x + 5, a.y);
            dc.MoveTo(a.x, a.y - 4);
            dc.LineTo(a.x, a.y + 5);
            break;
        case Piece::Kind::Rectangle:
        case Piece::Kind::Polyline:
        case Piece::Kind::Traced:
            polyline(piece.pixels);
            break;
        case Piece::Kind::Ellipse:
            dc.Ellipse(a.x, a.y, b.x, b.y);
            break;
        case Piece::Kind::Arc: {
            const platform::Point c = piece.pc, d = piece.pd;
            dc.Arc(a.x, a.y, b.x, b.y, c.x, c.y, d.x, d.y);
            break;
        }
        case Piece::Kind::CircleCentre:
            DrawCircleCenterPoint(dc, a.x, a.y, b.x, b.y);
            break;
        case Piece::Kind::CircleDiameter:
            DrawCircleTwoPoints(dc, a.x, a.y, b.x, b.y);
            break;
        case Piece::Kind::Entity:
            view->DrawEntity(dc, const_cast<CEntity*>(&piece.entity), piece.entity.state);
            break;
        case Piece::Kind::FilledPolygon:
        case Piece::Kind::Disc: {
            const platform::Brush kept = dc.SelectBrush(platform::Brush::Solid(colour));
            if (piece.kind == Piece::Kind::Disc) {
                dc.Ellipse(a.x, a.y, b.x, b.y);
            } else if (piece.pixels.size() >= 2) {
                dc.Polygon(piece.pixels);
            }
            dc.SelectBrush(kept);
            break;
        }
        }
    }
    dc.SetArcDirection(oldDirection);
    dc.SelectBrush(oldBrush);
    dc.SelectPen(oldPen);
    dc.SetRop2(keptRop);
}

void RubberBand::Show(COrvikCadView* view, platform::COLORREF colour, platform::PenStyle style)
{
    Erase();
    if (!view)
        return;
    drawn_ = pieces_;
    TakeViewPoints(*view, drawn_);
    givenAt_ = view->Mapping();
    laidOutAt_ = givenAt_;
    LayOut(*view, drawn_, givenAt_, laidOutAt_);
    colour_ = colour;
    style_ = style;
    view_ = view;
    auto dc = view->GetClientDc();
    DrawOn(view, *dc);
    shown_ = true;
}

void RubberBand::Erase()
{
    if (!shown_)
        return;
    shown_ = false;
    if (COrvikCadView* view = ViewOf(view_)) {
        auto dc = view->GetClientDc();
        DrawOn(view, *dc);
    }
    drawn_.clear();
}

bool RubberBand::ShownIn(const COrvikCadView* view) const
{
    return shown_ && view && ViewOf(view_) == view;
}

void RubberBand::Redraw(COrvikCadView* view, platform::Dc& dc) const
{
    if (ShownIn(view))
        DrawOn(view, dc);
}
