// CCircleTool: ellipses (three clicks: the first axis by its centre or its
// two ends, then a point giving the second semi-axis) and elliptic arcs (two
// clicks more: the start and the end, the direction following the cursor's
// path round the centre as for circular arcs).

#include "tools/CircleTool.h"

#include "view/OrvikCadView.h"
#include "model/GeometryLines.h"
#include "model/Notify.h"
#include "model/Settings.h"
#include "toolkit/ToolEdit.h"
#include "model/EntityKinds.h"

#include <cmath>
#include <numbers>

using namespace CircleToolMode;

namespace {

constexpr double Pi = std::numbers::pi;
constexpr double DegToRad = Pi / 180.0;

// Rounds to single precision and back; both the stored ellipse values and the preview points pass
// through it.
double Single(double v)
{
    return static_cast<double>(static_cast<float>(v));
}

// Direction in degrees, single precision, within [0, 360).
double SingleDirection(double dx, double dy)
{
    // The one-step wrap also catches float rounding: 359.99999999 becomes 360.0f and then 0.
    float t = static_cast<float>(CCircleTool::DirectionDegrees(dx, dy));
    if (t < 0.0f)
        t += 360.0f;
    if (t >= 360.0f)
        t -= 360.0f;
    return t;
}

// Three-point kinds take the first axis by its two ends, with the centre between them; the other
// kinds take the centre at the first click.
bool ThreePointKind(int sub)
{
    return sub == ThreePointEllipse || sub == ThreePointEllipticArc;
}

bool ArcKind(int sub)
{
    return sub == CentreEllipticArc || sub == ThreePointEllipticArc;
}

// Outline points of the ellipse (centre, semi-axes, direction in degrees)
// as drawing points; step in radians.
std::vector<FigurePoint> EllipsePoints(double kx, double ky, double a, double b, double theta, double step)
{
    std::vector<FigurePoint> out;
    const double c = std::cos(theta * DegToRad), s = std::sin(theta * DegToRad);
    // u runs in fixed steps from 0 for as long as it is at most 2π, so a step of 0.15 gives about
    // 42 points and a step of 0.05 about 126.
    for (double u = 0.0; u <= 2 * Pi; u += step) {
        const double ex = a * std::cos(u), ey = b * std::sin(u);
        // Each point is (a cos u, b sin u) turned by theta degrees and moved to the centre.
        const double x = Single(kx + c * ex - s * ey), y = Single(ky + s * ex + c * ey);
        out.push_back(FigurePoint::Drawing(x, y));
    }
    return out;
}

} // namespace

// Three-point kinds hold the centre in X[10], Y[10], set at the second click; the other kinds use
// the first click in X[0], Y[0].
void CCircleTool::EllipseCentre(double& kx, double& ky) const
{
    if (ThreePointKind(ToolSubMode)) {
        kx = X[10];
        ky = Y[10];
    } else {
        kx = X[0];
        ky = Y[0];
    }
}

void CCircleTool::ShowMinorAxisFigure(COrvikCadView* view)
{
    double kx = 0, ky = 0;
    EllipseCentre(kx, ky);
    const double mx = bandEnd.x, my = bandEnd.y;
    // Here workX, workY and workValue1 are not a point but the a, b, c of the minor line stored at
    // the second click. The cursor's foot on that line, measured from the centre, gives the
    // preview's second semi-axis.
    const PointResult f = PerpendicularFoot(mx, my, workX, workY, workValue1);
    if (f.status != 0)
        return;
    const double b = std::hypot(f.x - kx, f.y - ky);
    ShowLine(view, RubberLine, FigurePoint::Drawing(kx, ky), FigurePoint::Drawing(f.x, f.y));
    ShowPolyline(view, Preview, EllipsePoints(kx, ky, workValue0, b, givenAngle, 0.15));
}

