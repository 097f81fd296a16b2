// CPolyTool: construction, the dispatch of the view's calls, the clicks of
// each sub-mode and the adding of a shape as one group.

#include "tools/PolyTool.h"

#include "view/OrvikCadView.h"
#include "model/GeometryLines.h"
#include "model/Notify.h"
#include "model/Settings.h"
#include "model/TransformMatrix.h"
#include "toolkit/StartPoint.h"
#include "toolkit/SubModeSteps.h"
#include "toolkit/ToolEdit.h"
#include "model/EntityKinds.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Degrees times this give radians, for example 90 * pi / 180 = pi / 2; AddPolygon divides by it to
// turn an atan2 result back into degrees.
constexpr double DegToRad = std::numbers::pi / 180.0;

// Compares view pixels exactly; AddBox uses it to drop a box whose end click lands on the start
// pixel.
bool SamePixel(platform::Point a, platform::Point b)
{
    return a.x == b.x && a.y == b.y;
}

} // namespace

// Starts at step 0 with no read-out, so the first click of any sub-mode takes a first point.
CPolyTool::CPolyTool() : CDrawTool(ToolId::Poly)
{
    InputPointCount = 0;
    readoutKind = 0;
    readoutPos[0] = readoutPos[1] = 0.0;
}

// What each sub-mode does with the view's calls.
struct CPolyTool::SubModeRow {
    // The prompt, click, move and cancel handlers of the sub-mode, handed to RunStep by the view's
    // calls.
    SubModeStep<CPolyTool> step;      // right button mid-operation (null: the view's menu)
    ViewHandler erase = nullptr;      // ErasePreview
    bool focusesOptionBox = false;
};

const CPolyTool::SubModeRow* CPolyTool::RowOf(int subMode)
{
    using T = CPolyTool;
    // Rows stand in PolyToolMode order: Box, Parallelogram, Polygon. Only Polygon has an erase
    // handler. Box and Polygon move the focus to the option box. Parallelogram clicks go straight
    // to AddParallelogram because it has no given-size option.
    static constexpr SubModeRow rows[] = {
        // Box
        {{"矩形を作図します。開始位置を指示して下さい。", &T::ClickBoxStep, &T::MoveBoxStep, &T::Reset}, nullptr,
         true},
        // Parallelogram
        {{"平行四辺形を作図します。基準線 始端を指示して下さい。", &T::AddParallelogram, &T::MoveParallelogramStep,
          &T::Reset},
         nullptr, false},
        // Polygon: its steps leave the right button to the view's menu
        {{"多角形を作図します。中心点を指示して下さい。", &T::ClickPolygonStep, &T::MovePolygonStep, nullptr,
          {true, 1, nullptr, {1, 4, 0, 0}}},
         &T::ErasePolygonPreview, true},
    };
    // Per the declaration, an index without a row gives null, which every caller checks before
    // use.
    return FindSubModeRow(rows, subMode);
}

NumericInputOffer CPolyTool::NumericInputAt(int step) const
{
    // The current sub-mode's row, possibly null, decides which typed values the step accepts.
    return TypedInputOf(RowOf(ToolSubMode), step);
}

const char* CPolyTool::FirstPrompt(int subMode)
{
    const SubModeRow* row = RowOf(subMode);
    // Restart and every finished shape put this prompt back to ask for the next shape's first
    // point.
    return row ? row->step.prompt : "";
}

void CPolyTool::ClickBoxStep(COrvikCadView* view, platform::Point p)
{
    // ShapeSizeGiven picks the one-click box of panel size over the two-corner box.
    if (ShapeSizeGiven)
        AddFixedBox(view, p);
    else
        AddBox(view, p);
}

void CPolyTool::ClickPolygonStep(COrvikCadView* view, platform::Point p)
{
    if (ShapeSizeGiven)
        AddFixedPolygon(view, p);
    else
        AddPolygon(view, p);
}

int CPolyTool::ClampVertexCount(int count)
{
    // For example, 2 becomes 3 and 30 becomes 24.
    return std::clamp(count, MinVertices, MaxVertices);
}

