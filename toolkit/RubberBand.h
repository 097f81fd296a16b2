#pragma once
// A figure a tool shows with the not-XOR mix: lines, crosses, rectangles,
// circles, ellipses, arcs, polylines and filled shapes, in one pen. It
// remembers what it drew and in which view, so it is erased only while it is
// shown (by drawing it once more), and a repaint of the view can put it back
// (Redraw). Lines and polylines reaching far beyond the view are drawn only
// where they can be seen, so a band to a far point costs no more than one
// across the view and gives the same pixels each time.
//
// A figure lives in the drawing, not on the screen: every point of it is
// held as a drawing point, and it is laid out in pixels for the view's
// mapping as it is when the figure is drawn. A scroll or a zoom between two
// clicks repaints the view whole; the figure then comes back where its
// drawing points now lie, with nothing for the tool to do. A point given as
// a view point (the pointer) stands for the drawing point under it when the
// figure is shown.
//
// A figure may be shown displaced in the drawing: a drag outline of many
// thousand pieces is built once and shown at each new displacement, and the
// straight lines of a figure go to the view in one call, so a mouse move
// costs its layout and its pixels, nothing per piece besides.

#include "model/GeometryTypes.h"
#include "platform/Dc.h"
#include "view/ViewMapping.h"

#include <QPointer>
#include <QWidget>

#include <concepts>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

class COrvikCadView;

// A point of a figure: a drawing point, or a view point of the view the
// figure is shown in.
struct FigurePoint {
    FigurePoint() = default;
    // The view point (the pointer, a pixel the tool worked out).
    FigurePoint(platform::Point viewPoint) : view(viewPoint), fromView(true) {}
    FigurePoint(int viewX, int viewY) : FigurePoint(platform::Point{viewX, viewY}) {}
    // A drawing point, in model millimetres.
    static FigurePoint Drawing(double x, double y)
    {
        FigurePoint p;
        p.x = x;
        p.y = y;
        return p;
    }
    // The point a few pixels off this one on screen (a mark of a fixed size
    // about a drawing point).
    FigurePoint Shifted(int dx, int dy) const
    {
        FigurePoint p = *this;
        p.shift.x += dx;
        p.shift.y += dy;
        return p;
    }
    double x = 0.0, y = 0.0;
    platform::Point view{};
    bool fromView = false;
    platform::Point shift{};  // pixels added where the point is laid out
};

class RubberBand {
public:
    // Works out the polyline of a traced piece for a view (a curve sampled
    // in pixels).
    using Tracer = std::function<std::vector<platform::Point>(const COrvikCadView&)>;

    // The pieces of the next Show.
    void Clear();
    // The pen of the pieces added from now on (width in pixels; 0 goes back
    // to the figure's pen).
    void SetPiecePen(platform::PenStyle style, int width) { piecePen_ = {style, width}; }
    // Points, filled in the figure's colour.
    void AddFilledPolygon(std::vector<FigurePoint> points);
    // View points (a braced list of pairs goes to the overload above).
    template <typename P>
        requires std::same_as<P, platform::Point>
    void AddFilledPolygon(const std::vector<P>& points)
    {
        AddFilledPolygon(std::vector<FigurePoint>(points.begin(), points.end()));
    }
    // The ellipse in the box, filled.
    void AddDisc(FigurePoint topLeft, FigurePoint bottomRight);
    void AddLine(FigurePoint a, FigurePoint b);
    // A line through the point across the visible part of the view,
    // horizontal or vertical, wherever the view is scrolled when it is drawn.
    void AddAcross(FigurePoint at, bool horizontal);
    // A cross about the point, nine pixels each way.
    void AddCross(FigurePoint at);
    // A rectangle: the closed polyline through its four corners, which the
    // two given fix on screen (in the view's axes).
    void AddRectangle(FigurePoint topLeft, FigurePoint bottomRight);
    // The ellipse in the box a (left, top) to b (right, bottom).
    void AddEllipse(FigurePoint topLeft, FigurePoint bottomRight);
    // On the ellipse in the box, from the ray through start to the ray
    // through end, counter-clockwise on screen.
    void AddArc(FigurePoint topLeft, FigurePoint bottomRight, FigurePoint start, FigurePoint end);
    // About the centre through the point.
    void AddCircle(FigurePoint centre, FigurePoint through);
    // On the diameter a-b.
    void AddDiameterCircle(FigurePoint a, FigurePoint b);
    void AddPolyline(std::vector<FigurePoint> points);
    template <typename P>
        requires std::same_as<P, platform::Point>
    void AddPolyline(const std::vector<P>& points)
    {
        AddPolyline(std::vector<FigurePoint>(points.begin(), points.end()));
    }
    // A polyline the tracer works out for the view's mapping whenever the
    // figure is laid out: it captures drawing values, never pixels, and
    // stays where it is whatever the figure's displacement.
    void AddTraced(Tracer tracer);
    bool HasPieces() const { return !built_->pieces.empty(); }

