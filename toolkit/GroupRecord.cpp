/*
 * Builds the group-header record from the type's fixed codes and four values: reference x, y,
 * scale and angle. It is added either through a ToolEdit or directly through an EditDoor.
 * AddGroupPiece adds one member of a group through a door that keeps the pending undo step, then
 * draws it at once.
 */
#include "toolkit/GroupRecord.h"

#include "model/EditDoor.h"
#include "toolkit/ToolEdit.h"
#include "view/OrvikCadView.h"

EntityRecord GroupRecord(int16_t layer, double x, double y, double scale, double angle)
{
    EntityRecord record;
    record.header = EntityHeader{EntityType::GroupHeader, 0, 0, layer, 4};
    const auto codes = FixedCodes(EntityType::GroupHeader);
    record.codes.assign(codes.begin(), codes.end());
    record.values = {x, y, scale, angle};
    // Colour is set explicitly to 0 rather than taken from the current colour.
    record.colour = 0;
    return record;
}

CEntity* AddGroupRecord(ToolEdit& edit, int16_t layer, double x, double y, double scale, double angle)
{
    return edit.AddRecord(GroupRecord(layer, x, y, scale, angle));
}

CEntity* AddGroupRecord(EditDoor& door, int16_t layer, double x, double y, double scale, double angle)
{
    return door.Add(GroupRecord(layer, x, y, scale, angle));
}

CEntity* AddGroupPiece(COrvikCadView* view, CEntity* group, const EntityHeader& header, const int16_t* codes,
                       COLORREF colour, const double* values)
{
    // A missing view, drawing or group returns null before any door is made.
    if (!view || !view->GetDrawing() || !group)
        return nullptr;
    // A fresh door per piece keeps the pending undo step, so pieces can be added after the group
    // record without losing it.
    EditDoor door(*view->GetDrawing(), /*keepUndo=*/true);
    CEntity* added = door.Add(header, codes, colour, values, {}, {}, group);
    if (!added)
        return nullptr;
    auto dc = view->GetClientDc();
    // The piece is drawn in the Normal state on the view's client device context.
    view->DrawEntity(*dc, added, EntityState::Normal);
    return added;
}