std::vector<GeoPoint> CPolyTool::PolygonVertices(double cx, double cy, double r, double firstDegrees, int n)
{
    std::vector<GeoPoint> v;
    // The clamp keeps n at 3 or more, so the division below never divides by zero.
    n = ClampVertexCount(n);
    v.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        // Vertices step 360 / n degrees anticlockwise from firstDegrees. With n = 4, firstDegrees
        // = 90, r = 1 and centre (0,0), they are (0,1), (-1,0), (0,-1) and (1,0), up to rounding.
        const double phi = (i * 360.0 / n + firstDegrees) * DegToRad;
        v.push_back({cx + r * std::cos(phi), cy + r * std::sin(phi)});
    }
    return v;
}

GeoPoint CPolyTool::ParallelogramFourth(double mx, double my) const
{
    const double a = workX, b = workY;
    // The line through M with the base's coefficients a and b is parallel to the base; c is chosen
    // so that M satisfies a*mx + b*my + c = 0.
    const double c = -(a * mx + b * my);
    const int code = DirectionCode(X[0], Y[0], X[1], Y[1]);
    const PointResult q = PointOnLineAtDistance(code, mx, my, a, b, c, baseLength);
    // On a nonzero status the corner is M moved by P1 - P0. For P0 (0,0), P1 (4,0) and M (1,2),
    // that gives (5,2).
    if (q.status != 0)
        return {mx + (X[1] - X[0]), my + (Y[1] - Y[0])};
    return {q.x, q.y};
}

// ---- the view's calls ----

void CPolyTool::FocusOptionBox(COrvikCadView*)
{
    const SubModeRow* row = RowOf(ToolSubMode);
    if (row && row->focusesOptionBox)
        FocusMainOptionBox();
}

void CPolyTool::OnLButtonDown(COrvikCadView* view, unsigned, platform::Point*)
{
    // Only records the drawing mode here; all step work happens on button up.
    RecordRop2(view);
}

void CPolyTool::OnLButtonUp(COrvikCadView* view, unsigned, platform::Point* point)
{
    if (!view || !point)
        return;
    // Read-outs are taken away by drawing them again, so this must happen before the step changes
    // what they show.
    EraseReadout();
    if (const SubModeRow* row = RowOf(ToolSubMode))
        RunStep(*this, row->step.click, view, *point);
    // A value typed for a step that takes none means nothing.
    NumericInputPending = 0;
    readoutKind = 0;
    XorPreviewShown = 0;
}

void CPolyTool::OnMouseMove(COrvikCadView* view, unsigned, platform::Point* point)
{
    if (!view || !point)
        return;
    if (const SubModeRow* row = RowOf(ToolSubMode))
        RunStep(*this, row->step.move, view, *point);
    // The magnet marker follows after the step's preview is drawn.
    UpdateMagnetMarker(view, *point);
}

void CPolyTool::OnRButtonDown(COrvikCadView* view, unsigned, platform::Point*)
{
    // With no point taken, the right button does nothing here.
    if (InputPointCount == 0)
        return;
    if (const SubModeRow* row = RowOf(ToolSubMode))
        RunStep(*this, row->step.cancel, view);
}

void CPolyTool::Reset(COrvikCadView*)
{
    // With nothing pending, figures are erased but OperationRestarted stays unset.
    if (InputPointCount == 0) {
        // Nothing pending; a figure left by an odd path goes all the same.
        EraseAll();
        return;
    }
    EraseAll();
    Restart();
    OperationRestarted = 1;
}

void CPolyTool::Restart()
{
    // Clearing every shown flag keeps later erases from drawing figures back that are already
    // gone.
    Prompt(FirstPrompt(ToolSubMode));
    InputPointCount = 0;
    readoutKind = 0;
    XorPreviewShown = 0;
    auxPreviewShown = 0;
    polygonPreviewShown = 0;
    directionMoved = 0;
}

