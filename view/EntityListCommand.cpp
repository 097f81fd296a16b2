#include "view/EntityListCommand.h"

#include "model/Document.h"
#include "model/EditDoor.h"
#include "model/EntityTransform.h"
#include "model/Settings.h"
#include "view/DrawTool.h"
#include "view/OrvikCadView.h"
#include "view/ToolList.h"

#include <vector>

EntityListRunner EntityListDialog;

std::optional<EntityCopy> NewEntityOfRow(const COrvikCadDoc& doc, const EntityRow& row)
{
    return RecordFromRow(row, doc.DrawingOrigin[0], doc.DrawingOrigin[1],
                         static_cast<int16_t>(CurrentLineType * 100 + CurrentPen), CurrentLayer, CurrentColor);
}

CEntity* AddEntityRows(COrvikCadDoc& doc, const std::vector<EntityRow>& rows)
{
    if (rows.empty())
        return nullptr;
    EditDoor door(doc);
    if (!door.Enter())
        return nullptr;
    for (const EntityRow& row : rows)
        if (const std::optional<EntityCopy> copy = NewEntityOfRow(doc, row))
            door.Add(*copy);
    door.FinishAdded();
    return door.FirstAdded();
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
    if (rows) {
        EditDoor door(*doc);
        if (door.Enter()) {
            // Every entity the dialog listed leaves the drawing, whether or
            // not its row is still there; the rows come back as new entities.
            for (CEntity* e = doc->list.first; e; e = e->next)
                if (IsListedEntity(*e) && door.Delete(e))
                    view->InvalidateEntity(e);
            auto dc = view->GetClientDc();
            for (const EntityRow& row : *rows) {
                const std::optional<EntityCopy> copy = NewEntityOfRow(*doc, row);
                if (CEntity* added = copy ? door.Add(*copy) : nullptr)
                    view->DrawEntity(*dc, added, EntityState::Normal);
            }
        }
        if (door.PutOut().empty())
            door.FinishAdded();
        else
            door.FinishReplacing();
    }
    if (CDrawTool* tool = FindCurrentTool())
        tool->Reset(view);
}