void CCircleTool::ShowEllipticArcPreview(COrvikCadView* view, double phi)
{
    double kx = 0, ky = 0;
    EllipseCentre(kx, ky);
    const double a = workValue0, b = minorRadius;
    if (!(a > 0.0) || !(b > 0.0))
        return;
    // An axis direction and its opposite give the same ellipse, so theta is folded below 180
    // degrees.
    double theta = givenAngle >= 180.0 ? givenAngle - 180.0 : givenAngle;
    theta *= DegToRad;
    double start = workValue2 * DegToRad, end = phi * DegToRad;
    // For a clockwise arc the ends are swapped, so the arc is always drawn counter-clockwise from
    // t0 to t1.
    if (workFlag == -1)
        std::swap(start, end);
    auto param = [&](double psi) {
        // Maps a polar direction psi to the ellipse parameter t whose point lies in that
        // direction. For example, a = 2, b = 1, theta = 0 and psi = 45 degrees give t =
        // atan2(0.707, 0.354) ≈ 63.4 degrees, and (2 cos t, sin t) ≈ (0.894, 0.894) does lie at 45
        // degrees.
        double t = std::atan2(std::sin(psi - theta) / b, std::cos(psi - theta) / a);
        // std::remainder gives a value in [−π, π]; the next step moves negative values into [0,
        // 2π).
        t = std::remainder(t, 2 * Pi);
        if (t < 0.0)
            t += 2 * Pi;
        return t;
    };
    const double t0 = param(start);
    double t1 = param(end);
    // An end parameter below the start is moved on by a full turn, so the arc crosses parameter 0.
    if (t1 < t0)
        t1 += 2 * Pi;
    const double c = std::cos(theta), s = std::sin(theta);
    std::vector<FigurePoint> pts;
    for (double u = t0; u <= t1; u += 0.02) {
        const double ex = a * std::cos(u), ey = b * std::sin(u);
        pts.push_back(FigurePoint::Drawing(Single(kx + c * ex - s * ey), Single(ky + s * ex + c * ey)));
    }
    ShowPolyline(view, Preview, std::move(pts));
}

void CCircleTool::AddEllipse(COrvikCadView* view, bool arc, double end)
{
    double kx = 0, ky = 0;
    EllipseCentre(kx, ky);
    const DistanceResult d = PointDistance(X[0], Y[0], X[1], Y[1]);
    // The first semi-axis is half the clicked length for three-point kinds and the whole
    // centre-to-end length otherwise. The second semi-axis is X[2]'s distance from the first axis,
    // or 0 if the line or the foot fails.
    const double first = Single(ThreePointKind(ToolSubMode) ? d.distance / 2.0 : d.distance);
    double second = 0.0;
    const LineResult axis = LineFromPoints(X[0], Y[0], X[1], Y[1]);
    const PointResult f = PerpendicularFoot(X[2], Y[2], axis.a, axis.b, axis.c);
    if (axis.status == 0 && f.status == 0)
        second = Single(std::hypot(X[2] - f.x, Y[2] - f.y));
    // The stored direction is that of the first axis from X[0] to X[1], within [0, 360).
    const double direction = SingleDirection(X[1] - X[0], Y[1] - Y[0]);
    if (d.status != 0 || !(first > 0.0) || !std::isfinite(first) || !std::isfinite(second))
        return;
    EraseMagnetMarker(view);
    ToolEdit edit(view);
    if (!arc) {
        const int16_t* codes = FixedCodes(EntityType::Ellipse).data();
        const double values[5] = {kx, ky, first, second, direction};
        edit.Add(edit.Header(EntityType::Ellipse, 0, 5), codes, values);
        return;
    }
    const int16_t* codes = FixedCodes(EntityType::EllipticArc).data();
    // The start is the absolute direction stored at step 3. For a clockwise arc the start and end
    // are swapped, matching the preview, and the header carries workFlag, or 1 when the flag is 0.
    double start = workValue2;
    if (workFlag == -1)
        std::swap(start, end);
    const double values[7] = {kx, ky, first, second, direction, start, end};
    edit.Add(edit.Header(EntityType::EllipticArc, static_cast<int16_t>(workFlag != 0 ? workFlag : 1), 7), codes,
             values);
}

