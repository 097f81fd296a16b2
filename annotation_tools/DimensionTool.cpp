// CDimensionTool: dispatch of the view's calls, the right click, the
// previews every sub-mode shares and the way a finished record enters the
// drawing.

#include "annotation_tools/DimensionTool.h"

#include "model/Document.h"
#include "model/Notify.h"
#include "model/Settings.h"
#include "toolkit/ToolEdit.h"
#include "view/OrvikCadView.h"

#include <algorithm>

// Drives the dimension tool from a table. RowOf maps each sub-mode to a row of click, preview and
// cancel steps, and the view's mouse calls look up the row for ToolSubMode and run the matching
// step through RunStep. The steps share InputPointCount, placingDimLine, segment_ and lastCursor_:
// previews store the cursor in lastCursor_ and project it against segment_, and the placing click
// reads both back. Finished records go through AddDimension, which adds them in one ToolEdit and
// then resets the step count and prompt. Every right-click cancel ends in CancelCommon.
CDimensionTool::CDimensionTool() : CDrawTool(ToolId::Dimension)
{
    XorPreviewShown = 0;
    InputPointCount = 0;
}

const CDimensionTool::SubModeRow* CDimensionTool::RowOf(int subMode)
{
    using Tool = CDimensionTool;
    using Step = SubModeStep<CDimensionTool>;
    // Area has no preview step. The magnet marker follows the pointer only for distance, the two
    // chains and perimeter, and several rows share one cancel step.
    static const SubModeRow rows[] = {
        {Step{"距離寸法の開始位置を指示して下さい。", &Tool::DistanceDimension, &Tool::MoveDistance, nullptr}, true},
        {Step{"水平寸法の開始位置を指示して下さい。", &Tool::ClickChain, &Tool::MoveChain, &Tool::CancelChain}, true},
        {Step{"垂直寸法の開始位置を指示して下さい。", &Tool::ClickChain, &Tool::MoveChain, &Tool::CancelChain}, true},
        {Step{"周長寸法を作図します。閉領域を指示して下さい。", &Tool::ClickPerimeter, &Tool::MovePerimeter,
              &Tool::CancelRegion},
         true},
        {Step{"半径を求める円・円弧を指示して下さい。", &Tool::RadiusDimension, &Tool::MoveRadius,
              &Tool::CancelPicked},
         false},
        {Step{"直径を求める円・円弧を指示して下さい。", &Tool::DiameterDimension, &Tool::MoveDiameter,
              &Tool::CancelPicked},
         false},
        {Step{"角度を求める図形要素を指示して下さい。。", &Tool::AngleDimension, &Tool::MoveAngle,
              &Tool::CancelRegion},
         false},
        {Step{"面積を求める閉領域を指示して下さい。", &Tool::AreaDimension, nullptr, &Tool::CancelArea}, false},
    };
    return FindSubModeRow(rows, subMode);
}

const char* CDimensionTool::StartPrompt(int subMode)
{
    const SubModeRow* row = RowOf(subMode);
    // An unknown sub-mode gets an empty prompt rather than null.
    return row ? row->step.prompt : "";
}

// ---- the view's calls ----

void CDimensionTool::FocusOptionBox(COrvikCadView*)
{
    FocusMainOptionBox();
}

void CDimensionTool::OnLButtonDown(COrvikCadView* view, unsigned, platform::Point*)
{
    RecordRop2(view);
}

void CDimensionTool::OnLButtonUp(COrvikCadView* view, unsigned flags, platform::Point* point)
{
    // The click step runs only while a drawing is open. XorPreviewShown is cleared whatever the
    // step did, before the base class handles the release.
    if (view && point && view->GetDrawing())
        if (const SubModeRow* row = RowOf(ToolSubMode))
            RunStep(*this, row->step.click, view, *point);
    XorPreviewShown = 0;
    CDrawTool::OnLButtonUp(view, flags, point);
}

void CDimensionTool::OnMouseMove(COrvikCadView* view, unsigned, platform::Point* point)
{
    if (!view || !point)
        return;
    const SubModeRow* row = RowOf(ToolSubMode);
    if (!row)
        return;
    RunStep(*this, row->step.move, view, *point);
    if (row->magnetMarker)
        UpdateMagnetMarker(view, *point);
}

