/*
 * Builds a figure as pieces over one point list, lays it out in pixels for a view's mapping and
 * draws it with a raster mix: not-XOR for a shown figure, so a second identical drawing erases it.
 * The Add methods append to built_ through Building, which copies the pieces only while the shown
 * figure (drawn_) still shares them. Show shares built_ as drawn_, records the displacement and
 * mapping, lays it out and draws. Erase and Redraw draw drawn_ again through DrawOn, which lays it
 * out afresh only when the view's mapping differs from laidOutAt_.
 */
#include "toolkit/RubberBand.h"

#include "view/OrvikCadView.h"
#include "view/ViewCircles.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <utility>

namespace {

// view_ is set only in Show, from a COrvikCadView, so the cast gives that view, or null once the
// widget is gone.
COrvikCadView* ViewOf(const QPointer<QWidget>& view)
{
    return static_cast<COrvikCadView*>(view.data());
}

// Cuts the segment a-b to the box; false when nothing of it is inside.
bool ClipSegment(double& ax, double& ay, double& bx, double& by, double x0, double y0, double x1, double y1)
{
    // Parametric clipping: points are a + t*(b - a) for t in [0, 1], and each box edge i demands
    // p[i]*t <= q[i]. An edge with p < 0 is entered, so it raises t0; one with p > 0 is left, so
    // it lowers t1. For example, a=(-10,0), b=(10,0) in the box x 0..100, y -5..5 gives t0 = 0.5,
    // t1 = 1, so a becomes (0,0).
    double t0 = 0.0, t1 = 1.0;
    const double dx = bx - ax, dy = by - ay;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {ax - x0, x1 - ax, ay - y0, y1 - ay};
    for (int i = 0; i < 4; ++i) {
        // The segment is parallel to this edge: it lies wholly outside when q < 0, and otherwise
        // this edge sets no limit.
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
    // The start is kept because ax and ay are overwritten before b is worked out from it.
    const double sx = ax, sy = ay;
    ax = sx + t0 * dx;
    ay = sy + t0 * dy;
    bx = sx + t1 * dx;
    by = sy + t1 * dy;
    return true;
}

// The part of the view a figure is drawn in: the visible part and a margin
// about it. A figure reaching far beyond it is drawn only where it can be
// seen, so that a line to a far clamped point costs no more than one across
// the view. The box depends on the view alone, so a figure drawn again for
// the same view and scroll position gives the same pixels.
struct DrawBox {
    // The box is in the same frame coordinates as the laid-out pixels, offset by the scroll. Its
    // bounds are inclusive.
    explicit DrawBox(const COrvikCadView* view)
        : x0(view->FrameScrollX() - Margin), y0(view->FrameScrollY() - Margin),
          x1(view->FrameScrollX() + view->width() + Margin), y1(view->FrameScrollY() + view->height() + Margin)
    {
    }
    bool Inside(platform::Point p) const { return p.x >= x0 && p.x <= x1 && p.y >= y0 && p.y <= y1; }
    static constexpr double Margin = 1024.0;
    double x0, y0, x1, y1;
};

// The pieces of a polyline (view points) within the box.
std::vector<std::vector<platform::Point>> VisibleRuns(const DrawBox& box, std::span<const platform::Point> points)
{
    // Fewer than two points make no line. flush keeps only runs of two points or more.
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
        // Both ends inside: the run is extended, taking a only when it opens the run.
        if (box.Inside(a) && box.Inside(b)) {
            if (run.empty())
                run.push_back(a);
            run.push_back(b);
            continue;
        }
        double ax = a.x, ay = a.y, bx = b.x, by = b.y;
        if (!ClipSegment(ax, ay, bx, by, box.x0, box.y0, box.x1, box.y1)) {
            flush();
            continue;
        }
        // The clipped ends are rounded to pixels.
        const platform::Point ca{static_cast<int>(std::lround(ax)), static_cast<int>(std::lround(ay))};
        const platform::Point cb{static_cast<int>(std::lround(bx)), static_cast<int>(std::lround(by))};
        // A segment entering the box starts a new run at its entry point. With the box x 0..2000,
        // the points (0,0), (5000,0), (0,10) give the two runs (0,0)-(2000,0) and
        // (2000,~10)-(0,10).
        if (!box.Inside(a) || run.empty()) {
            flush();
            run.push_back(ca);
        }
        run.push_back(cb);
        // A segment leaving the box ends the run at its exit point.
        if (!box.Inside(b))
            flush();
    }
    flush();
    return runs;
}

// The ends of the line a-b within the box, appended: what VisibleRuns makes
// of the two points.
void AppendVisibleSegment(const DrawBox& box, platform::Point a, platform::Point b, std::vector<platform::Point>& ends)
{
    // Gives either both ends or none, so the list of segments stays in pairs.
    if (box.Inside(a) && box.Inside(b)) {
        ends.push_back(a);
        ends.push_back(b);
        return;
    }
    double ax = a.x, ay = a.y, bx = b.x, by = b.y;
    if (!ClipSegment(ax, ay, bx, by, box.x0, box.y0, box.x1, box.y1))
        return;
    ends.push_back({static_cast<int>(std::lround(ax)), static_cast<int>(std::lround(ay))});
    ends.push_back({static_cast<int>(std::lround(bx)), static_cast<int>(std::lround(by))});
}

} // namespace