void CPolyTool::EraseAll()
{
    // Each figure is removed by redrawing it, so the flags below must drop with it to prevent a
    // second erase from showing it again.
    EraseReadout();
    cross_.Erase();
    band_.Erase();
    preview_.Erase();
    XorPreviewShown = 0;
    auxPreviewShown = 0;
}

void CPolyTool::ErasePreview(COrvikCadView* view)
{
    // Only the Polygon row names an erase handler.
    if (const SubModeRow* row = RowOf(ToolSubMode))
        RunStep(*this, row->erase, view);
}

void CPolyTool::ErasePolygonPreview(COrvikCadView*)
{
    // Without this guard, EraseAll would run even when the polygon step has drawn nothing.
    if (!polygonPreviewShown)
        return;
    EraseAll();
    readoutKind = 0;
    polygonPreviewShown = 0;
}

// ---- points and shapes ----

void CPolyTool::AddShape(COrvikCadView* view, double fx, double fy, const std::vector<GeoPoint>& corners)
{
    // A closed shape needs three corners; callers pass four or at least MinVertices.
    if (corners.size() < 3)
        return;
    // The marker's pixels would mix with the new sides drawn under it.
    EraseMagnetMarker(view);
    ToolEdit edit(view);
    // If the edit cannot start, nothing is added, though the marker is already gone.
    if (!edit.Ready())
        return;
    EntityHeader header = edit.Header(EntityType::GroupHeader, 0, 4);
    header.style = 0;
    const int16_t* headerCodes = FixedCodes(EntityType::GroupHeader).data();
    // The header sits at (fx, fy), the shape's first clicked or given point.
    const double headerValues[4] = {fx, fy, 1.0, 0.0};
    CEntity* owner = edit.AddInColour(header, headerCodes, COLORREF{0}, headerValues);
    if (!owner)
        return;
    const int16_t* sideCodes = FixedCodes(EntityType::Line).data();
    const EntityHeader side = edit.Header(EntityType::Line, 0, 4);
    const std::size_t n = corners.size();
    for (std::size_t i = 0; i < n; ++i) {
        const GeoPoint& s = corners[i];
        // The modulo closes the shape: with four corners the sides are 0-1, 1-2, 2-3 and 3-0.
        const GeoPoint& e = corners[(i + 1) % n];
        const double values[4] = {s.x, s.y, e.x, e.y};
        // Each side is added as a child of the header, so the group stays whole.
        edit.AddChild(side, sideCodes, values, {}, {}, owner);
    }
    // Ends the edit's run after the last side.
    edit.CloseRun();
}

// ---- boxes ----

void CPolyTool::AddBox(COrvikCadView* view, platform::Point point)
{
    // A count left at 2 from an odd path starts over at the first corner.
    if (InputPointCount >= 2)
        InputPointCount = 0;
    if (InputPointCount == 0) {
        const TakenPoint p = TakePoint(view, point);
        StartAt(*this, view, p, cross_);
        Prompt("終了位置を指示して下さい。");
        return;
    }

    const TakenPoint p = TakePoint(view, point);
    X[1] = p.x;
    Y[1] = p.y;
    InputPointCount = 0;
    Prompt(FirstPrompt(PolyToolMode::Box));
    cross_.Erase();
    band_.Erase();
    // An end click on the start pixel gives no box.
    if (SamePixel(p.view, StartPixel(view)))
        return;
    double x1 = X[0], y1 = Y[0], x2 = X[1], y2 = Y[1];
    NormalizeWorldRect(x1, y1, x2, y2);
    // Corners on one horizontal or vertical make no box, only sides on
    // top of each other.
    if (x1 == x2 || y1 == y2)
        return;
    // The header goes at the clicked first corner X[0], Y[0], not at the normalised x1, y1.
    AddShape(view, X[0], Y[0], {{x1, y1}, {x1, y2}, {x2, y2}, {x2, y1}});
}