void CDimensionTool::OnRButtonDown(COrvikCadView* view, unsigned, platform::Point*)
{
    // With no point taken and no line being placed there is nothing to cancel. When there is no
    // row, or RunStep returns false, CancelCommon runs instead.
    if (InputPointCount == 0 && !placingDimLine)
        return;
    const SubModeRow* row = RowOf(ToolSubMode);
    if (!row || !RunStep(*this, row->step.cancel, view))
        CancelCommon(view);
}

// ---- the rows' steps ----

void CDimensionTool::ClickChain(COrvikCadView* view, platform::Point point)
{
    // Once a chain's points are collected, the next click places the dimension line; until then
    // each click adds another measuring point.
    if (placingDimLine)
        ChainDimension(ToolSubMode == DimensionMode::Vertical, view);
    else
        AddMeasurePoint(view, point);
}

void CDimensionTool::ClickPerimeter(COrvikCadView* view, platform::Point point)
{
    if (placingDimLine)
        PerimeterDimension(view);
    else
        PickPerimeterElement(view, point);
}

void CDimensionTool::MoveDistance(COrvikCadView* view, platform::Point point)
{
    if (InputPointCount == 1)
        ShowLineBand(view, point);
    else if (InputPointCount == 2)
        ShowDimLinePreview(view, point);
}

void CDimensionTool::MoveChain(COrvikCadView* view, platform::Point point)
{
    if (placingDimLine)
        ShowDimLinePreview(view, point);
    else if (InputPointCount >= 1)
        ShowLineBand(view, point);
}

void CDimensionTool::MovePerimeter(COrvikCadView* view, platform::Point point)
{
    // The leader rubber-bands from leaderStart to the pointer only while it is being placed, after
    // the region has been picked.
    if (!placingDimLine)
        return;
    lastCursor_ = ModelOf(view, point);
    curveBand_.ShowLine(view, xorColor, FigurePoint::Drawing(leaderStart[0], leaderStart[1]), point);
}

void CDimensionTool::MoveRadius(COrvikCadView* view, platform::Point point)
{
    if (InputPointCount == 1)
        ShowRadiusPreview(view, point);
}

void CDimensionTool::MoveDiameter(COrvikCadView* view, platform::Point point)
{
    if (InputPointCount == 1)
        ShowDiameterPreview(view, point);
    else if (InputPointCount == 2)
        ShowDimLinePreview(view, point);
}

void CDimensionTool::MoveAngle(COrvikCadView* view, platform::Point point)
{
    if (InputPointCount >= 2)
        ShowAnglePreview(view, point);
}

void CDimensionTool::CancelChain(COrvikCadView* view)
{
    const bool vertical = ToolSubMode == DimensionMode::Vertical;
    // A right click with fewer than two points, or while the line is already being placed, cancels
    // outright.
    if (placingDimLine || InputPointCount < 2) {
        CancelCommon(view);
        return;
    }
    // The collection ends: the dimension line is placed next.
    lineBand_.Erase();
    const int lo = PickedExtreme(X, Y, InputPointCount, vertical ? 1 : 0, 0);
    const int hi = PickedExtreme(X, Y, InputPointCount, vertical ? 1 : 0, 1);
    // Horizontal example: lo (0,5) and hi (10,8) give the segment (0,8)-(10,8). Vertical example:
    // lo (3,0) and hi (1,10) give (1,0)-(1,10), because that line takes the smaller x.
    if (!vertical) {
        // The line runs through the higher of the two points.
        const double y = std::max(Y[lo], Y[hi]);
        segment_[0] = X[lo];
        segment_[1] = y;
        segment_[2] = X[hi];
        segment_[3] = y;
    } else {
        const double x = std::min(X[lo], X[hi]);
        segment_[0] = x;
        segment_[1] = Y[lo];
        segment_[2] = x;
        segment_[3] = Y[hi];
    }
    // Until the pointer moves, the line preview and LineAtLastCursor start from the segment's
    // second end.
    lastCursor_ = {segment_[2], segment_[3]};
    placingDimLine = 1;
    Prompt(vertical ? "寸法線位置を指示して下さい。" : "寸法線位置を指定指定してください。");
    OperationRestarted = 1;
}