// Returns the pieces for a change. It first detaches them from drawn_, because Erase must draw
// exactly what was drawn.
RubberBand::Pieces& RubberBand::Building()
{
    // The figure on screen keeps what it shares.
    if (built_.use_count() > 1)
        built_ = std::make_shared<Pieces>(*built_);
    return *built_;
}

void RubberBand::Clear()
{
    // While the shown figure shares the pieces, a fresh list is started rather than emptying the
    // shared one. Otherwise the pieces are cleared in place, keeping their capacity. Clear also
    // resets the piece pen and the displacement.
    if (built_.use_count() > 1) {
        built_ = std::make_shared<Pieces>();
    } else {
        built_->pieces.clear();
        built_->points.clear();
        built_->tracers.clear();
        built_->viewPoints = false;
    }
    piecePen_ = {platform::PenStyle::Solid, 0};
    displacement_ = {};
}

void RubberBand::Push(Piece::Kind kind, std::initializer_list<FigurePoint> points, bool horizontal)
{
    PushPoints(kind, points.begin(), points.end(), horizontal);
}

void RubberBand::PushList(Piece::Kind kind, const std::vector<FigurePoint>& points)
{
    PushPoints(kind, points.data(), points.data() + points.size(), false);
}

void RubberBand::PushPoints(Piece::Kind kind, const FigurePoint* begin, const FigurePoint* end, bool horizontal)
{
    Pieces& f = Building();
    Piece piece;
    piece.kind = kind;
    piece.horizontal = horizontal;
    piece.penStyle = piecePen_.first;
    piece.penWidth = piecePen_.second;
    // first is the index in the shared point list before the insert, so piece i owns points[first
    // .. first + count).
    piece.first = static_cast<uint32_t>(f.points.size());
    piece.count = static_cast<uint32_t>(end - begin);
    // viewPoints stays true until Clear once any point is a view point.
    for (const FigurePoint* p = begin; p != end; ++p)
        f.viewPoints = f.viewPoints || p->fromView;
    f.points.insert(f.points.end(), begin, end);
    f.pieces.push_back(piece);
}

void RubberBand::AddFilledPolygon(std::vector<FigurePoint> points)
{
    PushList(Piece::Kind::FilledPolygon, points);
}

void RubberBand::AddDisc(FigurePoint topLeft, FigurePoint bottomRight)
{
    Push(Piece::Kind::Disc, {topLeft, bottomRight});
}

void RubberBand::AddLine(FigurePoint a, FigurePoint b)
{
    Push(Piece::Kind::Line, {a, b});
}

void RubberBand::AddAcross(FigurePoint at, bool horizontal)
{
    Push(Piece::Kind::Across, {at}, horizontal);
}

void RubberBand::AddCross(FigurePoint at)
{
    Push(Piece::Kind::Cross, {at});
}

void RubberBand::AddRectangle(FigurePoint topLeft, FigurePoint bottomRight)
{
    Push(Piece::Kind::Rectangle, {topLeft, bottomRight});
}

void RubberBand::AddEllipse(FigurePoint topLeft, FigurePoint bottomRight)
{
    Push(Piece::Kind::Ellipse, {topLeft, bottomRight});
}

void RubberBand::AddArc(FigurePoint topLeft, FigurePoint bottomRight, FigurePoint start, FigurePoint end)
{
    Push(Piece::Kind::Arc, {topLeft, bottomRight, start, end});
}

