// The selection tool: button handling, click and window selection, select
// all, reset, the double click and the deletion of the last clicked unit.

#include "edit_tools/SelectTool.h"

#include "model/Document.h"
#include "model/EditDoor.h"
#include "model/EntityBox.h"
#include "model/SnapPointList.h"
#include "model/Settings.h"
#include "view/OrvikCadView.h"

#include <unordered_set>

std::function<int(COrvikCadView*, CEntity*)> EntityPropertiesEditor;

namespace {

// A release closer than this to the press (pixels, each axis) is a click.
constexpr int ClickTolerance = 10;
// A drag moved less than this (pixels, each axis) is dropped.
constexpr int DragTolerance = 2;

// The owner is followed one level only: an owner's own owner is not looked up, so a member of a
// nested group yields its direct owner.
CEntity* UnitOf(CEntity* e)
{
    return e->owner ? e->owner : e;
}

int PickFilter()
{
    // With the magnet off the pick looks at the grid record only.
    return MagnetEnabled ? 1 : -999;
}

// With no editor registered this yields 1, which the double click treats as a dialog not ended
// with OK, so nothing is repainted.
int EditEntityProperties(COrvikCadView* view, CEntity* entity)
{
    return EntityPropertiesEditor ? EntityPropertiesEditor(view, entity) : 1;
}

} // namespace

void SetGroupMembersState(COrvikCadView* view, CEntity* owner, int16_t state)
{
    COrvikCadDoc* doc = view ? view->GetDrawing() : nullptr;
    // Only group headers and dimensions own entities.
    if (!doc || !owner || (owner->type != EntityType::GroupHeader && owner->type != EntityType::Dimension))
        return;
    // One client DC serves every draw of the walk and is held until the function returns.
    auto dc = view->GetClientDc();
    // Members are found by their owner pointer, so the whole list is walked once for each call,
    // whatever the members' layers.
    for (CEntity* e = doc->list.first; e; e = e->next) {
        if (e->owner != owner)
            continue;
        doc->list.SetState(e, state);
        view->DrawEntity(*dc, e, state);
    }
}

bool SetUnitsInRectState(COrvikCadView* view, const WorldRect& r, int16_t state)
{
    COrvikCadDoc* doc = view ? view->GetDrawing() : nullptr;
    if (!doc)
        return false;
    // Owners taken along are collected and their members set in one pass
    // afterwards, so that a window over many grouped entities stays linear.
    std::unordered_set<CEntity*> owners;
    bool any = false;
    auto dc = view->GetClientDc();
    for (CEntity* e = doc->list.first; e; e = e->next) {
        // Only entities of the view's current layer are tested against the rectangle; a member on
        // another layer comes in only through the second pass below.
        if (e->state == EntityState::Deleted || e->layer != static_cast<int>(view->currentLayer) ||
            !CDrawTool::IsInsideRect(r, e))
            continue;
        any = true;
        doc->list.SetState(e, state);
        // insert reports true only the first time an owner is met, so with three members of one
        // group inside the window the owner is set and drawn once, not three times.
        if (CEntity* owner = e->owner; owner && owners.insert(owner).second) {
            doc->list.SetState(owner, state);
            view->DrawEntity(*dc, owner, state);
        }
        view->DrawEntity(*dc, e, state);
    }
    // Without any owner taken along the second pass has nothing to add and is skipped.
    if (owners.empty())
        return any;
    for (CEntity* e = doc->list.first; e; e = e->next) {
        // Entities already at `state`, including those set in the first pass, are skipped; no
        // layer or rectangle test here, so a taken owner's members on any layer join. The result
        // still reports only what lay inside.
        if (!e->owner || e->state == state || !owners.contains(e->owner))
            continue;
        doc->list.SetState(e, state);
        view->DrawEntity(*dc, e, state);
    }
    return any;
}

void CSelectTool::ClearStates(COrvikCadView* view, int16_t a, int16_t b)
{
    COrvikCadDoc* doc = view ? view->GetDrawing() : nullptr;
    if (!doc)
        return;
    // Passing the same state twice clears just that one state. States are written directly and the
    // areas invalidated, so the repaint comes later, not during the walk.
    for (CEntity* e = doc->list.first; e; e = e->next) {
        if (e->state != a && e->state != b)
            continue;
        e->state = EntityState::Normal;
        view->InvalidateEntity(e);
    }
}

void CSelectTool::ForgetSelection()
{
    // Dropping SelectionArmed with the state keeps the context menu from acting on a selection the
    // tool has forgotten.
    m_selectState = 0;
    m_primary = nullptr;
    m_hitEntity = nullptr;
    SelectionArmed = 0;
}

