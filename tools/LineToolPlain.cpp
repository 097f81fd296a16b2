// CLineTool: plain lines between two clicks (free or horizontal/vertical,
// with a fixed length or direction) and the four line rubber bands that the
// chains use as well.

#include "tools/LineTool.h"

#include "view/OrvikCadView.h"
#include "model/GeometryLines.h"
#include "model/Notify.h"
#include "model/Settings.h"
#include "toolkit/StartPoint.h"
#include "toolkit/ToolEdit.h"

#include <cmath>
#include <cstdlib>
#include <numbers>

namespace {

// Degrees times this give radians; DirectionDegrees divides by it to turn radians back into
// degrees.
constexpr double DegToRad = std::numbers::pi / 180.0;

// Direction of (dx, dy) in degrees as single precision, within [0, 360).
float DirectionDegrees(double dx, double dy)
{
    // A negative angle is folded by one turn, so -90 becomes 270, and the quadrant bounds 90, 180
    // and 270 that the callers test then cover every direction.
    float t = static_cast<float>(AngleBetween(1.0, 0.0, dx, dy) / DegToRad);
    if (t < 0.0f)
        t += 360.0f;
    return t;
}

// The point at `length` from the start toward (x, y); (x, y) itself when it
// lies within 0.5 of the start.
GeoPoint Toward(double sx, double sy, double x, double y, double length)
{
    // Any nonzero status falls back to the target point itself, so the caller always gets an end
    // it can use.
    const PointResult r = OffsetPointFromSegment(0, sx, sy, x, y, length);
    if (r.status != 0)
        return {x, y};
    return {r.x, r.y};
}

// Pixels are compared exactly, so a click one pixel away from the start already counts as a
// different point.
bool SamePoint(platform::Point a, platform::Point b)
{
    return a.x == b.x && a.y == b.y;
}

} // namespace

// ---- shared pieces of the bands ----

double CLineTool::QuadrantAngle(double dx, double dy)
{
    // LineAngle is mirrored into the quadrant the direction falls in. With LineAngle 30, a
    // direction of 100 gives 150, 200 gives 210 and 300 gives -30.
    const float t = DirectionDegrees(dx, dy);
    const double a = LineAngle;
    if (t < 90.0f)
        return a;
    if (t < 180.0f)
        return 180.0 - a;
    if (t < 270.0f)
        return 180.0 + a;
    return -a;
}

// The end is where the ray from the start at LineAngle meets an axis-parallel line through the
// mouse. If that meeting fails, the end is the point rayLength along the ray.
GeoPoint CLineTool::FixedAngleEnd(double sx, double sy, double mx, double my, double rayLength)
{
    double a = LineAngle;
    // A negative LineAngle is moved into [0, 360), so -30 becomes 330 before the range test below.
    if (a < 0.0)
        a += 360.0;
    // This point lies rayLength along the ray. It defines the ray for LineFromPoints and is also
    // the fallback end.
    const double fx = sx + rayLength * std::cos(a * DegToRad);
    const double fy = sy + rayLength * std::sin(a * DegToRad);
    const LineResult ray = LineFromPoints(sx, sy, fx, fy);
    // Steep directions meet the vertical through the mouse, flat ones the
    // horizontal.
    const bool vertical = (a >= 0.0 && a < 45.0) || (a >= 135.0 && a < 225.0);
    // Angles in [0, 45) and [135, 225) meet the vertical line x = mx, and the others the
    // horizontal line y = my. At 30 from (0, 0) with the mouse at (10, 4), the end is (10, 5.77).
    const PointResult e = vertical ? IntersectLines(ray.a, ray.b, ray.c, 1.0, 0.0, -mx)
                                   : IntersectLines(ray.a, ray.b, ray.c, 0.0, 1.0, -my);
    if (ray.status != 0 || e.status != 0)
        return {fx, fy};
    return {e.x, e.y};
}

