// COrvikCadView: the command map of the view's own commands (display,
// dispatch to the tool, drawing menu) and their check states.

#include "view/OrvikCadView.h"
#include "view/EntityListCommand.h"
#include "view/ToolSelection.h"
#include "model/Document.h"
#include "model/EditDoor.h"
#include "model/Settings.h"
#include "resources/Resource.h"
#include "view/ToolState.h"

// Binds each command id to a handler on this view. For some ids it also binds an update handler
// that sets the enabled or checked state whenever the UI states are refreshed.
void COrvikCadView::RegisterViewCommands()
{
    // Commands forwarded to the current tool.
    OnCommand(ID_EDIT_UNDO, [this] { OnEditUndo(); });
    // Offered only when an undo would change the drawing: not after an open,
    // an import or an edit that dropped the step.
    OnUpdateCommandUI(ID_EDIT_UNDO, [this](CCmdUI& ui) {
        const COrvikCadDoc* doc = GetDrawing();
        ui.Enable(doc && EditDoor::CanUndo(*doc));
    });
    OnCommand(ID_ENTER_KEY, [this] { OnEnterKey(); });
    OnCommand(ID_FOCUS_OPTIONBOX, [this] { OnFocusOptionBox(); });
    // The cancel command and the Escape key both reset the tool, so a step ends the same way from
    // either one.
    OnCommand(ID_TOOL_CANCEL, [this] { OnToolReset(); });
    OnCommand(ID_ESCAPE_KEY, [this] { OnToolReset(); });
    OnCommand(ID_END_SELECTION, [this] { OnEndSelection(); });
    OnCommand(ID_SELECT_ALL, [this] { OnSelectAll(); });
    OnCommand(ID_SELECTION_OPERATION, [this] { OnSelectionOperation(); });
    OnCommand(ID_SELECT_ALL_KEY, [this] { OnSelectAll(); });
    // Both select-all ids share one rule: they are enabled only while the select or move tool is
    // current.
    for (unsigned id : {ID_SELECT_ALL, ID_SELECT_ALL_KEY})
        OnUpdateCommandUI(id, [](CCmdUI& ui) {
            ui.Enable(CurrentToolId == ToolId::Select || CurrentToolId == ToolId::Move);
        });
    OnCommand(ID_GROUP_REGISTER, [this] { OnGroupRegister(); });
    OnCommand(ID_GROUP_RELEASE, [this] { OnGroupRelease(); });
    OnCommand(ID_REGISTER_PARTS, [this] { OnRegisterParts(); });
    OnCommand(ID_LIST_EDIT, [this] { OnListEdit(this); });
    OnCommand(ID_SPACE_KEY, [this] { OnSpaceKey(); });
    OnCommand(ID_NUMERIC_INPUT, [this] { OnNumericInput(); });
    OnCommand(ID_NUMERIC_SCALE, [this] { OnScaleByNumber(); });

    OnCommand(ID_DRAWING_INFO, [this] { OnDrawingInfo(); });
    RegisterImageOutputCommands();
    RegisterPrintCommands();

    // Display commands.
    OnCommand(ID_VIEW_ZOOM_IN, [this] { ZoomIn(); });
    OnCommand(ID_ZOOM_IN_KEY, [this] { ZoomIn(); });
    // The menu and the key both zoom out with the same 0.05 argument, and both zoom in through
    // ZoomIn, so either route gives the same step.
    OnCommand(ID_VIEW_ZOOM_OUT, [this] { ZoomOut(0.05); });
    OnCommand(ID_ZOOM_OUT_KEY, [this] { ZoomOut(0.05); });
    OnCommand(ID_VIEW_ZOOM_BOX, [this] { OnZoomBox(); });
    // A mouseMode of 1 or 2 checks the box zoom; the center move is checked at 3 and the hand move
    // at 4.
    OnUpdateCommandUI(ID_VIEW_ZOOM_BOX, [this](CCmdUI& ui) { ui.SetCheck(mouseMode == 1 || mouseMode == 2); });
    OnCommand(ID_VIEW_FIT_ALL, [this] { OnViewFitAll(); });
    OnCommand(ID_VIEW_BASE, [this] { ResetToBaseView(0); });
    OnCommand(ID_VIEW_REDISPLAY, [this] { OnRedisplay(); });
    OnCommand(ID_UPDATE_LAYERS, [this] { OnUpdateLayers(); });
    OnCommand(ID_VIEW_CENTER_MOVE, [this] { OnCenterMove(); });
    OnUpdateCommandUI(ID_VIEW_CENTER_MOVE, [this](CCmdUI& ui) { ui.SetCheck(mouseMode == 3); });
    OnCommand(ID_VIEW_HAND_MOVE, [this] { OnHandMove(); });
    OnUpdateCommandUI(ID_VIEW_HAND_MOVE, [this](CCmdUI& ui) { ui.SetCheck(mouseMode == 4); });
    OnCommand(ID_VIEW_GRID, [this] { OnViewGrid(); });
    // Asked at every update of the states: a drawing without a grid record
    // is walked once per change of its list.
    OnUpdateCommandUI(ID_VIEW_GRID, [this, walked = static_cast<const CEntityList*>(nullptr),
                                     walkedAt = uint64_t(0)](CCmdUI& ui) mutable {
        const COrvikCadDoc* doc = GetDrawing();
        bool shown = false;
        // The walk is skipped only when the last walk found no grid in this same list at this same
        // generation, and then shown stays false.
        if (doc && !(walked == &doc->list && walkedAt == doc->list.generation)) {
            const CEntity* e = doc->list.first;
            while (e && e->type != EntityType::Grid)
                e = e->next;
            if (e)
                shown = e->subtype != 0;
            // A found grid clears walked, so every later update walks again to read its subtype.
            // For example, a list without a grid at generation 5 is walked once, then not again
            // until the generation changes.
            walked = e ? nullptr : &doc->list;
            walkedAt = doc->list.generation;
        }
        ui.SetCheck(shown);
    });
    OnCommand(ID_VIEW_MAGNET, [this] { OnMagnet(); });
    // Lambdas that do not capture this read flags held outside any one view, so every view shows
    // the same checks.
    OnUpdateCommandUI(ID_VIEW_MAGNET, [](CCmdUI& ui) { ui.SetCheck(MagnetEnabled != 0); });
    OnCommand(ID_VIEW_DRAWING_RANGE, [this] { OnViewDrawingRange(); });
    OnUpdateCommandUI(ID_VIEW_DRAWING_RANGE, [](CCmdUI& ui) { ui.SetCheck(ShowDrawingRange != 0); });
    OnCommand(ID_VIEW_ORIGIN_MARK, [this] { OnViewOriginMark(); });
    OnUpdateCommandUI(ID_VIEW_ORIGIN_MARK, [](CCmdUI& ui) { ui.SetCheck(ShowOriginMark != 0); });
    OnCommand(ID_VIEW_LENGTH_READOUT, [this] { OnLengthReadout(); });
    OnUpdateCommandUI(ID_VIEW_LENGTH_READOUT, [](CCmdUI& ui) { ui.SetCheck(LengthReadoutEnabled != 0); });
    OnCommand(ID_SCROLL_UP, [this] { OnScrollUp(); });
    OnCommand(ID_SCROLL_DOWN, [this] { OnScrollDown(); });
    OnCommand(ID_SCROLL_LEFT, [this] { OnScrollLeft(); });
    OnCommand(ID_SCROLL_RIGHT, [this] { OnScrollRight(); });
    OnCommand(ID_APPLY_GRID, [this] { OnApplyGridPitch(); });
    // OnCancelInput is also what SelectDrawCommand calls first, before it switches operations.
    OnCommand(ID_CANCEL_INPUT, [this] { OnCancelInput(); });

    // The drawing menu and the palettes.
    OnCommandRange(ID_DRAW_FIRST, ID_DRAW_LAST, [this](unsigned id) {
        int group = 0, item = 0;
        if (DrawCommandPair(id, group, item))
            SelectDrawCommand(group, item);
    });
    OnCommand(ID_VIEW_DRAW_PALETTE, [this] { OnViewDrawPalette(); });
    // A PaletteShown of 0 checks the drawing palette and 1 checks the parts tree, so the two
    // checks never show together.
    OnUpdateCommandUI(ID_VIEW_DRAW_PALETTE, [](CCmdUI& ui) { ui.SetCheck(PaletteShown == 0); });
    OnCommand(ID_VIEW_PARTS_TREE, [this] { OnViewPartsTree(); });
    OnUpdateCommandUI(ID_VIEW_PARTS_TREE, [](CCmdUI& ui) { ui.SetCheck(PaletteShown == 1); });
}
