// The move tool's steps: marking, the end of the selection, the clicks of
// each sub-mode, the cancel and the reset. What is done with the marked
// entities lies in MoveEngine.cpp (move, copy, turn), MoveBetweenDrawings.cpp
// and MoveMirror.cpp.

#include "edit_tools/MoveTool.h"

#include "edit_tools/MarkSelection.h"
#include "model/Document.h"
#include "model/EditDoor.h"
#include "model/EntityList.h"
#include "model/Notify.h"
#include "model/Settings.h"
#include "model/SnapPointList.h"
#include "platform/Dialog.h"
#include "toolkit/IdouZahyoDlg.h"
#include "view/OrvikCadView.h"
#include "view/FrameHost.h"
#include "view/ViewDispatch.h"

#include <cmath>

namespace {

using MoveStep = SubModeStep<CMoveTool>;

// One row per sub-mode, indexed by ToolSubMode: 0 move, 1 copy, 2 to 5 mirror, 6 copy between
// drawings. The mirror rows give PreviewMirrorAxis as their preview and leave empty the prompts
// they never show. The 1, 0 and -1 near each row's end mark whether typed offsets move, copy or
// are not offered. Only the last row passes through EntityBuffer.
const CMoveTool::SubModeSteps Steps[7] = {
    {MoveStep{"移動する図形要素を選んでください。", &CMoveTool::ClickMove, nullptr, nullptr},
     "マウス右ボタンで選択終了。移動処理を行います。", "移動の基準となる場所をマウスクリックしてください。",
     "移動の方向値を入力してください。", "移動基準位置(点)を指示して下さい。", "移動先の位置(点)を指示して下さい。",
     1, false},
    {MoveStep{"複写する図形要素を選んでください。", &CMoveTool::ClickCopy, nullptr, nullptr},
     "マウス右ボタンで選択終了。複写処理を行います。", "複写の基準となる場所をマウスクリックしてください。",
     "複写の方向値を入力してください。", "複写基準位置(点)を指示して下さい。", "複写先の位置(点)を指示して下さい。",
     0, false},
    {MoveStep{"水平反転 移動する図形要素を選んでください。", &CMoveTool::ClickMirrorHorizontally,
              &CMoveTool::PreviewMirrorAxis, nullptr},
     "マウス右ボタンで選択終了。水平反転移動処理を行います。",
     "水平反転移動の基準となる場所をマウスクリックしてください。", "", "反転移動する基準位置を選んで下さい。", "",
     -1, false},
    {MoveStep{"水平反転 複写する図形要素を選んでください。", &CMoveTool::ClickMirrorCopyHorizontally,
              &CMoveTool::PreviewMirrorAxis, nullptr},
     "マウス右ボタンで選択終了。水平反転複写処理を行います。",
     "水平反転複写の基準となる場所をマウスクリックしてください。", "", "反転複写する基準位置を選んで下さい。", "",
     -1, false},
    {MoveStep{"垂直反転 移動する図形要素を選んでください。", &CMoveTool::ClickMirrorVertically,
              &CMoveTool::PreviewMirrorAxis, nullptr},
     "マウス右ボタンで選択終了。垂直反転移動処理を行います。",
     "垂直反転移動の基準となる場所をマウスクリックしてください。", "", "反転移動する基準位置を選んで下さい。", "",
     -1, false},
    {MoveStep{"垂直反転 複写する図形要素を選んでください。", &CMoveTool::ClickMirrorCopyVertically,
              &CMoveTool::PreviewMirrorAxis, nullptr},
     "マウス右ボタンで選択終了。垂直反転複写処理を行います。",
     "垂直反転複写の基準となる場所をマウスクリックしてください。", "", "反転複写する基準位置を選んで下さい。", "",
     -1, false},
    {MoveStep{"図面間移動を行う図形要素を選んでください。", &CMoveTool::ClickCopyBetweenDrawings, nullptr, nullptr},
     "マウス右ボタンで選択終了。図面間移動処理を行います。",
     "図面間複写の基準となる場所をマウスクリックしてください。", "", "", "", -1, true},
};

void PromptIfAny(const char* text)
{
    // A null or empty text leaves the current prompt standing, so the empty strings of the mirror
    // rows show nothing.
    if (text && *text)
        ShowPrompt(text);
}

} // namespace

// The counters start at step 0, marking, with no preview or press pending.
CMoveTool::CMoveTool() : CDrawTool(ToolId::Move)
{
    XorPreviewShown = 0;
    ButtonDownPending = 0;
    InputPointCount = 0;
    toolAux = 0;
    // The selection panel's turns and flips reach the move engine here.
    TransformSelectionInPlace = &CMoveTool::RunSelectionOperation;
}

const CMoveTool::SubModeSteps& CMoveTool::StepsOf(int subMode)
{
    // An out-of-range sub-mode, such as -1 or 7, falls back to row 0 rather than reading past the
    // seven rows.
    return Steps[subMode >= 0 && subMode <= 6 ? subMode : 0];
}

