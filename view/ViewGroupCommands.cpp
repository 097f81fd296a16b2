// COrvikCadView: the context menus a right click opens for the tools that
// mark entities or take typed values, and the group commands on the marked
// entities (state 4).

#include "view/OrvikCadView.h"

#include "model/Document.h"
#include "model/EditDoor.h"
#include "model/Settings.h"
#include "model/SnapPointList.h"
#include "resources/Menus.h"
#include "resources/Resource.h"
#include "platform/Ui.h"
#include "view/DrawTool.h"
#include "view/ToolList.h"
#include "view/ToolState.h"
#include "model/EntityKinds.h"

#include <unordered_set>
#include <vector>

namespace {

bool AnyMarked(const COrvikCadDoc* doc)
{
    if (doc)
        for (const CEntity* e = doc->list.first; e; e = e->next)
            if (e->state == EntityState::Marked)
                return true;
    return false;
}

} // namespace

unsigned COrvikCadView::ContextMenuFor() const
{
    const int tool = CurrentToolId;
    if (tool != ToolId::Select && tool != ToolId::Move && tool != ToolId::Transform && InputPointCount == 0)
        return 0;
    const int sub = ToolSubMode;
    switch (tool) {
    case ToolId::Select: {
        static constexpr unsigned bySubMode[] = {0, IDR_GROUP_REGISTER_MENU, IDR_GROUP_RELEASE_MENU, IDR_PARTS_MENU,
                                                 IDR_LIST_EDIT_MENU};
        return SelectionArmed && sub >= 0 && sub <= 4 ? bySubMode[sub] : 0;
    }
    case ToolId::Line:
        if (BaseMarkerHidden != 1 &&
            (sub == 0 || sub == 1 || sub == 3 || (sub == 4 && ParallelDistanceGiven) || (sub == 6 && InputPointCount >= 3)))
            return IDR_NUMERIC_MENU;
        return 0;
    case ToolId::Circle:
        if (sub == 0 || sub == 3 || (sub >= 6 && sub <= 9) || (sub == 4 && InputPointCount >= 2))
            return IDR_NUMERIC_MENU;
        return 0;
    case ToolId::Poly:
        return sub == 2 ? IDR_NUMERIC_MENU : 0;
    case ToolId::Move:
        return SelectionArmed && AnyMarked(GetDrawing()) ? IDR_STRETCH_MENU : 0;
    case ToolId::Transform:
        if (!SelectionArmed)
            return 0;
        return sub == 0 ? IDR_SCALE_MENU : (sub == 1 || sub == 2) ? IDR_STRETCH_MENU : 0;
    default:
        return 0;
    }
}

void COrvikCadView::OnContextMenu(int screenX, int screenY)
{
    const unsigned id = ContextMenuFor();
    if (id == 0) {
        // The move tool's armed selection with nothing marked is disarmed.
        if (CurrentToolId == ToolId::Move && SelectionArmed && !AnyMarked(GetDrawing()))
            SelectionArmed = 0;
        return;
    }
    const std::vector<platform::PopupItem> items = ContextMenuItems(id);
    if (items.empty())
        return;
    const unsigned command = platform::trackPopupMenu(items, screenX, screenY, this);
    if (command != 0)
        OnCmdMsg(command, nullptr);
}

void COrvikCadView::OnGroupRegister()
{
    COrvikCadDoc* doc = GetDrawing();
    std::vector<CEntity*> marked;
    std::unordered_set<const CEntity*> dropped;
    for (CEntity* e = doc ? doc->list.first : nullptr; e; e = e->next) {
        if (e->state != EntityState::Marked)
            continue;
        // A dimension keeps its own lines and texts; the dimension record
        // joins the group for them.
        if (e->owner && e->owner->type == EntityType::Dimension)
            continue;
        marked.push_back(e);
        // A group the marked entities belonged to gives way to the new one.
        if (e->owner && e->owner->type == EntityType::GroupHeader)
            dropped.insert(e->owner);
    }
    std::vector<CEntity*> joining;
    for (CEntity* e : marked)
        if (!dropped.contains(e))
            joining.push_back(e);
    if (!joining.empty()) {
        EntityHeader hd;
        hd.type = EntityType::GroupHeader;
        hd.layer = static_cast<int16_t>(currentLayer);
        hd.count = 4;
        const int16_t* codes = FixedCodes(EntityType::GroupHeader).data();
        const double values[] = {0.0, 0.0, 1.0, 0.0};
        // One step: an undo takes the header out and gives every member
        // back the owner it had; a redo groups them again.
        EditDoor door(*doc);
        if (CEntity* header = door.Add(hd, codes, 0, values)) {
            for (CEntity* e : joining)
                door.SetOwner(e, header);
            if (dropped.empty()) {
                door.FinishAdded();
            } else {
                // What a dropped header still owns is let go with it, and
                // the header leaves the drawing into the same step.
                for (CEntity* e = doc->list.first; e; e = e->next)
                    if (e->owner && dropped.contains(e->owner))
                        door.SetOwner(e, nullptr);
                for (CEntity* e = doc->list.first; e; e = e->next)
                    if (dropped.contains(e))
                        door.Delete(e);
                door.FinishReplacing();
            }
        }
    }
    if (CDrawTool* tool = FindCurrentTool())
        tool->Reset(this);
}

void COrvikCadView::OnGroupRelease()
{
    COrvikCadDoc* doc = GetDrawing();
    if (doc) {
        EditDoor door(*doc);
        if (door.Enter()) {
            std::unordered_set<const CEntity*> released;
            for (const CEntity* e = doc->list.first; e; e = e->next)
                if (e->state == EntityState::Marked && e->owner && e->owner->type == EntityType::GroupHeader)
                    released.insert(e->owner);
            if (!released.empty()) {
                // Every member goes free, marked or not, and each header
                // leaves the drawing as a deleted entity does; the release
                // keeps no undo step.
                for (CEntity* e = doc->list.first; e; e = e->next) {
                    if (!e->owner || !released.contains(e->owner))
                        continue;
                    door.Change(e, [](CEntity& member) {
                        member.owner = nullptr;
                        member.group = 0;
                    });
                }
                for (CEntity* e = doc->list.first; e; e = e->next)
                    if (released.contains(e))
                        door.Delete(e);
                door.FinishDeleted();
                door.DropUndo();
            }
        }
    }
    if (CDrawTool* tool = FindCurrentTool())
        tool->Reset(this);
}
