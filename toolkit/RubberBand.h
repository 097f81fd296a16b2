#pragma once
// A figure a tool shows with the not-XOR mix: lines, crosses, rectangles,
// circles, ellipses, arcs, polylines and whole entities, in one pen. It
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

#include "model/Entity.h"
#include "platform/Dc.h"
#include "view/ViewMapping.h"

#include <QPointer>
#include <QWidget>

#include <concepts>
#include <functional>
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
    // One piece of a figure. Line: a to b. Cross: about a. Rectangle: the
    // box a-b as a closed polyline. Ellipse: the box
    // a (left, top) to b (right, bottom). Arc: the box a-b, from the ray
    // through c to the ray through d, counter-clockwise on screen.
    // CircleCentre: about a through b. CircleDiameter: on the diameter a-b.
    // Polyline: points. Entity: the entity as the view draws it.
    // FilledPolygon: points, filled in the figure's colour. Disc: the box
    // a-b, filled. Traced: the polyline `trace` works out for the view's
    // mapping (a curve sampled in pixels).
    struct Piece {
        enum class Kind {
            Line, Cross, Rectangle, Ellipse, Arc, CircleCentre, CircleDiameter, Polyline, Entity, FilledPolygon, Disc,
            Traced
        };
        Kind kind = Kind::Line;
        FigurePoint a{}, b{}, c{}, d{};
        std::vector<FigurePoint> points;
        std::function<std::vector<platform::Point>(const COrvikCadView&)> trace;
        CEntity entity;  // unlinked copy
        // The piece's own pen; width 0 takes the figure's.
        platform::PenStyle penStyle = platform::PenStyle::Solid;
        int penWidth = 0;
        // The piece in view points, for the mapping the figure was last
        // laid out for.
        platform::Point pa{}, pb{}, pc{}, pd{};
        std::vector<platform::Point> pixels;
    };
    // Works out the polyline of a Traced piece for a view.
    using Tracer = std::function<std::vector<platform::Point>(const COrvikCadView&)>;

    // The pieces of the next Show.
    void Clear()
    {
        pieces_.clear();
        piecePen_ = {platform::PenStyle::Solid, 0};
    }
    // The pen of the pieces added from now on (width in pixels; 0 goes back
    // to the figure's pen).
    void SetPiecePen(platform::PenStyle style, int width) { piecePen_ = {style, width}; }
    void AddFilledPolygon(std::vector<FigurePoint> points);
    // View points (a braced list of pairs goes to the overload above).
    template <typename P>
        requires std::same_as<P, platform::Point>
    void AddFilledPolygon(const std::vector<P>& points)
    {
        AddFilledPolygon(std::vector<FigurePoint>(points.begin(), points.end()));
    }
    void AddDisc(FigurePoint topLeft, FigurePoint bottomRight);
    void AddLine(FigurePoint a, FigurePoint b);
    // A cross about the point, nine pixels each way.
    void AddCross(FigurePoint at);
    // A rectangle: the closed polyline through its four corners, which the
    // two given fix on screen (in the view's axes).
    void AddRectangle(FigurePoint topLeft, FigurePoint bottomRight);
    void AddEllipse(FigurePoint topLeft, FigurePoint bottomRight);
    void AddArc(FigurePoint topLeft, FigurePoint bottomRight, FigurePoint start, FigurePoint end);
    void AddCircle(FigurePoint centre, FigurePoint through);
    void AddDiameterCircle(FigurePoint a, FigurePoint b);
    void AddPolyline(std::vector<FigurePoint> points);
    template <typename P>
        requires std::same_as<P, platform::Point>
    void AddPolyline(const std::vector<P>& points)
    {
        AddPolyline(std::vector<FigurePoint>(points.begin(), points.end()));
    }
    // A polyline the tracer works out for the view's mapping whenever the
    // figure is laid out: it captures drawing values, never pixels.
    void AddTraced(Tracer tracer);
    void AddEntity(const CEntity& entity);
    bool HasPieces() const { return !pieces_.empty(); }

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
    void Push(Piece piece);
    // Gives every point given as a view point of view its drawing point.
    static void TakeViewPoints(const COrvikCadView& view, std::vector<Piece>& pieces);
    // Lays the pieces out in view points for the view's mapping.
    static void LayOut(const COrvikCadView& view, std::vector<Piece>& pieces, const ViewMapping& given,
                       const ViewMapping& now);
    void DrawOn(COrvikCadView* view, platform::Dc& dc) const;
    void DrawPieces(COrvikCadView* view, platform::Dc& dc, const std::vector<Piece>& pieces,
                    platform::COLORREF colour, platform::PenStyle style, platform::Rop2 rop) const;

    std::vector<Piece> pieces_;  // pieces being built
    // The pieces on screen, laid out again whenever the view's mapping has
    // changed since they were last drawn.
    mutable std::vector<Piece> drawn_;
    ViewMapping givenAt_{};            // the mapping its view points were given in
    mutable ViewMapping laidOutAt_{};  // the mapping drawn_ is laid out for
    std::pair<platform::PenStyle, int> piecePen_{platform::PenStyle::Solid, 0};
    bool shown_ = false;
    platform::COLORREF colour_ = 0;
    platform::PenStyle style_ = platform::PenStyle::Solid;
    QPointer<QWidget> view_;
};