// The end is snapped to the start pixel's row or column, whichever axis the offset is longer on,
// with a tie going horizontal. toolAux records 1 for horizontal and 0 for vertical. From (100,
// 100) to (160, 130) the result is (160, 100) with toolAux 1.
platform::Point CLineTool::AxisEnd(const COrvikCadView* view, platform::Point c)
{
    const platform::Point start = StartPixel(view);
    if (std::abs(start.x - c.x) >= std::abs(start.y - c.y)) {
        toolAux = 1;
        return {c.x, start.y};
    }
    toolAux = 0;
    return {start.x, c.y};
}

// ---- rubber bands ----

void CLineTool::DrawFreeRubberBand(COrvikCadView* view, platform::Point mouse)
{
    // bandEnd follows the mouse only while a band is up. The first call draws from the start to
    // the stored bandEnd and only arms the band.
    if (XorPreviewShown == 1) {
        EraseBand();
        bandEnd = DrawingPoint(view, mouse);
    }
    ShowBand(view, Start(), BandEnd());
    XorPreviewShown = 1;
}

void CLineTool::DrawFixedLengthPreview(COrvikCadView* view, platform::Point mouse, bool withAngle)
{
    // Until the pointer gives a direction again, the band stands where it
    // last ended (nowhere but the start before the first one).
    FigurePoint end = FigurePoint::Drawing(bandEnd.x, bandEnd.y);
    if (XorPreviewShown == 1) {
        EraseBand();
        const double mx = view->XToModel(mouse.x), my = view->YToModel(mouse.y);
        const double sx = X[0], sy = Y[0];
        GeoPoint e;
        if (withAngle && LineAngleGiven != 0) {
            // With LineAngle 30, LineLength 10 and the mouse at a direction of 120, QuadrantAngle
            // gives 150, so the end is (sx - 8.66, sy + 5).
            const double d = QuadrantAngle(mx - sx, my - sy) * DegToRad;
            e = {sx + LineLength * std::cos(d), sy + LineLength * std::sin(d)};
        } else {
            // Without an angle, the end lies LineLength along the mouse's direction. From (0, 0)
            // with the mouse at (3, 4) and length 10, the end is (6, 8).
            const PointResult r = OffsetPointFromSegment(0, sx, sy, mx, my, LineLength);
            if (r.status != 0) {
                // Too near the start for a direction: no band until the
                // mouse moves again.
                XorPreviewShown = 0;
                return;
            }
            e = {r.x, r.y};
        }
        bandEnd = e;
        end = FigurePoint::Drawing(e.x, e.y);
    }
    ShowBand(view, Start(), end);
    XorPreviewShown = 1;
}

void CLineTool::DrawFixedAnglePreview(COrvikCadView* view, platform::Point mouse)
{
    // Until the pointer gives a direction again, the band stands where it
    // last ended (nowhere but the start before the first one).
    FigurePoint end = FigurePoint::Drawing(bandEnd.x, bandEnd.y);
    if (XorPreviewShown == 1) {
        EraseBand();
        const double mx = view->XToModel(mouse.x), my = view->YToModel(mouse.y);
        // This length only matters as FixedAngleEnd's fallback. It shrinks as MappingZoom grows
        // and grows with MappingScale.
        const double ray = 1000.0 / view->MappingZoom() * view->MappingScale();
        const GeoPoint e = FixedAngleEnd(X[0], Y[0], mx, my, ray);
        bandEnd = e;
        end = FigurePoint::Drawing(e.x, e.y);
        // The read-out is placed at the band's end and replaces any earlier one, because
        // ShowReadout erases first.
        if (LengthReadoutEnabled) {
            readoutIndex = 0;
            ShowReadout(view, Readout::From, e.x, e.y, 0);
        }
    }
    ShowBand(view, Start(), end);
    XorPreviewShown = 1;
}