    // The displacement in the drawing at which Show and Paint lay the
    // figure out: every point of it moved by (dx, dy) model millimetres. A
    // figure built once follows a drag by being shown at each new
    // displacement, without being built again. Clear brings it back to 0.
    void SetDisplacement(double dx, double dy) { displacement_ = {dx, dy}; }

    // Erases the figure shown, then draws the pieces added in view.
    void Show(COrvikCadView* view, platform::COLORREF colour, platform::PenStyle style = platform::PenStyle::Solid);
    // The figure of one piece in place of the one shown.
    void ShowLine(COrvikCadView* view, platform::COLORREF colour, FigurePoint a, FigurePoint b)
    {
        Clear();
        AddLine(a, b);
        Show(view, colour);
    }
    void ShowCross(COrvikCadView* view, platform::COLORREF colour, FigurePoint at)
    {
        Clear();
        AddCross(at);
        Show(view, colour);
    }
    // Draws the pieces added once in view with the given mix, without
    // keeping them: nothing erases or redraws this drawing but a repaint.
    void Paint(COrvikCadView* view, platform::COLORREF colour, platform::Rop2 rop);
    // Erases the figure when it is shown; the pieces stay for the next Show.
    void Erase();
    bool Shown() const { return shown_; }
    // True while the figure is shown in view.
    bool ShownIn(const COrvikCadView* view) const;
    // Draws the figure once more on dc when it is shown in view, where its
    // drawing points lie now.
    void Redraw(COrvikCadView* view, platform::Dc& dc) const;

private:
    // One piece of a figure: its kind, its pen and where its points lie in
    // the figure's point list (a traced piece: its tracer's index instead).
    struct Piece {
        enum class Kind : uint8_t {
            Line, Across, Cross, Rectangle, Ellipse, Arc, CircleCentre, CircleDiameter, Polyline, FilledPolygon,
            Disc, Traced
        };
        Kind kind = Kind::Line;
        bool horizontal = false;  // of a line across the view
        // The piece's own pen; width 0 takes the figure's.
        platform::PenStyle penStyle = platform::PenStyle::Solid;
        int penWidth = 0;
        uint32_t first = 0, count = 0;
    };
    // The pieces as they are built, with their points in one list. The
    // figure on screen shares them with the one being built until either
    // changes, so a Show copies nothing.
    struct Pieces {
        std::vector<Piece> pieces;
        std::vector<FigurePoint> points;
        std::vector<Tracer> tracers;
        bool viewPoints = false;  // some point is given as a view point
    };
    // A figure in view points: piece i holds pixels[ends[i - 1] .. ends[i]).
    struct Layout {
        std::vector<platform::Point> pixels;
        std::vector<uint32_t> ends;
    };

    // The pieces being built, for a change.
    Pieces& Building();
    void Push(Piece::Kind kind, std::initializer_list<FigurePoint> points, bool horizontal = false);
    void PushList(Piece::Kind kind, const std::vector<FigurePoint>& points);
    void PushPoints(Piece::Kind kind, const FigurePoint* begin, const FigurePoint* end, bool horizontal);
    // Gives every point given as a view point of view its drawing point.
    static void TakeViewPoints(const COrvikCadView& view, Pieces& pieces);
    // Lays the pieces out in view points for the view's mapping `now`,
    // displaced by `by`; view points were given under `given`.
    static void LayOut(const COrvikCadView& view, const Pieces& pieces, const ViewMapping& given,
                       const ViewMapping& now, GeoPoint by, Layout& out);
    void DrawOn(COrvikCadView* view, platform::Dc& dc) const;
    static void DrawPieces(COrvikCadView* view, platform::Dc& dc, const Pieces& pieces, const Layout& layout,
                           platform::COLORREF colour, platform::PenStyle style, platform::Rop2 rop);

    std::shared_ptr<Pieces> built_ = std::make_shared<Pieces>();
    GeoPoint displacement_{};
    std::pair<platform::PenStyle, int> piecePen_{platform::PenStyle::Solid, 0};
    // The figure on screen, laid out again whenever the view's mapping has
    // changed since it was last drawn.
    std::shared_ptr<const Pieces> drawn_;
    GeoPoint drawnAt_{};               // its displacement
    mutable Layout layout_;
    ViewMapping givenAt_{};            // the mapping its view points were given in
    mutable ViewMapping laidOutAt_{};  // the mapping layout_ is for
    bool shown_ = false;
    platform::COLORREF colour_ = 0;
    platform::PenStyle style_ = platform::PenStyle::Solid;
    QPointer<QWidget> view_;
};
