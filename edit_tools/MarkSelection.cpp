#include "edit_tools/MarkSelection.h"

#include "edit_tools/SelectTool.h"
#include "model/Document.h"
#include "model/Settings.h"
#include "view/OrvikCadView.h"
#include "view/ToolState.h"


namespace {

constexpr int WindowTolerance = 10;  // logical pixels between press and release

} // namespace

bool MarkOnRelease(CDrawTool& tool, COrvikCadView* view, platform::Point point)
{
    if (!view || !view->GetDrawing())
        return false;
    if (ButtonDownPending) {
        ButtonDownPending = 0;
        // One more drawing of the band takes it away.
        if (XorPreviewShown) {
            XorPreviewShown = 0;
            tool.DrawDragRect(view, {view->XToDevice(tool.dragTo.x), view->YToDevice(tool.dragTo.y)}, 0);
        }
    }
    // The release decides between a click and a window, however few moves
    // the band saw.
    tool.dragTo = {view->XToModel(point.x), view->YToModel(point.y)};
    if (!tool.DragWithin(view, WindowTolerance)) {
        WorldRect r{tool.dragFrom.x, tool.dragFrom.y, tool.dragTo.x, tool.dragTo.y};
        CDrawTool::NormalizeWorldRect(r.xmin, r.ymin, r.xmax, r.ymax);
        // A window takes whole units, as a click does.
        SetUnitsInRectState(view, r, EntityState::Marked);
        return true;
    }
    double x = 0, y = 0;
    CEntity* e = view->PickEntity(MagnetEnabled ? 1 : -999, point.x, point.y, x, y);
    if (!e || e->layer != static_cast<int>(view->currentLayer))
        return false;
    CEntity* unit = e->owner ? e->owner : e;
    const int16_t state = unit->state == EntityState::Marked ? EntityState::Normal : EntityState::Marked;
    unit->state = state;
    SetGroupMembersState(view, unit, state);
    auto dc = view->GetClientDc();
    view->DrawEntity(*dc, unit, state);
    return true;
}

void ArmWhenMarked(COrvikCadView* view)
{
    const COrvikCadDoc* doc = view ? view->GetDrawing() : nullptr;
    if (!doc || SelectionArmed)
        return;
    for (const CEntity* e = doc->list.first; e; e = e->next)
        if (e->state == EntityState::Marked) {
            SelectionArmed = 1;
            return;
        }
}
