// The delete tool's area delete: a rectangle of two clicks, the dialog, and
// the marking of what goes.

#include "edit_tools/DeleteTool.h"

#include "model/Document.h"
#include "model/EditDoor.h"
#include "model/Notify.h"
#include "model/SnapPointList.h"
#include "view/OrvikCadView.h"
#include "view/ViewDispatch.h"
#include "toolkit/KindRows.h"

namespace {

// The choice of the dialog each kind follows. Members of an owner (lines,
// circles and texts) follow their owner's rule; the kinds not listed (the
// grid, group headers) are never deleted by kind.
struct AreaKindRow {
    int16_t type;
    short DeleteKindFlags::*choice;
    bool followsOwner;
};
constexpr AreaKindRow AreaKindRows[] = {
    {EntityType::Point, &DeleteKindFlags::point, false},
    {EntityType::Line, &DeleteKindFlags::line, true},
    {EntityType::HorizontalInfiniteLine, &DeleteKindFlags::line, true},
    {EntityType::VerticalInfiniteLine, &DeleteKindFlags::line, true},
    {EntityType::InfiniteLine, &DeleteKindFlags::line, true},
    {EntityType::CurveVariant27, &DeleteKindFlags::line, true},
    {EntityType::Circle, &DeleteKindFlags::circle, true},
    {EntityType::Arc, &DeleteKindFlags::circle, true},
    {EntityType::Ellipse, &DeleteKindFlags::circle, true},
    {EntityType::EllipticArc, &DeleteKindFlags::circle, true},
    {EntityType::Text, &DeleteKindFlags::text, true},
    {EntityType::LeaderText, &DeleteKindFlags::text, true},
    {EntityType::Curve, &DeleteKindFlags::curve, false},
    {EntityType::FreehandCurve, &DeleteKindFlags::curve, false},
    {EntityType::Dimension, &DeleteKindFlags::dimension, false},
    {EntityType::Fill, &DeleteKindFlags::hatch, false},
    {EntityType::Hatch, &DeleteKindFlags::hatch, false},
    {EntityType::Image, &DeleteKindFlags::image, false},
    {EntityType::Polygon, &DeleteKindFlags::polygon, false},
};

// Whether the kind rule of the entity's type says delete. Lines, circles
// and texts that belong to an owner follow the owner's rule; inside the
// rectangle their own kind must be chosen as well.
bool KindRuleHolds(const CEntity& e, bool inside, const DeleteKindFlags& f)
{
    const AreaKindRow* row = FindKindRow(AreaKindRows, e.type);
    if (!row)
        return false;
    const short own = f.*row->choice;
    if (!row->followsOwner || !e.owner)
        return own != 0;
    if (inside && own == 0)
        return false;
    if (e.owner->type == EntityType::Dimension)
        return f.dimension != 0;
    return e.owner->type == EntityType::GroupHeader;
}

} // namespace

void CDeleteTool::GroupDelete(COrvikCadView* view, platform::Point point)
{
    if (InputPointCount == 0) {
        X[0] = view->XToModel(point.x);
        Y[0] = view->YToModel(point.y);
        InputPointCount = 1;
        Prompt("領域の終了位置を指示して下さい。");
        return;
    }
    InputPointCount = 0;
    band_.Erase();
    XorPreviewShown = 0;
    COrvikCadDoc* doc = view->GetDrawing();
    if (!doc || point == StartPixel(view))
        return;
    // The rectangle stays on screen while the question is open.
    band_.Clear();
    band_.AddRectangle(FigurePoint::Drawing(X[0], Y[0]), point);
    band_.Show(view, altColor);
    auto finish = [&] {
        band_.Erase();
        Prompt(RowOf(2)->step.prompt);
    };
    if (doc->RefuseWhenProtected()) {
        finish();
        return;
    }
    EditDoor::DropUndo(*doc);
    WorldRect r{X[0], Y[0], view->XToModel(point.x), view->YToModel(point.y)};
    NormalizeWorldRect(r.xmin, r.ymin, r.xmax, r.ymax);
    if (!SelectInRect(view, r.xmin, r.ymin, r.xmax, r.ymax, EntityState::Highlighted)) {
        finish();
        MessageBeep(1);
        return;
    }
    Prompt("削除対象グループの設定を行って下さい。");
    CDeleteGroupDlg dlg(view);
    ReleaseViewCapture();
    const int answer = dlg.DoModal();
    SetViewCapture(view);
    finish();
    // The dialog let other calls run: the drawing may have gone meanwhile.
    if (view->GetDrawing() != doc)
        return;
    if (answer != IDOK) {
        DeselectAll(view, EntityState::Highlighted);
        // Parts of a dimension on another layer were marked with it.
        for (CEntity* e = doc->list.first; e; e = e->next)
            if (e->state == EntityState::Highlighted) {
                e->state = EntityState::Normal;
                view->InvalidateEntity(e);
            }
        return;
    }
    DeleteWithMembers(view, MarkRecordsInArea(view, dlg.mode, dlg.range, dlg.Flags()));
}

std::vector<CEntity*> CDeleteTool::MarkRecordsInArea(COrvikCadView* view, int mode, int range,
                                                     const DeleteKindFlags& flags)
{
    std::vector<CEntity*> doomed;
    COrvikCadDoc* doc = view ? view->GetDrawing() : nullptr;
    if (!doc)
        return doomed;
    const bool inside = range == 0;
    const bool allKinds = mode == 0;
    for (CEntity* e = doc->list.first; e; e = e->next) {
        const bool marked = e->state == EntityState::Highlighted;
        if (e->layer != static_cast<int>(view->currentLayer)) {
            // Parts of a dimension on another layer were marked with it.
            if (marked) {
                e->state = EntityState::Normal;
                view->InvalidateEntity(e);
            }
            continue;
        }
        if (e->state == EntityState::Deleted)
            continue;  // taken along by a member before
        if (!marked && inside)
            continue;
        view->InvalidateEntity(e);
        bool goes = false;
        if (e->type != EntityType::Grid) {
            if (inside)
                goes = allKinds || KindRuleHolds(*e, true, flags);
            else
                goes = !marked && e->state == EntityState::Normal && (allKinds || KindRuleHolds(*e, false, flags));
        }
        if (!goes) {
            e->state = EntityState::Normal;
            continue;
        }
        EditDoor::TakeOut(*doc, e);
        // Inside, a member takes its dimension or group along (and the
        // owner all its members, when they go).
        CEntity* owner = e->owner;
        if (inside && owner && owner->state != EntityState::Deleted &&
            (owner->type == EntityType::Dimension || owner->type == EntityType::GroupHeader)) {
            EditDoor::TakeOut(*doc, owner);
            view->InvalidateEntity(owner);
        }
    }
    for (CEntity* e = doc->list.first; e; e = e->next)
        if (e->state == EntityState::Deleted)
            doomed.push_back(e);
    return doomed;
}
