// CDimensionTool: the distance between two points (sub-mode 0) and the
// horizontal and vertical chains (sub-modes 1 and 2).

#include "annotation_tools/DimensionTool.h"

#include "model/DimensionPlacement.h"
#include "model/GeometryLines.h"
#include "model/Notify.h"
#include "view/OrvikCadView.h"

#include <cmath>
#include <numbers>

namespace {

// Multiplying an angle in radians by this gives degrees, so pi radians gives 180.
constexpr double RadToDeg = 180.0 / std::numbers::pi;

// Gives the direction from the first point to the second in degrees, counterclockwise from the +x
// axis, in the range -180 to 180: from (0,0) to (0,1) it gives 90, and equal points give 0.
double DirectionDegrees(double x1, double y1, double x2, double y2)
{
    return std::atan2(y2 - y1, x2 - x1) * RadToDeg;
}

} // namespace

void CDimensionTool::DistanceDimension(COrvikCadView* view, platform::Point point)
{
    // The value of InputPointCount picks the step. At 0 the click takes the start point, at 1 it
    // takes the end point, and at any other value it is the placing click.
    if (InputPointCount == 0) {
        const TakenPoint t = MeasurePoint(view, point);
        X[0] = t.x;
        Y[0] = t.y;
        InputPointCount = 1;
        Prompt("終了位置を指示して下さい。");
        return;
    }
    if (InputPointCount == 1) {
        // The rubber line from the start point is removed before the end point is fixed.
        lineBand_.Erase();
        const TakenPoint t = MeasurePoint(view, point);
        X[1] = t.x;
        Y[1] = t.y;
        // The end point is the starting cursor position for the placing step.
        lastCursor_ = {t.x, t.y};
        AskForDimensionLine();
        return;
    }

    // The placing click: the line goes where the preview last was.
    InputPointCount = 0;
    // The count is back at 0 and the first prompt is shown before the record is built, so the next
    // click starts a new dimension.
    Prompt(StartPrompt(DimensionMode::Distance));
    platform::Point d1{};
    const DimensionLine line = LineAtLastCursor(view, d1);
    dimBand_.Erase();
    const UprightDimension placed =
        OrientDimension({line.x1, line.y1}, {line.x2, line.y2}, {X[0], Y[0]}, {X[1], Y[1]}, false);

    const DimensionStyle style = Style(view);
    DimensionRecord r(DimensionKind::Distance);
    r.SetCommon(FillDimensionCommonValues(DimensionMode::Distance, style));
    // The value is the straight distance whatever the line's angle: (0,0) to (3,4) gives 5.
    r.Set(10, std::hypot(X[1] - X[0], Y[1] - Y[0]));
    r.Set(12, placed.angle);
    // The upper extension goes to codes 15 and 16 and the lower extension to 18 and 19, each
    // scaled by the style.
    r.Set(15, style.Scaled(style.upperExtension));
    r.Set(16, style.Scaled(style.upperExtension));
    r.Set(18, style.Scaled(style.lowerExtension));
    r.Set(19, style.Scaled(style.lowerExtension));
    r.SetPoint(21, placed.measured.x, placed.measured.y);
    r.SetPoint(40, placed.p1.x, placed.p1.y);
    r.SetPoint(50, placed.p2.x, placed.p2.y);
    AddDimension(view, r);
}

void CDimensionTool::AddMeasurePoint(COrvikCadView* view, platform::Point point)
{
    // A pick is stored at index InputPointCount. When MaxChainPoints points are held, a click only
    // shows the message.
    const int n = InputPointCount;
    if (n >= MaxChainPoints) {
        ShowMessage("選択ポイントは、２０までです！");
        return;
    }
    const TakenPoint t = MeasurePoint(view, point);
    X[n] = t.x;
    Y[n] = t.y;
    if (n == 0) {
        InputPointCount = 1;
        // The first point of a new chain clears the connecting lines left from the chain before.
        chainBand_.Clear();
        Prompt("測定位置を指示。マウス右クリックで中止します。");
        return;
    }
    InputPointCount = n + 1;
    Prompt("測定位置を指示。マウス右クリックで寸法位置指定になります。");
    lineBand_.Erase();
    XorPreviewShown = 0;
    // A connecting line is added only when the two picks fall on different preview points, so a
    // repeated pick adds no zero-length line.
    if (PreviewPoint(view, X[n], Y[n]) != PreviewPoint(view, X[n - 1], Y[n - 1])) {
        // The connecting lines stay until the chain is placed or cancelled.
        chainBand_.AddLine(InputAt(n - 1), InputAt(n));
        chainBand_.Show(view, xorColor);
    }
}

void CDimensionTool::ChainDimension(bool vertical, COrvikCadView* view)
{
    placingDimLine = 0;
    Prompt(StartPrompt(vertical ? DimensionMode::Vertical : DimensionMode::Horizontal));
    platform::Point d1{};
    const DimensionLine line = LineAtLastCursor(view, d1);
    chainBand_.Erase();
    chainBand_.Clear();
    dimBand_.Erase();
    const double p1x = line.x1, p1y = line.y1, p2x = line.x2, p2y = line.y2;
    const int n = InputPointCount;
    const int axis = vertical ? 1 : 0;
    // PickedExtreme gives indexes into X and Y along the chain's axis. A negative index drops the
    // chain with no record.
    const int lo = PickedExtreme(X, Y, n, axis, 0);
    const int hi = PickedExtreme(X, Y, n, axis, 1);
    if (lo < 0 || hi < 0) {
        InputPointCount = 0;
        return;
    }
    // The point is read before SortChainPoints reorders X and Y, because after sorting lo may
    // index a different point.
    const double mx = X[lo], my = Y[lo];
    // A chain measures along its own axis: the span of its points.
    const double value = vertical ? Y[hi] - Y[lo] : X[hi] - X[lo];
    SortChainPoints(X, Y, n, axis);

    const DimensionStyle style = Style(view);
    DimensionRecord r(vertical ? DimensionKind::VerticalChain : DimensionKind::HorizontalChain, n);
    r.SetCommon(FillDimensionCommonValues(vertical ? DimensionMode::Vertical : DimensionMode::Horizontal, style));
    r.Set(10, value);
    // The angle follows the placed dimension line from its first end to its second.
    r.Set(12, DirectionDegrees(p1x, p1y, p2x, p2y));
    for (int code : {15, 16, 17})
        r.Set(code, style.Scaled(style.upperExtension));
    for (int code : {18, 19, 20})
        r.Set(code, style.Scaled(style.lowerExtension));
    r.SetPoint(21, mx, my);
    // Each sorted point is projected onto the dimension line and written at code 40+10*i, so three
    // points go to 40, 50 and 60. A vertical chain keeps y and takes the line's x; a horizontal
    // chain keeps x and takes the line's y.
    for (int i = 0; i < n; ++i) {
        if (vertical)
            r.SetPoint(40 + 10 * i, p1x, Y[i]);
        else
            r.SetPoint(40 + 10 * i, X[i], p1y);
    }
    // The count is reset before the record is added, so the next click starts a new chain.
    InputPointCount = 0;
    AddDimension(view, r);
}
