// Copying marked entities from one drawing into another: the base-point
// click copies them into EntityBuffer, the click in the drawing activated
// afterwards pastes them there through the move engine.

#include "edit_tools/MoveTool.h"

#include "edit_tools/ReplaceSelection.h"
#include "model/Document.h"
#include "model/EditDoor.h"
#include "model/EntityList.h"
#include "model/Settings.h"
#include "model/SnapPointList.h"
#include "toolkit/KindRows.h"
#include "view/FrameHost.h"
#include "view/OrvikCadView.h"

void CMoveTool::ClickCopyBetweenDrawings(COrvikCadView* view, platform::Point point)
{
    COrvikCadDoc* doc = view->GetDrawing();
    if (!doc)
        return;
    if (InputPointCount == 2) {
        TakeStepPoint(view, point);
        InputPointCount = 3;
        ShowPrompt("複写先のウィンドウをアクティブにして下さい。");
        EditDoor::DropUndo(*doc);
        CopySelectionToBuffer(view);
        // Clicks in this drawing wait until another one is activated.
        OperationRestarted = 0;
        EraseMagnetMarker(view);
        return;
    }
    if (InputPointCount != 3)
        return;
    TakeStepPoint(view, point);
    ShowPrompt("倍率・回転角度の入力を行って下さい。");
    ShowPrompt("複写する図形要素を選んでください。");
    TransformSelection(view, 1, 0, MoveScale, MoveAngle);
    EntityBuffer.RemoveAll();
    InputPointCount = 0;
    EndOperation(view);
}

void CMoveTool::CopySelectionToBuffer(COrvikCadView* view)
{
    COrvikCadDoc* doc = view->GetDrawing();
    if (!doc)
        return;
    // Whatever an earlier copy left behind is not pasted with this one.
    EntityBuffer.RemoveAll();
    for (CEntity* e = doc->list.first; e; e = e->next) {
        if (e->state != EntityState::Marked || e->type == EntityType::Grid)
            continue;
        e->state = EntityState::Normal;
        // Every kind by the one rule of AddToBuffer: a dimension's members
        // come back with its copy, a kind without a copy stays behind.
        AddToBuffer(view, *e);
    }
    doc->snaps.CopyStatesFromEntities();
    // The marks go with one repaint.
    view->Buffer().InvalidateAll(true);
}

namespace {

// What the copy between drawings does with a kind besides carrying its
// values: lines without ends and group headers stay behind, and points and
// curves arrive with subtype 0. Kinds not listed travel as they are.
struct BufferRule {
    int16_t type;
    bool staysBehind;
    bool dropsSubtype;
};
constexpr BufferRule BufferRules[] = {
    {EntityType::HorizontalInfiniteLine, true, false},
    {EntityType::VerticalInfiniteLine, true, false},
    {EntityType::InfiniteLine, true, false},
    {EntityType::GroupHeader, true, false},
    {EntityType::Point, false, true},
    {EntityType::Curve, false, true},
    {EntityType::CurveVariant25, false, true},
    {EntityType::CurveVariant27, false, true},
    {EntityType::FreehandCurve, false, true},
};

} // namespace

void CMoveTool::AddToBuffer(COrvikCadView* view, const CEntity& source)
{
    const BufferRule* rule = FindKindRow(BufferRules, source.type);
    if (rule && rule->staysBehind)
        return;
    // The members of a dimension come back with their dimension's copy.
    if (IsDimensionMember(&source))
        return;
    // The values as they stand, the codes by type; a plain entity of the
    // current layer, in no group, in the default face.
    TransformPolicy policy;
    policy.layer = static_cast<int16_t>(view->currentLayer);
    policy.ellipsesKeepLayer = false;
    policy.keepGroup = false;
    policy.keepFont = false;
    policy.keepStoredForm = true;
    std::optional<EntityCopy> copy = TransformedCopy(source, TransformMatrix{}, 1.0, 0.0, policy);
    if (!copy)
        return;
    if (rule && rule->dropsSubtype)
        copy->header.subtype = 0;
    copy->header.layer = policy.layer;
    AddEntityCopy(EntityBuffer, *copy);
}