void RubberBand::AddCircle(FigurePoint centre, FigurePoint through)
{
    Push(Piece::Kind::CircleCentre, {centre, through});
}

void RubberBand::AddDiameterCircle(FigurePoint a, FigurePoint b)
{
    Push(Piece::Kind::CircleDiameter, {a, b});
}

void RubberBand::AddPolyline(std::vector<FigurePoint> points)
{
    PushList(Piece::Kind::Polyline, points);
}

void RubberBand::AddTraced(Tracer tracer)
{
    Pieces& f = Building();
    Piece piece;
    piece.kind = Piece::Kind::Traced;
    piece.penStyle = piecePen_.first;
    piece.penWidth = piecePen_.second;
    // For a traced piece, first indexes tracers and count stays 0.
    piece.first = static_cast<uint32_t>(f.tracers.size());
    f.tracers.push_back(std::move(tracer));
    f.pieces.push_back(piece);
}

// ---- laying a figure out for a mapping ----

namespace {

// Where a figure point lies on the view under `now`, moved by `by` in the
// drawing. A view point given under `given` and not moved keeps its pixel
// while only the scroll has changed (the mapping's rounding is not
// symmetric about zero, so a trip through the model could move it by one);
// otherwise the drawing point is mapped.
platform::Point Place(const FigurePoint& p, const ViewMapping& given, const ViewMapping& now, GeoPoint by)
{
    platform::Point at;
    if (p.fromView && by.x == 0.0 && by.y == 0.0 && given.MappingZoom() == now.MappingZoom() &&
        given.MappingScale() == now.MappingScale()) {
        // The scroll difference moves a kept pixel. Its y follows clientH + scrollY, so a client
        // 100 pixels taller at the same scroll puts the point 100 pixels lower. The arithmetic is
        // 64-bit, then clamped to DeviceLimit.
        const int64_t x = int64_t{p.view.x} + given.scrollX - now.scrollX;
        const int64_t y = int64_t{p.view.y} + (int64_t{now.clientH} + now.scrollY) - (int64_t{given.clientH} + given.scrollY);
        const auto limit = static_cast<int64_t>(ViewMapping::DeviceLimit);
        at = {static_cast<int>(std::clamp(x, -limit, limit)), static_cast<int>(std::clamp(y, -limit, limit))};
    } else {
        at = now.ToPixel(p.x + by.x, p.y + by.y);
    }
    // shift is added on both paths, so a mark keeps its pixel size about its point.
    return {at.x + p.shift.x, at.y + p.shift.y};
}

} // namespace

void RubberBand::TakeViewPoints(const COrvikCadView& view, Pieces& pieces)
{
    // Each view point takes the model point under it for the view's current mapping. It stays
    // flagged fromView, so Place can still keep its pixel.
    for (FigurePoint& p : pieces.points)
        if (p.fromView) {
            p.x = view.XToModel(p.view.x);
            p.y = view.YToModel(p.view.y);
        }
}

void RubberBand::LayOut(const COrvikCadView& view, const Pieces& pieces, const ViewMapping& given,
                        const ViewMapping& now, GeoPoint by, Layout& out)
{
    // ends gets one entry per piece, even for a traced piece with no tracer, whose span is then
    // empty; DrawPieces relies on this to walk pieces and ends together.
    out.pixels.clear();
    out.ends.clear();
    out.pixels.reserve(pieces.points.size());
    out.ends.reserve(pieces.pieces.size());
    for (const Piece& piece : pieces.pieces) {
        const FigurePoint* points = pieces.points.data() + piece.first;
        switch (piece.kind) {
        case Piece::Kind::Rectangle: {
            const platform::Point a = Place(points[0], given, now, by), b = Place(points[1], given, now, by);
            // Five points: the four corners and the first again, closing the polyline.
            out.pixels.insert(out.pixels.end(), {a, {b.x, a.y}, b, {a.x, b.y}, a});
            break;
        }
        case Piece::Kind::Across: {
            const platform::Point at = Place(points[0], given, now, by);
            // Only the point's y (or x) is used. The line spans the visible width (or height) from
            // the current scroll.
            const int left = view.FrameScrollX(), top = view.FrameScrollY();
            if (piece.horizontal)
                out.pixels.insert(out.pixels.end(), {{left, at.y}, {left + view.width(), at.y}});
            else
                out.pixels.insert(out.pixels.end(), {{at.x, top}, {at.x, top + view.height()}});
            break;
        }
        case Piece::Kind::Traced:
            if (const Tracer& trace = pieces.tracers[piece.first]) {
                // The tracer works in the view's own mapping, so the displacement does not move
                // it.
                const std::vector<platform::Point> traced = trace(view);
                out.pixels.insert(out.pixels.end(), traced.begin(), traced.end());
            }
            break;
        default:
            for (uint32_t i = 0; i < piece.count; ++i)
                out.pixels.push_back(Place(points[i], given, now, by));
            break;
        }
        out.ends.push_back(static_cast<uint32_t>(out.pixels.size()));
    }
}