void CSelectTool::OnLButtonDown(COrvikCadView* view, unsigned, platform::Point* point)
{
    // A press while the right button is held is ignored.
    if (!view || !point || view->rButtonDown == 1)
        return;
    // No release takes a marker left from an earlier drag.
    EraseMagnetMarker(view);
    {
        auto dc = view->GetClientDc();
        // The DC's raster mode is saved before any drag drawing; the DC itself is released at the
        // end of this block.
        savedRop2 = static_cast<int>(dc->GetRop2());
    }
    m_dragKind = 0;
    ButtonDownPending = 1;
    // The press always anchors a possible window, even when no selection exists yet.
    BeginDragRect(view, *point);
    // Only with a selection made (state 1) does the press look for handles or entities; otherwise
    // it just starts a window.
    if (m_selectState != 1)
        return;

    CEntity* unit = nullptr;
    bool armed = false;
    double x = 0, y = 0;
    int kind = 0;
    // A handle of the selection wins over a plain pick; a midpoint handle starts a midpoint drag
    // and any other kind a handle drag.
    if (CEntity* handle = view->FindNearestSelectedSnapPoint(point->x, point->y, x, y, kind)) {
        m_grabbedKind = kind;
        unit = UnitOf(handle);
        if (kind == SnapKind::LineMidpoint) {
            m_dragKind = 2;
            BeginMidpointDrag(view, unit, x, y, kind);
        } else {
            m_dragKind = 1;
            BeginHandleDrag(view, unit, x, y, kind);
        }
        m_primary = unit;
    } else {
        CEntity* picked = view->PickEntity(PickFilter(), point->x, point->y, x, y);
        // A press on empty space drops the whole selection.
        if (!picked) {
            ClearStates(view, EntityState::Selected, EntityState::Selected);
            ForgetSelection();
            return;
        }
        unit = UnitOf(picked);
        armed = picked->state == EntityState::Selected;
    }
    // A press on a selected entity, or on a member of a selected unit, arms a move drag (kind 0)
    // unless a handle set the kind above; the anchor is taken again and the drag start recorded.
    if (armed || unit->state == EntityState::Selected) {
        BeginDragRect(view, *point);
        StartDragAt(view, *point);
        m_selectState = 2;
        return;
    }
    const SubModeRow* row = RowOf(ToolSubMode);
    // A press on an unselected entity clears the selection plus the sub-mode's extra state: in the
    // row whose pressClears is Marked, marks go too; the others pass Selected twice and clear only
    // the selection.
    ClearStates(view, EntityState::Selected, row ? row->pressClears : EntityState::Selected);
    ForgetSelection();
}

const CSelectTool::SubModeRow* CSelectTool::RowOf(int subMode)
{
    using Step = SubModeStep<CSelectTool>;
    // Only the first row opens the property dialog; the third row has neither move nor cancel, so
    // no window is drawn in it.
    static const SubModeRow rows[] = {
        {Step{"", &CSelectTool::ReleaseSelecting, &CSelectTool::MoveSelecting, &CSelectTool::Reset},
         EntityState::Selected, true},
        {Step{"", &CSelectTool::ReleaseMarking, &CSelectTool::MoveMarking, &CSelectTool::ArmWhenAnyMarked},
         EntityState::Selected, false},
        {Step{"", &CSelectTool::ReleaseMarkingUnit, nullptr, nullptr}, EntityState::Marked, false},
        {Step{"", &CSelectTool::ReleaseMarking, &CSelectTool::MoveMarking, &CSelectTool::ArmWhenAnyMarked},
         EntityState::Selected, false},
        {Step{"", &CSelectTool::ReleaseMarking, &CSelectTool::MoveMarking, &CSelectTool::ArmWhenAnyMarked},
         EntityState::Selected, false},
    };
    return FindSubModeRow(rows, subMode);
}

void CSelectTool::OnMouseMove(COrvikCadView* view, unsigned, platform::Point* point)
{
    if (!view || !point)
        return;
    if (const SubModeRow* row = RowOf(ToolSubMode))
        RunStep(*this, row->step.move, view, *point);
}

void CSelectTool::MoveSelecting(COrvikCadView* view, platform::Point point)
{
    // Without an armed drag, sub-mode 0 moves as the marking modes do and draws the window band.
    if (m_selectState != 2) {
        MoveMarking(view, point);
        return;
    }
    DrawDragPreview(view, point);
    dragTo = DrawingPoint(view, point);
}

void CSelectTool::MoveMarking(COrvikCadView* view, platform::Point point)
{
    // The band is drawn only while the button is held and no drag is armed.
    if (m_selectState != 2 && ButtonDownPending)
        DrawDragRect(view, point, 0);
}

