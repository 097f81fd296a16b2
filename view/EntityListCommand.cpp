/*
 * Turns the rows an entity-list dialog returns into drawing entities. AddEntityRows appends rows
 * as one edit, and OnListEdit replaces every entity the dialog listed with the returned rows. Each
 * row becomes an entity copy through NewEntityOfRow; a row that yields no copy, or whose copy the
 * list does not add, is skipped. Each edit opens with BeginEdit, adds its entities, then closes
 * with FinishAddedRun or FinishReplacingEdit on the first entity added, and only then marks the
 * document modified.
 */
#include "view/EntityListCommand.h"

#include "model/Document.h"
#include "model/EditProtocol.h"
#include "model/EntityTransform.h"
#include "model/Settings.h"
#include "view/DrawTool.h"
#include "view/OrvikCadView.h"
#include "view/ToolList.h"

#include <vector>

// Tested before each use: while it holds nothing callable, OnListEdit changes nothing and only
// resets the current tool.
EntityListRunner EntityListDialog;

std::optional<EntityCopy> NewEntityOfRow(const COrvikCadDoc& doc, const EntityRow& row)
{
    // The style packs line type and pen as lineType * 100 + pen; for example, line type 2 with pen
    // 3 gives 203, which the renderer splits again with / 100 and % 100.
    return RecordFromRow(row, doc.DrawingOrigin[0], doc.DrawingOrigin[1],
                         static_cast<int16_t>(CurrentLineType * 100 + CurrentPen), CurrentLayer, CurrentColor);
}

CEntity* AddEntityRows(COrvikCadDoc& doc, const std::vector<EntityRow>& rows)
{
    // The empty test comes first, so an empty list returns null without asking
    // RefuseWhenProtected.
    if (rows.empty() || doc.RefuseWhenProtected())
        return nullptr;
    BeginEdit(doc.list, &doc.snaps);
    CEntity* first = nullptr;
    for (const EntityRow& row : rows) {
        const std::optional<EntityCopy> copy = NewEntityOfRow(doc, row);
        CEntity* added = copy ? AddEntityCopy(doc.list, *copy) : nullptr;
        if (!added)
            continue;
        // The first entity added marks the start of the run that FinishAddedRun closes.
        if (!first)
            first = added;
    }
    // When every row failed, the edit is left unfinished and the document stays unmodified.
    if (first) {
        FinishAddedRun(doc.list, first);
        doc.SetModifiedFlag(true);
    }
    return first;
}

void OnListEdit(COrvikCadView* view)
{
    COrvikCadDoc* doc = view->GetDrawing();
    std::optional<std::vector<EntityRow>> rows;
    if (doc && EntityListDialog) {
        EntityListRequest request;
        request.parent = view;
        request.drawing = doc;
        request.listMarked = true;
        rows = EntityListDialog(request);
    }
    // A cancelled dialog (no rows) or a protected drawing leaves the drawing as it was; the tool
    // is reset either way.
    if (rows && !doc->RefuseWhenProtected()) {
        CEntityList& list = doc->list;
        BeginEdit(list, &doc->snaps);
        // Every entity the dialog listed leaves the drawing, whether or not
        // its row is still there; the rows come back as new entities.
        std::vector<CEntity*> replaced;
        // This pass runs before any row is added, so it only meets entities that were in the list
        // before the dialog.
        for (CEntity* e = list.first; e; e = e->next) {
            if (!IsListedEntity(*e))
                continue;
            e->state = EntityState::Deleted;
            replaced.push_back(e);
            view->InvalidateEntity(e);
        }
        CEntity* first = nullptr;
        {
            // One client DC serves every new entity, each drawn Normal as it is added; the block
            // releases the DC before the edit is finished.
            auto dc = view->GetClientDc();
            for (const EntityRow& row : *rows) {
                const std::optional<EntityCopy> copy = NewEntityOfRow(*doc, row);
                CEntity* added = copy ? AddEntityCopy(list, *copy) : nullptr;
                if (!added)
                    continue;
                view->DrawEntity(*dc, added, EntityState::Normal);
                if (!first)
                    first = added;
            }
        }
        // With nothing replaced this is a plain append, as in AddEntityRows; otherwise the
        // replacing edit gets the deleted entities and the first new one, which is null when every
        // row failed.
        if (replaced.empty()) {
            if (first)
                FinishAddedRun(list, first);
        } else {
            FinishReplacingEdit(list, &doc->snaps, first, replaced);
        }
        if (first || !replaced.empty())
            doc->SetModifiedFlag(true);
    }
    if (CDrawTool* tool = FindCurrentTool())
        tool->Reset(view);
}