void CCircleTool::ClickEllipse(COrvikCadView* view, platform::Point point)
{
    ClickEllipseArc(view, point);
}

void CCircleTool::ClickEllipseArc(COrvikCadView* view, platform::Point point)
{
    const int sub = ToolSubMode;
    const bool arc = ArcKind(sub);
    const int n = InputPointCount;

    if (n == 0) {
        NumericInputPending = 0;
        const TakenPoint p = TakePoint(view, point, PickFilter());
        // Every input point is cleared at a new first click.
        for (int i = 0; i < MaxInputPoints; ++i)
            X[i] = Y[i] = 0.0;
        bandEnd = {p.x, p.y};
        EraseAll();
        ShowCross(view, CrossA, FigurePoint::Drawing(p.x, p.y));
        Prompt("終端を指示して下さい。[マウス右：数値入力／中止]");
        stepMarksShown = 1;
        if (arc) {
            // Only arcs track the direction, which is reset here just as for circular arcs.
            workFlag = 0;
            workStep = 0;
        }
        X[0] = p.x;
        Y[0] = p.y;
        InputPointCount = 1;
        return;
    }

    if (n == 1) {
        TakenPoint p;
        if (NumericInputPending == 1) {
            NumericInputPending = 0;
            // For a typed second point, kind 1 gives dx and dy; any other kind gives a length and
            // an angle in degrees, so 10 and 90 give (X[0], Y[0] + 10).
            if (NumericInputKind == 1) {
                p = TypedPoint(view, X[0] + NumericInputValue, Y[0] + NumericInputValue2);
            } else {
                const double w = NumericInputValue2 * DegToRad;
                p = TypedPoint(view, X[0] + NumericInputValue * std::cos(w), Y[0] + NumericInputValue * std::sin(w));
            }
        } else {
            p = TakePoint(view, point, PickFilter());
        }
        // The centre and the minor axis need a first axis of some length.
        double kx = X[0], ky = Y[0];
        const DistanceResult d = PointDistance(X[0], Y[0], p.x, p.y);
        // For three-point kinds the centre is the point OffsetPointFromSegment gives at half the
        // length; if that fails the centre becomes NaN and is refused below.
        if (ThreePointKind(sub)) {
            const PointResult m = OffsetPointFromSegment(0, X[0], Y[0], p.x, p.y, d.distance / 2.0);
            kx = m.x;
            ky = m.y;
            if (m.status != 0)
                kx = ky = NAN;
        }
        const PointResult q = OffsetPointFromSegment(1, kx, ky, p.x, p.y, 1000.0);
        const LineResult minor = LineFromPoints(kx, ky, q.x, q.y);
        if (d.status != 0 || !std::isfinite(kx) || !std::isfinite(p.x) || !std::isfinite(p.y) || q.status != 0 ||
            minor.status != 0) {
            MessageBeep(1);
            return;
        }
        EraseAll();
        Prompt("副軸の終端を指示して下さい。[マウス右：数値入力／中止]");
        X[1] = p.x;
        Y[1] = p.y;
        // From here on, workX, workY and workValue1 hold the minor line's a, b, c. workValue0 is
        // the first semi-axis (from the centre to this point), and givenAngle is the axis
        // direction from X[0].
        X[10] = kx;
        Y[10] = ky;
        InputPointCount = 2;
        workX = minor.a;
        workY = minor.b;
        workValue1 = minor.c;
        workValue0 = std::hypot(p.x - kx, p.y - ky);
        givenAngle = SingleDirection(p.x - X[0], p.y - Y[0]);
        stepMarksShown = 1;
        return;
    }

    double kx = 0, ky = 0;
    EllipseCentre(kx, ky);

    if (n == 2) {
        TakenPoint p;
        // typed stays −1 when the point is picked. A typed value v is passed to
        // OffsetPointFromSegment with the centre and X[1] to place the point, and |v| becomes the
        // second semi-axis.
        double typed = -1.0;
        if (NumericInputPending == 1) {
            NumericInputPending = 0;
            const double v = NumericInputValue;
            const PointResult q = OffsetPointFromSegment(1, kx, ky, X[1], Y[1], v);
            if (!std::isfinite(v) || q.status != 0) {
                MessageBeep(1);
                return;
            }
            p = TypedPoint(view, q.x, q.y);
            typed = std::fabs(v);
        } else {
            p = TakePoint(view, point, PickFilter());
        }
        // A point on the first axis gives no second semi-axis, a flat
        // ellipse that is no figure: the point is asked again.
        const LineResult axis = LineFromPoints(X[0], Y[0], X[1], Y[1]);
        const PointResult foot = PerpendicularFoot(p.x, p.y, axis.a, axis.b, axis.c);
        const double second = typed >= 0.0 ? typed
                              : axis.status == 0 && foot.status == 0 ? std::hypot(p.x - foot.x, p.y - foot.y)
                                                                      : 0.0;
        // Testing in single precision also refuses a length such as 1e−50, which rounds to 0 as a
        // float.
        if (!(Single(second) > 0.0)) {
            MessageBeep(1);
            return;
        }
        EraseAll();
        X[2] = p.x;
        Y[2] = p.y;
        // A full ellipse is added at the third click; only arcs go on to further steps.
        if (!arc) {
            InputPointCount = 0;
            stepMarksShown = 0;
            Prompt(FirstPrompt(sub));
            AddEllipse(view, false, 0.0);
            return;
        }
        // The guide shows the ellipse the arc will lie on.
        const PointResult f = PerpendicularFoot(p.x, p.y, workX, workY, workValue1);
        // The guide's second semi-axis is the distance from the centre to the point's foot on the
        // minor line, or |v| when the value was typed.
        minorRadius = typed >= 0.0 ? typed : (f.status == 0 ? std::hypot(f.x - kx, f.y - ky) : 0.0);
        ShowPolyline(view, Guide, EllipsePoints(kx, ky, workValue0, minorRadius, givenAngle, 0.05));
        Prompt("楕円弧始端位置を指示して下さい。[マウス右：角度入力／中止]");
        InputPointCount = 3;
        stepMarksShown = 1;
        return;
    }

    if (n == 3) {
        TakenPoint p;
        if (NumericInputPending == 1) {
            NumericInputPending = 0;
            const double a = NumericInputValue * DegToRad;
            if (!std::isfinite(a)) {
                MessageBeep(1);
                return;
            }
            // A typed start angle turns the vector from the centre to X[1] about the centre, so it
            // counts from the first axis: 90 degrees with X[1] − centre = (5, 0) gives centre +
            // (0, 5).
            const double vx = X[1] - kx, vy = Y[1] - ky;
            p = TypedPoint(view, kx + std::cos(a) * vx - std::sin(a) * vy, ky + std::sin(a) * vx + std::cos(a) * vy);
        } else {
            p = TakePoint(view, point, PickFilter());
        }
        if (p.x == kx && p.y == ky) {
            // The centre gives no direction: asked again.
            MessageBeep(1);
            return;
        }
        EraseFigure(RubberLine);
        EraseFigure(Guide);
        Prompt("楕円弧終端位置を指示して下さい。[マウス右：角度入力／中止]");
        X[3] = p.x;
        Y[3] = p.y;
        InputPointCount = 4;
        // The start is kept as an absolute direction from +x within [0, 360), however it was
        // given.
        workValue2 = SingleDirection(p.x - kx, p.y - ky);
        return;
    }

    // n == 4: the end.
    double e = 0.0;
    if (NumericInputPending == 1) {
        NumericInputPending = 0;
        e = NumericInputValue;
        if (!std::isfinite(e)) {
            MessageBeep(1);
            return;
        }
        // A typed end angle, unlike the start, is an absolute direction: −30 becomes 330 and 720
        // becomes 0, and a value that rounds up to 360 as a float also becomes 0.
        e = std::fmod(e, 360.0);
        if (e < 0.0)
            e += 360.0;
        e = Single(e);
        if (e >= 360.0)
            e = 0.0;
    } else {
        const TakenPoint p = TakePoint(view, point, PickFilter());
        if (p.x == kx && p.y == ky) {
            MessageBeep(1);
            return;
        }
        X[4] = p.x;
        Y[4] = p.y;
        e = SingleDirection(p.x - kx, p.y - ky);
    }
    EraseAll();
    InputPointCount = 0;
    stepMarksShown = 0;
    Prompt(FirstPrompt(sub));
    AddEllipse(view, true, e);
}