void CDimensionTool::CancelRegion(COrvikCadView* view)
{
    EraseFigures();
    ReleaseElements(view, false);
    CancelCommon(view);
}

void CDimensionTool::CancelArea(COrvikCadView* view)
{
    EraseFigures();
    ReleaseElements(view, true);
    CancelCommon(view);
}

void CDimensionTool::CancelPicked(COrvikCadView* view)
{
    EraseFigures();
    // Only the picked entity's drawing is restored; its own state is left as it is.
    if (view)
        if (CEntity* e = picked.Get(view->GetDrawing()))
            DrawInState(view, e, EntityState::Normal);
    picked.Clear();
    CancelCommon(view);
}

void CDimensionTool::CancelCommon(COrvikCadView*)
{
    EraseFigures();
    placingDimLine = 0;
    InputPointCount = 0;
    elementCount_ = 0;
    Prompt(StartPrompt(ToolSubMode));
    OperationRestarted = 1;
}

std::vector<const CEntity*> CDimensionTool::HeldForNextClick(const COrvikCadView* view) const
{
    // The circle or arc measured, the elements of a region taken so far.
    std::vector<const CEntity*> held;
    // An idle tool holds nothing, so it returns an empty list.
    if (!StepUnderWay())
        return held;
    ListHeld(view, {&picked, 1}, held);
    ListHeld(view, elements, held);
    return held;
}

void CDimensionTool::Reset(COrvikCadView* view)
{
    // As a right click, to the end: a chain whose points are taken does
    // not go on to its dimension line, it ends.
    ResetByRightClick(view);
    // After the first call, a chain with two or more points is left placing its line (see
    // CancelChain), so a second right click is needed to end it.
    if (placingDimLine)
        ResetByRightClick(view);
}

void CDimensionTool::RedrawToolFigures(COrvikCadView* view, platform::Dc& dc)
{
    if (!view)
        return;
    lineBand_.Redraw(view, dc);
    dimBand_.Redraw(view, dc);
    chainBand_.Redraw(view, dc);
    curveBand_.Redraw(view, dc);
    crossBand_.Redraw(view, dc);
}

// ---- shared services ----

CDrawTool::TakenPoint CDimensionTool::MeasurePoint(COrvikCadView* view, platform::Point point)
{
    // The marker's point wins when the magnet is on or the marker is in reach. Otherwise a pick
    // with 0 as its first argument gives a point on an entity, and failing that the raw cursor is
    // converted to model units.
    if (MagnetEnabled || MarkerWithinReach(view, point))
        return TakePoint(view, point, 0);
    TakenPoint t;
    double px = 0.0, py = 0.0;
    if (view->PickEntity(0, point.x, point.y, px, py)) {
        t.x = px;
        t.y = py;
        t.view = PreviewPoint(view, px, py);
        t.source = PointSource::Pick;
    } else {
        t.x = view->XToModel(point.x);
        t.y = view->YToModel(point.y);
        t.view = point;
    }
    return t;
}

DimensionStyle CDimensionTool::Style(COrvikCadView* view) const
{
    const COrvikCadDoc* doc = view ? view->GetDrawing() : nullptr;
    // Without a drawing the style is made for a scale denominator of 1.
    return DimensionStyle::Current(doc ? ScaleDenominatorFor(doc->header.scale) : 1);
}

CEntity* CDimensionTool::AddDimension(COrvikCadView* view, DimensionRecord& record)
{
    CEntity* added = nullptr;
    {
        ToolEdit edit(view);  // drops the pending undo step first
        if (edit.Ready()) {
            EntityHeader header = edit.Header(EntityType::Dimension, static_cast<int16_t>(record.kind),
                                              static_cast<int16_t>(record.values.size()));
            // The pen is clamped into 0..7: pen 9 stores style 7, and -1 stores 0.
            header.style = static_cast<int16_t>(std::clamp<int>(CurrentPen, 0, 7));
            added = edit.Add(header, record.codes.data(), record.values.data());
            // An entity that has an owner is drawn from its owner, so the whole chain starting
            // there is redrawn.
            if (added)
                view->DrawEntityChain(edit.Dc(), added->owner ? added->owner : added);
        }
    }
    // These resets run even when the edit refused or the add failed, so the sub-mode restarts
    // either way and the caller gets null.
    InputPointCount = 0;
    Prompt(StartPrompt(ToolSubMode));
    return added;
}