void CPolyTool::AddFixedBox(COrvikCadView* view, platform::Point point)
{
    const float width = RectWidth, height = RectHeight;
    // Also refuses values that are no numbers.
    if (!(width >= 0.01f) || !(height >= 0.01f))
        return;
    InputPointCount = 0;
    const TakenPoint p = TakePoint(view, point);
    X[0] = p.x;
    Y[0] = p.y;
    Prompt(FirstPrompt(PolyToolMode::Box));

    double x1, y1, x2, y2;
    // RectBasePoint 0 centres the box on the click; otherwise the click is the first corner. With
    // width 4, height 2 and a click at (10,10), that is (8,9)-(12,11) or (10,10)-(14,12).
    if (RectBasePoint == 0) {
        const float hw = width * 0.5f, hh = height * 0.5f;
        x1 = p.x - hw;
        y1 = p.y - hh;
        x2 = p.x + hw;
        y2 = p.y + hh;
    } else {
        x1 = p.x;
        y1 = p.y;
        x2 = p.x + width;
        y2 = p.y + height;
    }
    NormalizeWorldRect(x1, y1, x2, y2);
    TransformMatrix m = TransformMatrix::Identity();
    MatrixTranslate(m, 0.0, 0.0);
    MatrixScale(m, 1.0, 1.0);
    MatrixRotate(m, ShapeAngle);
    std::vector<GeoPoint> corners;
    for (const GeoPoint c : {GeoPoint{x1, y1}, GeoPoint{x1, y2}, GeoPoint{x2, y2}, GeoPoint{x2, y1}}) {
        // Each corner is shifted so the click is the origin, transformed, then shifted back, so
        // rotation by ShapeAngle turns the box about the click.
        const GeoPoint t = m.Apply(c.x - p.x, c.y - p.y);
        corners.push_back({t.x + p.x, t.y + p.y});
    }
    AddShape(view, p.x, p.y, corners);
}

// ---- parallelograms ----

void CPolyTool::AddParallelogram(COrvikCadView* view, platform::Point point)
{
    // Counts above 2 start over; at 2 the third click finishes the shape.
    if (InputPointCount > 2)
        InputPointCount = 0;
    if (InputPointCount == 0) {
        const TakenPoint p = TakePoint(view, point);
        StartAt(*this, view, p, cross_);
        Prompt("基準線 終端を指示して下さい。");
        return;
    }

    if (InputPointCount == 1) {
        const TakenPoint p = TakePoint(view, point);
        const LineResult base = LineFromPoints(X[0], Y[0], p.x, p.y);
        const DistanceResult length = PointDistance(X[0], Y[0], p.x, p.y);
        // A nonzero status or a length that is not positive keeps the count at 1.
        if (base.status != 0 || length.status != 0 || !(length.distance > 0.0)) {
            // A base line without length gives no direction to build on:
            // the step waits for another end.
            MessageBeep(1);
            return;
        }
        cross_.Erase();
        band_.Erase();
        X[1] = p.x;
        Y[1] = p.y;
        InputPointCount = 2;
        // The base line's a, b and c are kept for the flatness test and ParallelogramFourth.
        workX = base.a;
        workY = base.b;
        workValue1 = base.c;
        baseLength = length.distance;
        auxPreviewShown = 0;
        Prompt("終了位置を指示して下さい。");
        return;
    }

    const TakenPoint m = TakePoint(view, point);
    InputPointCount = 0;
    Prompt(FirstPrompt(PolyToolMode::Parallelogram));
    preview_.Erase();
    auxPreviewShown = 0;
    // A third corner on the base line folds the shape flat.
    const double norm = std::hypot(workX, workY);
    // This is M's distance from the base line. For a base stored as a = 0, b = 1, c = 0 and M at
    // (1,2), it is 2; below 1e-9 nothing is added.
    if (!(norm > 0.0) || std::abs(workX * m.x + workY * m.y + workValue1) / norm < 1e-9)
        return;
    const GeoPoint q = ParallelogramFourth(m.x, m.y);
    X[2] = m.x;
    Y[2] = m.y;
    X[3] = q.x;
    Y[3] = q.y;
    // M follows P0 as the corner next to the base's start, and the base end P1 closes the loop.
    AddShape(view, X[0], Y[0], {{X[0], Y[0]}, {m.x, m.y}, {q.x, q.y}, {X[1], Y[1]}});
}

