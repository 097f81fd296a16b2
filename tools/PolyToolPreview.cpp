// CPolyTool: what follows the mouse. The step-1 rubber bands (the box's
// dotted rectangle, the base line, the radius circle and line), the step-2
// previews (the parallelogram, the turning polygon), the cross at the first
// point and the length and box-size read-outs. Each is drawn with the
// not-XOR mix and remembered as drawn, so it is erased only while shown.

#include "tools/PolyTool.h"

#include "view/OrvikCadView.h"
#include "model/Settings.h"
#include "toolkit/LengthReadout.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double RadToDeg = 180.0 / std::numbers::pi;

bool SamePixel(platform::Point a, platform::Point b)
{
    return a.x == b.x && a.y == b.y;
}

int DigitCount(const std::string& text)
{
    // Counts every character except the decimal point, so "12.50" gives 4; the labels move 8
    // pixels per digit.
    return static_cast<int>(std::count_if(text.begin(), text.end(), [](char c) { return c != '.'; }));
}

} // namespace

void CPolyTool::ShowMoveReadout(COrvikCadView* view, platform::Point mouse, Readout kind, int step)
{
    // With length read-outs off, moving the mouse shows no read-out and leaves readoutKind as it
    // is.
    if (!LengthReadoutEnabled)
        return;
    ShowReadout(view, kind, view->XToModel(mouse.x), view->YToModel(mouse.y));
    // This must come after ShowReadout, whose EraseReadout sets readoutKind back to 0.
    readoutKind = step;
}

void CPolyTool::MoveBoxStep(COrvikCadView* view, platform::Point p)
{
    // The box follows the mouse only between the first and second corner, and not at all once a
    // size was typed.
    if (ShapeSizeGiven || InputPointCount != 1)
        return;
    DrawBoxRubberBand(view, p);
    ShowMoveReadout(view, p, Readout::Box, 1);
}

void CPolyTool::MoveParallelogramStep(COrvikCadView* view, platform::Point p)
{
    if (InputPointCount == 1) {
        DrawBaseLineRubberBand(view, p);
        ShowMoveReadout(view, p, Readout::Length, 1);
    } else if (InputPointCount == 2) {
        DrawParallelogramPreview(view, p);
        ShowMoveReadout(view, p, Readout::Length, 2);
    }
}

void CPolyTool::MovePolygonStep(COrvikCadView* view, platform::Point p)
{
    // With a typed size there is nothing to follow; step 2 shows the turning polygon but no
    // read-out.
    if (ShapeSizeGiven)
        return;
    if (InputPointCount == 1) {
        DrawRadiusRubberBand(view, p);
        ShowMoveReadout(view, p, Readout::Length, 1);
    } else if (InputPointCount == 2) {
        DrawPolygonPreview(view, p);
    }
}

void CPolyTool::RedrawToolFigures(COrvikCadView* view, platform::Dc& dc)
{
    // The repaint drew over the read-out: it is no longer there to erase,
    // and the next move draws a new one.
    if (readout.ShownIn(view)) {
        readout.Forget();
        readoutKind = 0;
    }
    cross_.Redraw(view, dc);
    band_.Redraw(view, dc);
    preview_.Redraw(view, dc);
}

// ---- rubber bands and previews ----

void CPolyTool::DrawBoxRubberBand(COrvikCadView* view, platform::Point mouse)
{
    band_.Clear();
    // From the top left corner round, as on screen: the drawing's y runs
    // upwards.
    double x1 = X[0], y1 = Y[0], x2 = view->XToModel(mouse.x), y2 = view->YToModel(mouse.y);
    // The corners below take (x1, y1) as lower left and (x2, y2) as upper right, so a drag in any
    // direction gives the same rectangle.
    NormalizeWorldRect(x1, y1, x2, y2);
    const FigurePoint topLeft = FigurePoint::Drawing(x1, y2), topRight = FigurePoint::Drawing(x2, y2);
    const FigurePoint bottomRight = FigurePoint::Drawing(x2, y1), bottomLeft = FigurePoint::Drawing(x1, y1);
    band_.AddLine(topLeft, topRight);
    band_.AddLine(topRight, bottomRight);
    band_.AddLine(bottomRight, bottomLeft);
    band_.AddLine(bottomLeft, topLeft);
    band_.Show(view, xorColor, platform::PenStyle::Dot);
    XorPreviewShown = 1;
}

void CPolyTool::DrawBaseLineRubberBand(COrvikCadView* view, platform::Point mouse)
{
    band_.Clear();
    // The line runs from the first point in drawing units to the mouse pixel as it stands.
    band_.AddLine(FigurePoint::Drawing(X[0], Y[0]), mouse);
    band_.Show(view, xorColor);
    XorPreviewShown = 1;
}