GeoPoint CDimensionTool::ModelOf(const COrvikCadView* view, platform::Point point)
{
    return {view->XToModel(point.x), view->YToModel(point.y)};
}

int CDimensionTool::ProjectPoint(GeoPoint cursor, DimensionLine& line) const
{
    // line is always overwritten, including its status; the caller tests only the returned code.
    line = ProjectDimensionLine(segment_[0], segment_[1], segment_[2], segment_[3], cursor.x, cursor.y);
    return line.status;
}

void CDimensionTool::AskForDimensionLine()
{
    segment_[0] = X[0];
    segment_[1] = Y[0];
    segment_[2] = X[1];
    segment_[3] = Y[1];
    InputPointCount = 2;
    Prompt("寸法線位置を指示して下さい。");
}

DimensionLine CDimensionTool::LineAtLastCursor(COrvikCadView* view, platform::Point& first)
{
    DimensionLine line;
    // Status 0 gives the projected line and its first end in view coordinates. Otherwise the
    // measured segment's ends are returned, first is left untouched, and line.status keeps the
    // failure code.
    if (ProjectPoint(lastCursor_, line) == 0) {
        first = PreviewPoint(view, line.x1, line.y1);
    } else {
        line.x1 = segment_[0];
        line.y1 = segment_[1];
        line.x2 = segment_[2];
        line.y2 = segment_[3];
    }
    return line;
}

void CDimensionTool::ShowLineBand(COrvikCadView* view, platform::Point cursor)
{
    lastCursor_ = ModelOf(view, cursor);
    // From the last point taken to the pointer.
    lineBand_.ShowLine(view, xorColor, InputAt(std::clamp(InputPointCount - 1, 0, MaxInputPoints - 1)), cursor);
    XorPreviewShown = 1;
}

void CDimensionTool::ShowDimLinePreview(COrvikCadView* view, platform::Point cursor)
{
    lastCursor_ = ModelOf(view, cursor);
    DimensionLine line;
    // A cursor that yields no dimension line erases the preview, so no stale one is left on
    // screen.
    if (ProjectPoint(lastCursor_, line) != 0) {
        dimBand_.Erase();
        return;
    }
    // The measured segment, the dimension line and the two lines between.
    const FigurePoint a = FigurePoint::Drawing(segment_[0], segment_[1]);
    const FigurePoint b = FigurePoint::Drawing(segment_[2], segment_[3]);
    const FigurePoint p1 = FigurePoint::Drawing(line.x1, line.y1), p2 = FigurePoint::Drawing(line.x2, line.y2);
    // Clear empties the band's figure list before the four lines are added again for this cursor.
    dimBand_.Clear();
    dimBand_.AddLine(a, b);
    dimBand_.AddLine(p1, p2);
    dimBand_.AddLine(b, p2);
    dimBand_.AddLine(a, p1);
    dimBand_.Show(view, xorColor);
}

void CDimensionTool::EraseFigures()
{
    lineBand_.Erase();
    dimBand_.Erase();
    chainBand_.Erase();
    curveBand_.Erase();
    crossBand_.Erase();
    XorPreviewShown = 0;
}

void CDimensionTool::DrawInState(COrvikCadView* view, CEntity* e, int state)
{
    if (!view || !e)
        return;
    auto dc = view->GetClientDc();
    view->DrawEntity(*dc, e, state);
}

void CDimensionTool::ReleaseElements(COrvikCadView* view, bool resetStates)
{
    COrvikCadDoc* doc = view ? view->GetDrawing() : nullptr;
    for (HeldEntity& held : elements) {
        // Entities no longer in the drawing are skipped, but every slot is cleared, and picked as
        // well.
        if (CEntity* e = doc ? held.Get(doc) : nullptr) {
            if (resetStates)
                e->state = EntityState::Normal;
            DrawInState(view, e, EntityState::Normal);
        }
        held.Clear();
    }
    picked.Clear();
}
