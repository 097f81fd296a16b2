// The replacing edit of the extend and join modes: old records out, new
// ones in, as one undo step or not at all.

#include "edit_tools/ExpansionTool.h"

#include "model/Document.h"
#include "model/EditDoor.h"
#include "model/SnapPointList.h"
#include "toolkit/ToolEdit.h"
#include "view/OrvikCadView.h"
#include "model/EntityKinds.h"

// Null without a view; otherwise whatever picked holds for that view's drawing.
CEntity* CExpansionTool::Target(COrvikCadView* view) const
{
    return view ? picked.Get(view->GetDrawing()) : nullptr;
}

CExpansionTool::NewRecord CExpansionTool::LineRecord(COrvikCadView* view, int16_t style, COLORREF colour, GeoPoint a,
                                                     GeoPoint b)
{
    NewRecord r;
    // Four values follow the header (start x, y, then end x, y), and the layer is the view's
    // current one.
    r.header = {EntityType::Line, 0, style, static_cast<int16_t>(view->currentLayer), 4};
    r.codes = CodesOf(EntityType::Line);
    r.values = {a.x, a.y, b.x, b.y};
    r.colour = colour;
    return r;
}

bool CExpansionTool::ReplaceRecords(COrvikCadView* view, const std::vector<CEntity*>& olds,
                                    const std::vector<NewRecord>& news)
{
    COrvikCadDoc* doc = view ? view->GetDrawing() : nullptr;
    // Empty news would leave nothing for FinishReplacing to name, so this is refused before
    // anything changes.
    if (!doc || news.empty())
        return false;
    if (doc->RefuseWhenProtected()) {
        // A refused edit still returns highlighted sources to normal drawing.
        for (CEntity* e : olds)
            DrawInState(view, e, EntityState::Normal);
        return false;
    }
    ToolEdit edit(view);
    if (!edit.Ready())
        return false;
    // The sources leave before any addition, so a failure midway must bring them back.
    for (CEntity* e : olds) {
        edit.TakeOut(e);
        view->InvalidateEntity(e);
    }
    std::vector<CEntity*> added;
    for (const NewRecord& r : news) {
        CEntity* e = edit.AddInColour(r.header, r.codes.data(), r.colour, r.values.data());
        // One failed addition undoes the whole replacement: pieces already added are withdrawn and
        // the sources return.
        if (!e) {
            TakeBackReplacement(view, added, olds);
            return false;
        }
        added.push_back(e);
    }
    // added is not empty here, since news was not and every add succeeded.
    edit.FinishReplacing(added.front());
    return true;
}

void CExpansionTool::TakeBackReplacement(COrvikCadView* view, const std::vector<CEntity*>& added,
                                         const std::vector<CEntity*>& olds)
{
    COrvikCadDoc* doc = view->GetDrawing();
    for (CEntity* e : added)
        view->InvalidateEntity(e);
    for (CEntity* e : olds) {
        // Reset to Normal and repainted, so no mark or highlight from picking remains.
        e->state = EntityState::Normal;
        view->InvalidateEntity(e);
    }
    // The additions leave, freed with their snap points, and nothing is
    // left to undo.
    EditDoor::Withdraw(*doc, added);
}