void CLineTool::DrawAxisPreview(COrvikCadView* view, platform::Point mouse)
{
    const double mx = view->XToModel(mouse.x), my = view->YToModel(mouse.y);
    if (XorPreviewShown == 1) {
        if (readout.Kind() == static_cast<int>(Readout::AxisLabel))
            EraseReadout(view);
        EraseBand();
        // With a fixed length, the direction snaps to the nearest axis by 45-degree sectors. From
        // (0, 0) with length 20 and the mouse at a direction of 100, dy is 1 and bandEnd becomes
        // (0, 20).
        if (LineLengthGiven != 0) {
            const float t = DirectionDegrees(mx - X[0], my - Y[0]);
            double dx = 0.0, dy = 0.0;
            if (t < 45.0f || t >= 315.0f)
                dx = 1.0;
            else if (t < 135.0f)
                dy = 1.0;
            else if (t < 225.0f)
                dx = -1.0;
            else
                dy = -1.0;
            bandEnd = {X[0] + LineLength * dx, Y[0] + LineLength * dy};
        } else {
            bandEnd = {mx, my};
        }
    }
    // AxisEnd also sets toolAux, which the read-out below and ClickAxisLine's typed value depend
    // on. Before the band is armed, the start pixel itself is passed, which gives a zero-length
    // band.
    const platform::Point axisEnd =
        AxisEnd(view, XorPreviewShown == 1 ? PreviewPoint(view, bandEnd.x, bandEnd.y) : StartPixel(view));
    ShowBand(view, Start(), XorPreviewShown == 1 ? FigurePoint(axisEnd) : Start());
    XorPreviewShown = 1;
    // The axis label is shown only when no length is fixed and LineMode is nonzero. toolAux tells
    // it which axis is in use.
    if (LengthReadoutEnabled && LineLengthGiven == 0 && LineMode != 0)
        ShowReadout(view, Readout::AxisLabel, mx, my, toolAux);
}

// Any point already taken is dropped, and OperationRestarted marks that the next click begins
// afresh.
void CLineTool::CancelRubberBand(COrvikCadView* view)
{
    (void)view;
    EraseBandAndCross();
    if (ToolSubMode == LineToolMode::Continuous)
        Prompt(ChainStartPrompt());
    InputPointCount = 0;
    OperationRestarted = 1;
}

// ---- plain lines ----

void CLineTool::ClickLine(COrvikCadView* view, platform::Point point)
{
    // A count left at 2 or more is treated like 0, so the click starts a new line.
    if (InputPointCount >= 2)
        InputPointCount = 0;
    if (InputPointCount == 0) {
        // A value typed before the start is taken means nothing here.
        NumericInputPending = 0;
        const TakenPoint p = TakePoint(view, point);
        StartAt(*this, view, p, cross_, bandEnd);
        Prompt("終端を指示して下さい。[マウス右：数値入力／中止]");
        previewShown = 1;
        return;
    }

    TakenPoint p;
    // A pending typed value replaces the click. A nonzero NumericInputKind reads it as offsets
    // from the start; zero reads it as a length and an angle in degrees, so 10 and 90 give (X[0],
    // Y[0] + 10).
    if (NumericInputPending == 1) {
        if (NumericInputKind != 0) {
            p = TypedPoint(view, X[0] + NumericInputValue, Y[0] + NumericInputValue2);
        } else {
            const double t = NumericInputValue2 * DegToRad;
            p = TypedPoint(view, X[0] + NumericInputValue * std::cos(t), Y[0] + NumericInputValue * std::sin(t));
        }
    } else {
        p = TakePoint(view, point);
    }
    X[1] = p.x;
    Y[1] = p.y;
    InputPointCount = 0;
    Prompt(FirstPrompt(LineToolMode::Line));
    EraseBandAndCross();
    previewShown = 0;
    NumericInputPending = 0;
    // A click on the start's own pixel adds nothing. The tool is already reset by the lines above.
    if (SamePoint(p.view, StartPixel(view)))
        return;

    const double sx = X[0], sy = Y[0];
    // Fixed length and angle bend only clicked ends; typed ends are kept exactly. Length alone
    // keeps the click's direction, both together use the quadrant rule, and angle alone meets the
    // mouse's vertical or horizontal.
    if (!p.typed) {
        if (LineLengthGiven != 0 && LineAngleGiven == 0) {
            const GeoPoint e = Toward(sx, sy, p.x, p.y, LineLength);
            X[1] = e.x;
            Y[1] = e.y;
        } else if (LineLengthGiven != 0) {
            const double d = QuadrantAngle(p.x - sx, p.y - sy) * DegToRad;
            X[1] = sx + LineLength * std::cos(d);
            Y[1] = sy + LineLength * std::sin(d);
        } else if (LineAngleGiven != 0) {
            const double ray = 1000.0 / view->MappingZoom() * view->MappingScale();
            const GeoPoint e = FixedAngleEnd(sx, sy, p.x, p.y, ray);
            X[1] = e.x;
            Y[1] = e.y;
        }
    }
    // An end that came out on the start, for example through Toward's fallback, gives no
    // zero-length line.
    if (X[1] == sx && Y[1] == sy)
        return;
    // The ToolEdit is made only once a line is certain, so the rejected cases above leave the
    // drawing untouched.
    ToolEdit edit(view);
    AddLine(edit, sx, sy, X[1], Y[1]);
}