void CMoveTool::FocusOptionBox(COrvikCadView*)
{
    // Only sub-modes 0 and 1 have typedMove of 0 or above, so only they focus the option box. A
    // row not found does nothing.
    const SubModeSteps* row = FindSubModeRow(Steps, ToolSubMode);
    if (row && row->typedMove >= 0)
        FocusMainOptionBox();
}

void CMoveTool::OnLButtonDown(COrvikCadView* view, unsigned flags, platform::Point* point)
{
    // A press made while the right button is held is ignored.
    if (!view || !point || (flags & ToolFlags::RButton))
        return;
    RecordRop2(view);
    ButtonDownPending = 1;
    BeginDragRect(view, *point);
    // Clearing the pick state here means that, after this release, it reads 1 only if this drag or
    // click marked something.
    m_pickState = 0;
}

void CMoveTool::OnLButtonUp(COrvikCadView* view, unsigned, platform::Point* point)
{
    if (!view || !point)
        return;
    if (InputPointCount == 0) {
        // At step 0 the release ends a marking drag or click. A new marking also forgets the first
        // entity added by an earlier edit.
        if (MarkOnRelease(*this, view, *point)) {
            m_pickState = 1;
            m_firstNew = nullptr;
        }
        if (m_pickState == 1) {
            SelectionArmed = 1;
            ShowPrompt(StepsOf(ToolSubMode).marked);
        }
        ButtonDownPending = 0;
        XorPreviewShown = 0;
        return;
    }
    // The destination of a copy between drawings is taken only in a view
    // activated after the base point was given.
    const SubModeSteps* row = FindSubModeRow(Steps, ToolSubMode);
    if (row && row->throughBuffer && InputPointCount == 3 && OperationRestarted == 0)
        return;
    // At steps 2 and 3 the release goes to the sub-mode's click handler, which takes the base
    // point or the destination.
    if (row)
        RunStep(*this, row->step.click, view, *point);
    SelectionArmed = 0;
    ButtonDownPending = 0;
    XorPreviewShown = 0;
}

void CMoveTool::OnMouseMove(COrvikCadView* view, unsigned, platform::Point* point)
{
    if (!view || !point)
        return;
    if (InputPointCount == 0) {
        // At step 0 the drag rectangle follows the pointer only between a press and its release.
        if (ButtonDownPending)
            DrawDragRect(view, *point, 0);
        return;
    }
    ButtonDownPending = 0;
    // Only at the base-point step does the sub-mode's preview run, which is the mirror axis for
    // sub-modes 2 to 5. The magnet marker follows at both steps 2 and 3.
    if (InputPointCount == 2)
        if (const SubModeSteps* row = FindSubModeRow(Steps, ToolSubMode))
            RunStep(*this, row->step.move, view, *point);
    if (InputPointCount >= 2)
        UpdateMagnetMarker(view, *point);
}

void CMoveTool::OnRButtonDown(COrvikCadView* view, unsigned, platform::Point*)
{
    if (!view)
        return;
    if (InputPointCount == 0) {
        // At step 0 the right button ends the marking. At later steps it cancels: the figures are
        // erased, highlighted entities are cleared and OperationRestarted is set before the full
        // Reset.
        ArmWhenMarked(view);
        return;
    }
    EraseBaseCross();
    EraseMirrorAxis();
    DeselectAll(view, EntityState::Highlighted);
    InputPointCount = 0;
    OperationRestarted = 1;
    Reset(view);
}

void CMoveTool::Reset(COrvikCadView* view)
{
    // The figures are erased first, while the step count still tells whether sub-mode 6 holds
    // copies waiting for their paste.
    EraseBaseCross();
    EraseMirrorAxis();
    // Copies waiting in the buffer for their paste are given up.
    if (StepsOf(ToolSubMode).throughBuffer && InputPointCount == 3)
        EntityBuffer.RemoveAll();
    if (COrvikCadDoc* doc = view ? view->GetDrawing() : nullptr) {
        // Both selected and marked entities return to Normal and are repainted one by one.
        for (CEntity* e = doc->list.first; e; e = e->next)
            if (e->state == EntityState::Selected || e->state == EntityState::Marked) {
                e->state = EntityState::Normal;
                view->InvalidateEntity(e);
            }
    }
    EraseMagnetMarker(view);
    m_pickState = 0;
    m_firstNew = nullptr;
    m_firstNewSet = 0;
    SelectionArmed = 0;
    InputPointCount = 0;
    ButtonDownPending = 0;
    XorPreviewShown = 0;
    // Every counter goes back to step 0 with the sub-mode's first prompt.
    ShowPrompt(StepsOf(ToolSubMode).Start());
}

