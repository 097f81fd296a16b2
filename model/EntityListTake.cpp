// Moving the records of one list to the end of another.

#include "model/EntityList.h"

CEntity* CEntityList::TakeAllFrom(CEntityList& from)
{
    if (&from == this || !from.first)
        return nullptr;
    // What `from` holds for an undo step would point into this list.
    if (from.undoChain || from.mark || from.undoState != UndoState::Normal || !from.heldOwners.empty())
        from.DiscardUndo(nullptr);
    CEntity* head = from.first;
    const std::size_t count = from.linkedCount;
    from.first = from.last = nullptr;
    from.Reset();
    from.groupCounter = 1;
    slotTable.reserve(slotTable.size() + count);
    for (CEntity* e = head; e;) {
        CEntity* next = e->next;
        Link(e);
        e = next;
    }
    return head;
}