void CSelectTool::OnLButtonUp(COrvikCadView* view, unsigned, platform::Point* point)
{
    m_previewShown = 0;
    EndDragPreview();
    // The release step runs before ButtonDownPending is cleared, since EndWindowBand reads it to
    // know whether a band may be on screen.
    if (view && point)
        if (const SubModeRow* row = RowOf(ToolSubMode))
            RunStep(*this, row->step.click, view, *point);
    ButtonDownPending = 0;
    XorPreviewShown = 0;
}

void CSelectTool::EndWindowBand(COrvikCadView* view)
{
    if (ButtonDownPending != 1)
        return;
    const bool bandShown = XorPreviewShown == 1;
    XorPreviewShown = 0;
    ButtonDownPending = 0;
    // Drawing the band once more at its last corner takes it off the screen; with a drag armed no
    // band was drawn.
    if (m_selectState == 0 && bandShown)
        DrawDragRect(view, PreviewPoint(view, dragTo.x, dragTo.y), 0);
}

void CSelectTool::SelectByClickOrWindow(COrvikCadView* view, platform::Point point, int16_t state)
{
    // A release within 10 pixels of the press on each axis counts as a click, else the press and
    // release span a window.
    if (DragWithin(view, ClickTolerance))
        SelectAtPoint(view, point, state);
    else
        SelectInWindow(view, point, state);
    // A window always leaves state 1, even with nothing inside, so it arms the menu too; a click
    // that picked nothing leaves the state as it was.
    if (m_selectState == 1)
        SelectionArmed = 1;
}

void CSelectTool::ReleaseSelecting(COrvikCadView* view, platform::Point point)
{
    EndWindowBand(view);
    if (m_selectState == 0) {
        SelectByClickOrWindow(view, point, EntityState::Selected);
        return;
    }
    if (m_selectState != 2)
        return;
    // A drag moved under 2 pixels on each axis is no drag: Reset clears selection and marks, so
    // pressing on the selection and releasing in place deselects.
    if (DragWithin(view, DragTolerance)) {
        Reset(view);
    } else if (m_dragKind == 0) {
        ApplyMove(view, point);
    } else if (m_dragKind == 1) {
        ApplyStretch(view, point);
    } else if (m_dragKind == 2) {
        ApplyMidpointDrag(view, point);
    }
    // After any armed release the selection is forgotten, though the entities' states stay as the
    // apply step left them.
    EraseMagnetMarker(view);
    m_dragKind = 0;
    InputPointCount = 0;
    ForgetSelection();
}

void CSelectTool::ReleaseMarking(COrvikCadView* view, platform::Point point)
{
    EndWindowBand(view);
    if (m_selectState == 0)
        SelectByClickOrWindow(view, point, EntityState::Marked);
}

void CSelectTool::ReleaseMarkingUnit(COrvikCadView* view, platform::Point point)
{
    // The menu is disarmed first and armed again only when the click took a group header unit.
    SelectionArmed = 0;
    SelectAtPoint(view, point, EntityState::Marked);
    if (m_selectState == 1 && m_primary && m_primary->type == EntityType::GroupHeader)
        SelectionArmed = 1;
}

void CSelectTool::SelectAtPoint(COrvikCadView* view, platform::Point point, int16_t state)
{
    COrvikCadDoc* doc = view ? view->GetDrawing() : nullptr;
    if (!doc)
        return;
    double x = 0, y = 0;
    // The current-layer restriction of the pick is set just around this one pick and then lifted.
    view->pickCurrentLayerOnly = 1;
    CEntity* picked = view->PickEntity(PickFilter(), point.x, point.y, x, y);
    view->pickCurrentLayerOnly = 0;
    if (!picked || picked->type == EntityType::Grid || picked->layer != static_cast<int>(view->currentLayer))
        return;
    m_hitEntity = picked;
    CEntity* unit = UnitOf(picked);
    // A toggle: clicking a unit already at `state` (say Marked with `state` Marked) returns it to
    // Normal, and its members follow through the call below.
    const int16_t now = unit->state == state ? EntityState::Normal : state;
    doc->list.SetState(unit, now);
    SetGroupMembersState(view, unit, now);
    {
        auto dc = view->GetClientDc();
        view->DrawEntity(*dc, unit, now);
    }
    // The state becomes 1 even when the click toggled the unit off.
    m_selectState = 1;
    m_primary = unit;
}

