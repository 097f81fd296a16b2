// The delete tool: its slots, the single delete and the crossing-line
// delete.

#include "edit_tools/DeleteTool.h"

#include "model/Document.h"
#include "model/EditDoor.h"
#include "model/Notify.h"
#include "model/SegmentCrossing.h"
#include "model/SnapPointList.h"
#include "view/OrvikCadView.h"

#include <algorithm>

namespace {

// Owners nest (a group may own a group); deeper chains are taken as broken.
constexpr int MaxOwnerDepth = 64;

// Walks up the owner chain, at most MaxOwnerDepth links, and answers true as soon as any owner at
// any level is Deleted. An entity with no owner answers false. For example, a line in a group that
// sits inside a deleted group is found at the second link.
bool OwnerDeleted(const CEntity* e)
{
    int depth = 0;
    for (const CEntity* o = e->owner; o && depth < MaxOwnerDepth; o = o->owner, ++depth)
        if (o->state == EntityState::Deleted)
            return true;
    return false;
}

// Climbs to the topmost owner, stopping after MaxOwnerDepth climbs. An entity without an owner
// comes back as itself, so the caller always gets an entity to delete.
CEntity* OutermostOwner(CEntity* e)
{
    int depth = 0;
    while (e->owner && depth++ < MaxOwnerDepth)
        e = e->owner;
    return e;
}

} // namespace

// Uses one EditDoor for every Delete, closed by a single FinishDeleted. Undo therefore brings back
// the whole set, owners and members together.
void CDeleteTool::DeleteWithMembers(COrvikCadView* view, std::vector<CEntity*> doomed)
{
    COrvikCadDoc* doc = view ? view->GetDrawing() : nullptr;
    if (!doc)
        return;
    // Only dimensions and group headers can have members, so they alone force the scan of the
    // whole list further down.
    const bool owners = std::any_of(doomed.begin(), doomed.end(), [](const CEntity* e) {
        return e->type == EntityType::Dimension || e->type == EntityType::GroupHeader;
    });
    EditDoor door(*doc, /*keepUndo=*/true);
    // With no owner among the doomed entities, nothing else can go along. Each place is
    // invalidated before any Delete call, then the entities go.
    if (!doomed.empty() && !owners) {
        // Nothing to look for in the list: no member goes along.
        for (CEntity* e : doomed)
            view->InvalidateEntity(e);
        for (CEntity* e : doomed)
            door.Delete(e);
        door.FinishDeleted();
        doc->SetModifiedFlag(true);
        return;
    }
    // The doomed entities are marked deleted first, so the scan below can see them as deleted
    // owners through OwnerDeleted.
    for (CEntity* e : doomed)
        door.Delete(e);
    // The members of what goes, wherever they stand, go along.
    bool any = false;
    // Every entity that is Deleted, or that sits under a Deleted owner at any depth, is passed to
    // the door and repainted. An empty doomed list also lands here, because owners is then false.
    for (CEntity* e = doc->list.first; e; e = e->next) {
        if (e->state != EntityState::Deleted && !OwnerDeleted(e))
            continue;
        door.Delete(e);
        any = true;
        view->InvalidateEntity(e);
    }
    // If the scan found nothing, the door is not finished and the drawing is not marked modified.
    if (!any)
        return;
    door.FinishDeleted();
    doc->SetModifiedFlag(true);
}

// The table is indexed by sub-mode. Row 0 has only a click and an empty prompt. Row 1 adds the
// crossing line's rubber band. Row 2 adds the dotted area band and alone records the mix.
// FindSubModeRow gives null for any other sub-mode.
const CDeleteTool::SubModeRow* CDeleteTool::RowOf(int subMode)
{
    static const SubModeRow rows[] = {
        {{"", &CDeleteTool::DeleteSingle, nullptr, nullptr}, false},
        {{"削除クロス線の開始位置を指示して下さい。", &CDeleteTool::CrossDelete, &CDeleteTool::DrawRubberBand, nullptr},
         false},
        {{"グループ領域の開始位置を指示して下さい。", &CDeleteTool::GroupDelete, &CDeleteTool::DrawAreaBand, nullptr},
         true},
    };
    return FindSubModeRow(rows, subMode);
}

void CDeleteTool::OnLButtonDown(COrvikCadView* view, unsigned, platform::Point*)
{
    const SubModeRow* row = RowOf(ToolSubMode);
    if (row && row->recordsMix)
        RecordRop2(view);
}

// XorPreviewShown is cleared after every release, whether or not a step ran.
void CDeleteTool::OnLButtonUp(COrvikCadView* view, unsigned, platform::Point* point)
{
    if (view && point)
        if (const SubModeRow* row = RowOf(ToolSubMode))
            RunStep(*this, row->step.click, view, *point);
    XorPreviewShown = 0;
}