void RubberBand::DrawOn(COrvikCadView* view, platform::Dc& dc) const
{
    // The figure is laid out again only when the mapping has changed. givenAt_ stays the mapping
    // its view points were taken in.
    if (!(view->Mapping() == laidOutAt_)) {
        laidOutAt_ = view->Mapping();
        LayOut(*view, *drawn_, givenAt_, laidOutAt_, drawnAt_, layout_);
    }
    DrawPieces(view, dc, *drawn_, layout_, colour_, style_, platform::Rop2::NotXorPen);
}

void RubberBand::Paint(COrvikCadView* view, platform::COLORREF colour, platform::Rop2 rop)
{
    // An empty figure or a null view draws nothing.
    if (!view || built_->pieces.empty())
        return;
    // Building detaches the pieces from a shown figure here, so drawn_ keeps its old drawing
    // points for its erase.
    if (built_->viewPoints)
        TakeViewPoints(*view, Building());
    Layout layout;
    // Given and now are the same mapping, so each view point keeps its pixel unless displaced.
    LayOut(*view, *built_, view->Mapping(), view->Mapping(), displacement_, layout);
    auto dc = view->GetClientDc();
    DrawPieces(view, *dc, *built_, layout, colour, platform::PenStyle::Solid, rop);
}

void RubberBand::DrawPieces(COrvikCadView* view, platform::Dc& dc, const Pieces& pieces, const Layout& layout,
                            platform::COLORREF colour, platform::PenStyle style, platform::Rop2 rop)
{
    // The device context's mix, pen, brush and arc direction are saved here and restored in
    // reverse order at the end.
    const platform::Rop2 keptRop = dc.SetRop2(rop);
    const platform::Pen figurePen = platform::Pen::Make(style, 1, colour);
    const platform::Pen oldPen = dc.SelectPen(figurePen);
    const platform::Brush oldBrush = dc.SelectBrush(platform::Brush::NullBrush());
    const platform::ArcDirection oldDirection = dc.SetArcDirection(platform::ArcDirection::CounterClockwise);
    const DrawBox box(view);
    // The straight lines waiting for the next call, all in the pen selected.
    std::vector<platform::Point> segments;
    auto drawSegments = [&] {
        if (!segments.empty())
            dc.LineSegments(segments);
        segments.clear();
    };
    auto polyline = [&](std::span<const platform::Point> points) {
        for (const std::vector<platform::Point>& run : VisibleRuns(box, points))
            dc.Polyline(run);
    };
    int penWidth = 0;
    platform::PenStyle penStyle = style;
    uint32_t begin = 0;
    for (std::size_t i = 0; i < pieces.pieces.size(); ++i) {
        const Piece& piece = pieces.pieces[i];
        const uint32_t end = layout.ends[i];
        const std::span<const platform::Point> px(layout.pixels.data() + begin, end - begin);
        begin = end;
        // At width 0 every piece uses figurePen in the figure's style, so a style change alone
        // matters only for wider pens. Pending segments are drawn before the pen changes, because
        // they take the pen selected when they are drawn.
        if (piece.penWidth != penWidth || (piece.penWidth != 0 && piece.penStyle != penStyle)) {
            drawSegments();
            penWidth = piece.penWidth;
            penStyle = piece.penStyle;
            dc.SelectPen(penWidth == 0 ? figurePen : platform::Pen::Make(penStyle, penWidth, colour));
        }
        // Lines and across-lines only gather their clipped ends, so many of them reach the view in
        // one LineSegments call.
        if (piece.kind == Piece::Kind::Line || piece.kind == Piece::Kind::Across) {
            AppendVisibleSegment(box, px[0], px[1], segments);
            continue;
        }
        // Any other piece needs its own call, so the gathered lines go first, keeping the drawing
        // order.
        drawSegments();
        switch (piece.kind) {
        case Piece::Kind::Line:
        case Piece::Kind::Across:
            break;
        case Piece::Kind::Cross: {
            // The last pixel of a line is not drawn.
            const platform::Point a = px[0];
            // With the end pixel skipped, -4 to +5 covers pixels -4 to +4.
            dc.MoveTo(a.x - 4, a.y);
            dc.LineTo(a.x + 5, a.y);
            dc.MoveTo(a.x, a.y - 4);
            dc.LineTo(a.x, a.y + 5);
            break;
        }
        case Piece::Kind::Rectangle:
        case Piece::Kind::Polyline:
        case Piece::Kind::Traced:
            polyline(px);
            break;
        case Piece::Kind::Ellipse:
            dc.Ellipse(px[0].x, px[0].y, px[1].x, px[1].y);
            break;
        case Piece::Kind::Arc:
            dc.Arc(px[0].x, px[0].y, px[1].x, px[1].y, px[2].x, px[2].y, px[3].x, px[3].y);
            break;
        case Piece::Kind::CircleCentre:
            DrawCircleCenterPoint(dc, px[0].x, px[0].y, px[1].x, px[1].y);
            break;
        case Piece::Kind::CircleDiameter:
            DrawCircleTwoPoints(dc, px[0].x, px[0].y, px[1].x, px[1].y);
            break;
        case Piece::Kind::FilledPolygon:
        case Piece::Kind::Disc: {
            // Filled shapes take a solid brush of the figure colour. The null brush comes back
            // after them, so outlines stay unfilled.
            const platform::Brush kept = dc.SelectBrush(platform::Brush::Solid(colour));
            if (piece.kind == Piece::Kind::Disc) {
                dc.Ellipse(px[0].x, px[0].y, px[1].x, px[1].y);
            } else if (px.size() >= 2) {
                dc.Polygon(std::vector<platform::Point>(px.begin(), px.end()));
            }
            dc.SelectBrush(kept);
            break;
        }
        }
    }
    // The last gathered segments are drawn before the pen is restored.
    drawSegments();
    dc.SetArcDirection(oldDirection);
    dc.SelectBrush(oldBrush);
    dc.SelectPen(oldPen);
    dc.SetRop2(keptRop);
}