void CSelectTool::SelectInWindow(COrvikCadView* view, platform::Point point, int16_t state)
{
    if (!view || !view->GetDrawing())
        return;
    const GeoPoint to = DrawingPoint(view, point);
    WorldRect r{dragFrom.x, dragFrom.y, to.x, to.y};
    // The rectangle runs from the press anchor to the release in model units; normalizing lets a
    // right-to-left drag give the same rectangle as a left-to-right one.
    NormalizeWorldRect(r.xmin, r.ymin, r.xmax, r.ymax);
    SetUnitsInRectState(view, r, state);
    // After a window there is no single unit, so double click and DeleteSelected have nothing to
    // act on.
    m_primary = nullptr;
    m_selectState = 1;
}

void CSelectTool::SelectAll(COrvikCadView* view)
{
    COrvikCadDoc* doc = view ? view->GetDrawing() : nullptr;
    if (!doc)
        return;
    const int layer = static_cast<int>(view->currentLayer);
    doc->list.SelectWhere([layer](const CEntity& e) {
        return e.type != EntityType::Grid && e.state != EntityState::Deleted && e.layer == layer;
    });
    // One repaint shows them all selected, grips and all, as a fresh
    // drawing of the view shows them.
    view->Buffer().InvalidateAll(true);
    m_primary = nullptr;
    m_selectState = 1;
}

void CSelectTool::Reset(COrvikCadView* view)
{
    EndDragPreview();
    EraseMagnetMarker(view);
    ClearStates(view, EntityState::Selected, EntityState::Marked);
    ForgetSelection();
}

void CSelectTool::OnLButtonDblClk(COrvikCadView* view, unsigned flags, platform::Point* point)
{
    if (!view || !point)
        return;
    // A double click on nothing yet picked first runs the release, so the click selects the unit
    // it lands on.
    if (!m_primary)
        OnLButtonUp(view, flags, point);
    const SubModeRow* row = RowOf(ToolSubMode);
    if (!row || !row->opensProperties || !m_primary)
        return;
    COrvikCadDoc* doc = view->GetDrawing();
    CEntity* entity = m_hitEntity;
    // The hit entity is checked to be still in the list; a member of a dimension opens its
    // dimension's dialog instead.
    if (doc && entity && EntityIsLinked(doc->list, entity)) {
        if (entity->owner && entity->owner->type == EntityType::Dimension) {
            entity = entity->owner;
            m_hitEntity = entity;
        }
        // The dialog may replace (and free) the entity: its area is taken
        // before it opens and marked for repainting after an OK.
        const ModelBox box = view->EntityEraseBox(*entity);
        if (EditEntityProperties(view, entity) == 0)
            view->InvalidateModelBox(box);
    }
    // The selection is cleared whatever the dialog returned.
    ClearStates(view, EntityState::Selected, EntityState::Selected);
    ForgetSelection();
}

void CSelectTool::OnRButtonDown(COrvikCadView* view, unsigned, platform::Point*)
{
    if (const SubModeRow* row = RowOf(ToolSubMode))
        RunStep(*this, row->step.cancel, view);
}

void CSelectTool::ArmWhenAnyMarked(COrvikCadView* view)
{
    COrvikCadDoc* doc = view ? view->GetDrawing() : nullptr;
    if (SelectionArmed != 0 || !doc)
        return;
    // The scan stops at the first marked entity.
    for (const CEntity* e = doc->list.first; e; e = e->next) {
        if (e->state == EntityState::Marked) {
            SelectionArmed = 1;
            return;
        }
    }
}

void CSelectTool::DeleteSelected(COrvikCadView* view)
{
    COrvikCadDoc* doc = view ? view->GetDrawing() : nullptr;
    if (!m_primary || !doc)
        return;
    CEntity* target = m_primary;
    // The pointer is cleared before the checks, so a refused or stale delete still forgets it.
    m_primary = nullptr;
    if (!EntityIsLinked(doc->list, target) || doc->RefuseWhenProtected())
        return;
    // Areas are invalidated before the delete, while the entities are still in the list to
    // measure.
    view->InvalidateEntity(target);
    EditDoor door(*doc);
    // An owner goes with all its members, and a member takes its whole owner and siblings with it;
    // only a plain entity is deleted alone.
    if (target->type == EntityType::Dimension || target->type == EntityType::GroupHeader) {
        for (CEntity* e = doc->list.first; e; e = e->next)
            if (e->owner == target)
                view->InvalidateEntity(e);
        door.DeleteWithMembers(target);
    } else if (target->owner) {
        for (CEntity* e = doc->list.first; e; e = e->next)
            if (e->owner == target->owner || e == target->owner)
                view->InvalidateEntity(e);
        door.DeleteWithMembers(target->owner);
    } else {
        door.Delete(target);
        door.FinishDeleted();
    }
    // Every entity on the list's undo chain is set to Normal, whatever state it had when it left
    // the drawing.
    for (CEntity* e = doc->list.undoChain; e; e = e->next)
        e->state = EntityState::Normal;
}