// ---- previews ----

void CCircleTool::DrawMajorAxisRubberBand(COrvikCadView* view, platform::Point cursor)
{
    if (XorPreviewShown == 1)
        bandEnd = DrawingPoint(view, cursor);
    // The whole axis: the cursor's point mirrored across the centre to it.
    const FigurePoint end = BandEnd();
    // Before the first preview the mirrored end is X[0] itself. After it, with X[0] = (0, 0) and a
    // cursor at (3, 1), the line runs from (−3, −1) to the band end.
    double ex = X[0], ey = Y[0];
    if (XorPreviewShown == 1) {
        ex = bandEnd.x;
        ey = bandEnd.y;
    }
    ShowLine(view, RubberLine, FigurePoint::Drawing(2 * X[0] - ex, 2 * Y[0] - ey), end);
    XorPreviewShown = 1;
}

void CCircleTool::DrawMinorAxisRubberBand(COrvikCadView* view, platform::Point cursor)
{
    if (XorPreviewShown == 1) {
        EraseFigure(RubberLine);
        EraseFigure(Preview);
        bandEnd = DrawingPoint(view, cursor);
    }
    ShowMinorAxisFigure(view);
    XorPreviewShown = 1;
}

void CCircleTool::DrawCentreRubberBandLine(COrvikCadView* view, platform::Point cursor)
{
    if (XorPreviewShown == 1)
        bandEnd = DrawingPoint(view, cursor);
    double kx = 0, ky = 0;
    EllipseCentre(kx, ky);
    ShowLine(view, RubberLine, FigurePoint::Drawing(kx, ky), FigurePoint::Drawing(bandEnd.x, bandEnd.y));
    XorPreviewShown = 1;
}

void CCircleTool::DrawEllipticArcRubberBand(COrvikCadView* view, platform::Point cursor)
{
    if (XorPreviewShown == 1) {
        EraseFigure(RubberLine);
        EraseFigure(Preview);
        bandEnd = DrawingPoint(view, cursor);
    }
    double kx = 0, ky = 0;
    EllipseCentre(kx, ky);
    ShowLine(view, RubberLine, FigurePoint::Drawing(kx, ky), FigurePoint::Drawing(bandEnd.x, bandEnd.y));
    const double mx = bandEnd.x, my = bandEnd.y;
    // A cursor exactly on the centre has no direction, so neither the direction tracking nor the
    // arc preview runs.
    if (!(mx == kx && my == ky)) {
        const double phi = SingleDirection(mx - kx, my - ky);
        // e is the counter-clockwise turn from the start. Since both directions lie in [0, 360),
        // one added turn brings it into the range UpdateArcDirection expects.
        double e = phi - workValue2;
        while (e < 0.0)
            e += 360.0;
        UpdateArcDirection(e);
        ShowEllipticArcPreview(view, phi);
    }
    XorPreviewShown = 1;
}