void CPolyTool::DrawParallelogramPreview(COrvikCadView* view, platform::Point mouse)
{
    const double mx = view->XToModel(mouse.x), my = view->YToModel(mouse.y);
    // The lines below make p0-p1-q-mouse the outline, so the mouse is the corner next to p0 and q
    // the corner next to p1.
    const GeoPoint q = ParallelogramFourth(mx, my);
    const FigurePoint p0 = FigurePoint::Drawing(X[0], Y[0]);
    const FigurePoint p1 = FigurePoint::Drawing(X[1], Y[1]);
    const FigurePoint pq = FigurePoint::Drawing(q.x, q.y);
    preview_.Clear();
    preview_.AddLine(p0, p1);
    preview_.AddLine(mouse, pq);
    preview_.AddLine(p1, pq);
    preview_.AddLine(p0, mouse);
    preview_.Show(view, xorColor);
    auxPreviewShown = 1;
}

void CPolyTool::DrawRadiusRubberBand(COrvikCadView* view, platform::Point mouse)
{
    const FigurePoint centre = FigurePoint::Drawing(X[0], Y[0]);
    band_.Clear();
    // On the first point's pixel the radius is zero, so only the line is added and no circle.
    if (!SamePixel(mouse, StartPixel(view)))
        band_.AddCircle(centre, mouse);
    band_.AddLine(centre, mouse);
    band_.Show(view, xorColor);
    XorPreviewShown = 1;
}

void CPolyTool::DrawPolygonPreview(COrvikCadView* view, platform::Point mouse)
{
    if (SamePixel(mouse, StartPixel(view))) {
        // No direction while the mouse stands on the centre.
        preview_.Erase();
        auxPreviewShown = 0;
        return;
    }
    directionMoved = 1;
    const double mx = view->XToModel(mouse.x), my = view->YToModel(mouse.y);
    // The angle in degrees from the centre to the mouse: a mouse straight above the centre gives
    // 90.
    const double theta = std::atan2(my - Y[0], mx - X[0]) * RadToDeg;
    // The second point fixes the radius, so the mouse only turns the polygon; points (0,0) and
    // (3,4) give r = 5.
    const double r = std::hypot(X[1] - X[0], Y[1] - Y[0]);
    const std::vector<GeoPoint> v = PolygonVertices(X[0], Y[0], r, theta, vertexCount);
    preview_.Clear();
    preview_.AddLine(FigurePoint::Drawing(X[0], Y[0]), mouse);
    for (std::size_t i = 0; i < v.size(); ++i) {
        const GeoPoint& a = v[i];
        // The modulo closes the outline by joining the last vertex to the first.
        const GeoPoint& b = v[(i + 1) % v.size()];
        preview_.AddLine(FigurePoint::Drawing(a.x, a.y), FigurePoint::Drawing(b.x, b.y));
    }
    preview_.Show(view, xorColor);
    auxPreviewShown = 1;
}

// ---- read-outs ----

void CPolyTool::ShowBoxSizeReadout(COrvikCadView* view, double x, double y)
{
    if (!view)
        return;
    double xmin = X[0], ymin = Y[0], xmax = x, ymax = y;
    NormalizeWorldRect(xmin, ymin, xmax, ymax);
    const double w = xmax - xmin, h = ymax - ymin;
    // A side of 0.05 or less gets no label.
    if (w > 0.05) {
        const std::string text = FormatReadoutLength(w);
        // The width label sits 15 pixels above the top edge, centred by a shift of 8 pixels per
        // digit: "12.5" moves it 24 pixels left.
        int px = view->XToDevice(xmin + w / 2.0) - 8 * DigitCount(text);
        int py = view->YToDevice(ymax) - 15;
        DrawReadoutLabel(view, px, py, text);
    }
    if (h > 0.05) {
        const std::string text = FormatReadoutLength(h);
        // The height label sits at mid-height, left of the left edge by 8 pixels per digit plus
        // 18.
        int px = view->XToDevice(xmin) - (8 * DigitCount(text) + 18);
        int py = view->YToDevice(ymin + h / 2.0);
        DrawReadoutLabel(view, px, py, text);
    }
}

void CPolyTool::DrawReadout(COrvikCadView* view, Readout kind, double x, double y)
{
    switch (kind) {
    case Readout::Box:
        ShowBoxSizeReadout(view, x, y);
        break;
    case Readout::Length:
        ShowLengthReadoutFrom(*this, view, x, y, 0);
        break;
    case Readout::None:
        break;
    }
}

void CPolyTool::ShowReadout(COrvikCadView* view, Readout kind, double x, double y)
{
    // The old read-out goes first, so only one is shown; readoutPos keeps where the new one is
    // for.
    EraseReadout();
    readoutPos[0] = x;
    readoutPos[1] = y;
    // The lambda keeps the kind and point by value, so the read-out can be drawn again with the
    // same values.
    readout.Show(view, static_cast<int>(kind), [this, kind, x, y](COrvikCadView* v) { DrawReadout(v, kind, x, y); });
}

void CPolyTool::EraseReadout()
{
    readout.Erase();
    readoutKind = 0;
}