// There is no preview before the first point of a two-click step.
void CDeleteTool::OnMouseMove(COrvikCadView* view, unsigned, platform::Point* point)
{
    if (!view || !point || InputPointCount == 0)
        return;
    if (const SubModeRow* row = RowOf(ToolSubMode))
        RunStep(*this, row->step.move, view, *point);
}

// The right button runs the row's cancel step. When the sub-mode has no row, or that step answers
// false, the tool falls back to Reset.
void CDeleteTool::OnRButtonDown(COrvikCadView* view, unsigned, platform::Point*)
{
    const SubModeRow* row = RowOf(ToolSubMode);
    if (!row || !RunStep(*this, row->step.cancel, view))
        Reset(view);
}

// With no pending point there is nothing to erase, and OperationRestarted is left as it was.
void CDeleteTool::Reset(COrvikCadView*)
{
    if (InputPointCount == 0)
        return;
    band_.Erase();
    XorPreviewShown = 0;
    InputPointCount = 0;
    OperationRestarted = 1;
}

void CDeleteTool::RedrawToolFigures(COrvikCadView* view, platform::Dc& dc)
{
    if (view)
        band_.Redraw(view, dc);
}

// The grid is never deleted. The unit that goes is the outermost owner of the picked entity, and
// it must be on the current layer. Protection is tested only after a valid pick.
void CDeleteTool::DeleteSingle(COrvikCadView* view, platform::Point point)
{
    COrvikCadDoc* doc = view->GetDrawing();
    if (!doc)
        return;
    double x = 0, y = 0;
    CEntity* picked = view->PickEntity(1, point.x, point.y, x, y);
    if (!picked || picked->type == EntityType::Grid) {
        MessageBeep(1);
        return;
    }
    // A member goes with its owner; an owner that is itself a member goes
    // with the group that holds it.
    CEntity* unit = OutermostOwner(picked);
    if (unit->layer != static_cast<int>(view->currentLayer)) {
        MessageBeep(1);
        return;
    }
    if (doc->RefuseWhenProtected())
        return;
    DeleteWithMembers(view, {unit});
}

// The first click stores point 0 and shows a cross. The second click stores point 1, puts the
// row-1 prompt back and deletes. A second click on the start's own pixel gives no line, so nothing
// goes.
void CDeleteTool::CrossDelete(COrvikCadView* view, platform::Point point)
{
    const int i = InputPointCount == 0 ? 0 : 1;
    X[i] = view->XToModel(point.x);
    Y[i] = view->YToModel(point.y);
    if (InputPointCount == 0) {
        band_.ShowCross(view, altColor, FigurePoint::Drawing(X[0], Y[0]));
        InputPointCount = 1;
        Prompt("クロス線の終端を指示して下さい。");
        return;
    }
    InputPointCount = 0;
    Prompt(RowOf(1)->step.prompt);
    band_.Erase();
    XorPreviewShown = 0;
    if (point == StartPixel(view))
        return;
    DeleteCrossedRecords(view);
}

// The band is rebuilt from scratch on each move: the start cross plus a line to the pointer.
void CDeleteTool::DrawRubberBand(COrvikCadView* view, platform::Point point)
{
    const FigurePoint start = FigurePoint::Drawing(X[0], Y[0]);
    band_.Clear();
    band_.AddCross(start);
    band_.AddLine(start, point);
    band_.Show(view, altColor);
    XorPreviewShown = 1;
}

void CDeleteTool::DrawAreaBand(COrvikCadView* view, platform::Point point)
{
    band_.Clear();
    band_.AddRectangle(FigurePoint::Drawing(X[0], Y[0]), point);
    band_.Show(view, altColor, platform::PenStyle::Dot);
    XorPreviewShown = 1;
}

// Only entities on the current layer are tested. A crossed part whose owner is a dimension is
// replaced by that dimension, so DeleteWithMembers takes all its parts.
void CDeleteTool::DeleteCrossedRecords(COrvikCadView* view)
{
    COrvikCadDoc* doc = view ? view->GetDrawing() : nullptr;
    if (!doc)
        return;
    const CrossingSegment s(X[0], Y[0], X[1], Y[1]);
    std::vector<CEntity*> crossed;
    for (CEntity* e = doc->list.first; e; e = e->next) {
        if (e->layer != static_cast<int>(view->currentLayer) || !EntityCrossesSegment(*e, s))
            continue;
        // A part of a dimension takes the dimension along; a member of a
        // group goes alone.
        crossed.push_back(e->owner && e->owner->type == EntityType::Dimension ? e->owner : e);
    }
    // With nothing crossed, the undo is dropped and the method returns before the protection test,
    // so no message appears.
    if (crossed.empty()) {
        EditDoor::DropUndo(*doc);
        return;
    }
    if (doc->RefuseWhenProtected())
        return;
    DeleteWithMembers(view, std::move(crossed));
}