void CLineTool::ClickAxisLine(COrvikCadView* view, platform::Point point)
{
    if (InputPointCount >= 2)
        InputPointCount = 0;
    if (InputPointCount == 0) {
        toolAux = 0;
        workFlag = 0;
        NumericInputPending = 0;
        const TakenPoint p = TakePoint(view, point);
        if (p.source == PointSource::Pick && p.x < 100.0)
            MessageBeep(1);
        StartAt(*this, view, p, cross_, bandEnd);
        Prompt("終端を指示して下さい。[マウス右：数値入力／中止]");
        previewShown = 1;
        return;
    }

    TakenPoint p;
    // A typed value is a distance along the current axis, on the side where bandEnd lies. With
    // toolAux 0, the start at (0, 0), bandEnd.y at -5 and v at 8, the end is (0, -8).
    if (NumericInputPending == 1) {
        NumericInputPending = 0;
        const double v = NumericInputValue;
        const double mx = bandEnd.x, my = bandEnd.y;
        if (toolAux == 0)
            p = TypedPoint(view, X[0], my > Y[0] ? Y[0] + v : Y[0] - v);
        else
            p = TypedPoint(view, mx > X[0] ? X[0] + v : X[0] - v, Y[0]);
    } else {
        p = TakePoint(view, point);
        if (p.source == PointSource::Pick && p.x < 100.0)
            MessageBeep(1);
        // The clicked point decides the direction, whatever the band showed
        // last (it may not have followed the pointer yet): the longer
        // distance wins, a tie is horizontal.
        toolAux = std::fabs(p.x - X[0]) >= std::fabs(p.y - Y[0]) ? 1 : 0;
    }
    X[1] = p.x;
    Y[1] = p.y;
    InputPointCount = 0;
    Prompt(FirstPrompt(LineToolMode::Line));
    EraseBandAndCross();
    previewShown = 0;
    NumericInputPending = 0;
    if (SamePoint(p.view, StartPixel(view)))
        return;

    const double sx = X[0], sy = Y[0];
    // The end is projected onto the axis. Vertical keeps the start's x and horizontal keeps the
    // start's y, so a click at (7, 3) from (0, 0) with toolAux 1 gives (7, 0).
    GeoPoint e = toolAux == 0 ? GeoPoint{sx, Y[1]} : GeoPoint{X[1], sy};
    // A fixed length then moves the end to exactly LineLength along that axis, toward the click.
    if (LineLengthGiven != 0 && !p.typed)
        e = Toward(sx, sy, e.x, e.y, LineLength);
    if (e.x == sx && e.y == sy)
        return;
    ToolEdit edit(view);
    AddLine(edit, sx, sy, e.x, e.y);
}