// ---- regular polygons ----

void CPolyTool::AddPolygon(COrvikCadView* view, platform::Point point)
{
    if (InputPointCount > 2)
        InputPointCount = 0;
    if (InputPointCount == 0) {
        const TakenPoint p = TakePoint(view, point);
        StartAt(*this, view, p, cross_);
        polygonPreviewShown = 1;
        Prompt("半径終端を指示して下さい。[マウス右：数値入力／中止]");
        return;
    }

    if (InputPointCount == 1) {
        TakenPoint p;
        // A typed radius puts the radius point that far to the right of the centre. Centre (5,5)
        // and value 3 give (8,5).
        if (NumericInputPending == 1) {
            NumericInputPending = 0;
            p.x = X[0] + NumericInputValue;
            p.y = Y[0];
            p.view = PreviewPoint(view, p.x, p.y);
        } else {
            p = TakePoint(view, point);
        }
        const DistanceResult r = PointDistance(X[0], Y[0], p.x, p.y);
        // A zero, failing or infinite radius keeps step 1 and shows the centre cross again if it
        // is not on screen.
        if (r.status != 0 || !std::isfinite(r.distance) || !(r.distance > 0.0)) {
            // No radius: the step waits for another point, with its marker.
            MessageBeep(1);
            if (!cross_.Shown()) {
                cross_.Clear();
                cross_.AddCross(FigurePoint::Drawing(X[0], Y[0]));
                cross_.Show(view, xorColor);
            }
            polygonPreviewShown = 1;
            return;
        }
        cross_.Erase();
        band_.Erase();
        EraseReadout();
        X[1] = p.x;
        Y[1] = p.y;
        // The vertex count is fixed at this step from the panel, clamped.
        vertexCount = ClampVertexCount(PolygonVertexCount);
        angleGiven = 0;
        givenAngle = 0.0;
        InputPointCount = 2;
        directionMoved = 0;
        auxPreviewShown = 0;
        polygonPreviewShown = 1;
        Prompt("マウスにて作図方向を指示して下さい。[マウス右：角度入力／中止]");
        return;
    }

    double theta = 0.0;
    if (NumericInputPending == 1) {
        NumericInputPending = 0;
        // A typed value is taken as degrees directly.
        theta = NumericInputValue;
    } else {
        const TakenPoint p = TakePoint(view, point);
        // Direction from centre to mouse in degrees: a mouse straight above the centre gives 90,
        // putting the first vertex above.
        theta = std::atan2(p.y - Y[0], p.x - X[0]) / DegToRad;
    }
    InputPointCount = 0;
    Prompt(FirstPrompt(PolyToolMode::Polygon));
    preview_.Erase();
    auxPreviewShown = 0;
    polygonPreviewShown = 0;
    // The status is not checked because step 1 already accepted this radius.
    const double r = PointDistance(X[0], Y[0], X[1], Y[1]).distance;
    AddShape(view, X[0], Y[0], PolygonVertices(X[0], Y[0], r, theta, vertexCount));
}

void CPolyTool::AddFixedPolygon(COrvikCadView* view, platform::Point point)
{
    const float distance = PolygonDistance;
    // Radii below 0.01, and values that are not numbers, are refused.
    if (!(distance >= 0.01f) || !std::isfinite(distance))
        return;
    const TakenPoint p = TakePoint(view, point);
    X[0] = p.x;
    Y[0] = p.y;
    InputPointCount = 0;
    Prompt(FirstPrompt(PolyToolMode::Polygon));
    // At ShapeAngle 0 the first vertex points straight up from the click.
    const double theta = static_cast<double>(ShapeAngle) + 90.0;
    // PolygonVertexCount goes in unclamped; PolygonVertices clamps it to 3 through 24.
    AddShape(view, p.x, p.y, PolygonVertices(p.x, p.y, distance, theta, PolygonVertexCount));
}