void CMoveTool::EndSelection(COrvikCadView* view)
{
    const SubModeSteps* row = FindSubModeRow(Steps, ToolSubMode);
    const SubModeSteps& steps = StepsOf(ToolSubMode);
    // With typed offsets on and the sub-mode allowing them, the dialog runs at once and the tool
    // returns to step 0. Otherwise it waits at step 2 for the base point.
    if (row && row->typedMove >= 0 && MoveByCoordinates == 1) {
        ShowPrompt(steps.typed);
        MoveByDialog(view, steps.typedMove);
        InputPointCount = 0;
    } else {
        ShowPrompt(steps.ended);
        InputPointCount = 2;
    }
    SelectionArmed = 0;
}

void CMoveTool::SelectAll(COrvikCadView* view)
{
    COrvikCadDoc* doc = view ? view->GetDrawing() : nullptr;
    if (!doc)
        return;
    const int layer = static_cast<int>(view->currentLayer);
    // Grid entities, deleted entities and entities on other layers stay as they are.
    for (CEntity* e = doc->list.first; e; e = e->next)
        if (e->layer == layer && e->type != EntityType::Grid && e->state != EntityState::Deleted)
            e->state = EntityState::Marked;
    // One repaint shows them all marked.
    view->Buffer().InvalidateAll(true);
    m_pickState = 1;
    m_firstNew = nullptr;
    // The marking step is skipped: the tool goes straight to waiting for the base point.
    InputPointCount = 2;
    PromptIfAny(StepsOf(ToolSubMode).all);
}

void CMoveTool::RedrawToolFigures(COrvikCadView* view, platform::Dc& dc)
{
    // Only the view they were drawn in shows them.
    m_axis.Redraw(view, dc);
    // The axis and the cross are redrawn after a repaint so that the previews survive it.
    m_cross.Redraw(view, dc);
}

void CMoveTool::ShowBaseCross(COrvikCadView* view)
{
    EraseMirrorAxis();
    // The cross stands on the base point that TakeStepPoint stored in slot 2.
    m_cross.ShowCross(view, xorColor, FigurePoint::Drawing(X[2], Y[2]));
}

void CMoveTool::EraseBaseCross()
{
    m_cross.Erase();
}

void CMoveTool::TakeStepPoint(COrvikCadView* view, platform::Point point)
{
    // A point snapped to a marker is kept as it is.
    TakenPoint p = TakePoint(view, point, 0);
    // Without the magnet the shared click point looks at grid points only;
    // this tool takes the point of whatever entity lies under the cursor.
    if (p.source != PointSource::Marker && !MagnetEnabled) {
        double px = 0.0, py = 0.0;
        if (view->PickEntity(0, point.x, point.y, px, py)) {
            p.x = px;
            p.y = py;
        }
    }
    // The step number selects the slot: step 2 writes X[2], Y[2], the base point, and step 3
    // writes X[3], Y[3], the destination. A count outside the array writes slot 0.
    const int step = InputPointCount >= 0 && InputPointCount < MaxInputPoints ? InputPointCount : 0;
    X[step] = p.x;
    Y[step] = p.y;
}

void CMoveTool::EndOperation(COrvikCadView* view)
{
    EraseMagnetMarker(view);
    m_pickState = 0;
}

void CMoveTool::ClickMoveCopy(COrvikCadView* view, platform::Point point, int move)
{
    COrvikCadDoc* doc = view->GetDrawing();
    if (!doc)
        return;
    // The first click, at step 2, only stores the base point and shows the cross. DropUndo runs
    // before any entity changes.
    if (InputPointCount == 2) {
        TakeStepPoint(view, point);
        ShowBaseCross(view);
        InputPointCount = 3;
        ShowPrompt(StepsOf(ToolSubMode).destination);
        EditDoor::DropUndo(*doc);
        return;
    }
    // The second click, at step 3, stores the destination and runs the engine with the tool's
    // scale and angle.
    EraseBaseCross();
    TakeStepPoint(view, point);
    InputPointCount = 0;
    ShowPrompt(StepsOf(ToolSubMode).Start());
    TransformSelection(view, 0, move, MoveScale, MoveAngle);
    EndOperation(view);
}

void CMoveTool::MoveByDialog(COrvikCadView* view, int move)
{
    COrvikCadDoc* doc = view ? view->GetDrawing() : nullptr;
    if (!doc)
        return;
    IdouZahyoDlg dlg(view);
    // A cancelled dialog leaves everything unchanged.
    if (dlg.DoModal() != IDOK)
        return;
    if (!std::isfinite(dlg.valueX) || !std::isfinite(dlg.valueY)) {
        // A non-finite typed value beeps and changes nothing.
        MessageBeep(0);
        return;
    }
    EditDoor::DropUndo(*doc);
    // With the base at the origin, the destination equals the typed offset. For example, 10 and -5
    // shift each entity by (10, -5).
    X[2] = 0.0;
    Y[2] = 0.0;
    X[3] = dlg.valueX;
    Y[3] = dlg.valueY;
    TransformSelection(view, 0, move, MoveScale, MoveAngle);
    EndOperation(view);
}