void RubberBand::Show(COrvikCadView* view, platform::COLORREF colour, platform::PenStyle style)
{
    // The old figure is erased first with its own layout, before drawn_ is replaced.
    Erase();
    if (!view)
        return;
    if (built_->viewPoints)
        TakeViewPoints(*view, Building());
    // drawn_ shares the pieces without a copy. A later change copies them through Building.
    drawn_ = built_;
    drawnAt_ = displacement_;
    givenAt_ = view->Mapping();
    // laidOutAt_ equals the mapping just laid out for, so DrawOn does not lay the figure out a
    // second time.
    laidOutAt_ = givenAt_;
    LayOut(*view, *drawn_, givenAt_, laidOutAt_, drawnAt_, layout_);
    colour_ = colour;
    style_ = style;
    view_ = view;
    auto dc = view->GetClientDc();
    DrawOn(view, *dc);
    // shown_ is set after the drawing, so Erase has something to remove.
    shown_ = true;
}

void RubberBand::Erase()
{
    if (!shown_)
        return;
    // shown_ is cleared first. When the view is gone, the figure is only forgotten, with nothing
    // drawn.
    shown_ = false;
    if (COrvikCadView* view = ViewOf(view_)) {
        auto dc = view->GetClientDc();
        DrawOn(view, *dc);
    }
    // Releasing the share lets the next Building change the pieces without a copy.
    drawn_.reset();
}

bool RubberBand::ShownIn(const COrvikCadView* view) const
{
    return shown_ && view && ViewOf(view_) == view;
}

void RubberBand::Redraw(COrvikCadView* view, platform::Dc& dc) const
{
    // On a repaint the figure is drawn with not-XOR over the fresh paint, so it appears again and
    // a later Erase still removes it.
    if (ShownIn(view))
        DrawOn(view, dc);
}
