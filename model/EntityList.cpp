#include "model/EntityList.h"

#include "base/LargeBlocks.h"

#include <algorithm>
#include <cstring>
#include <new>

CEntityList EntityBuffer;

namespace {

uint64_t nextSerial = 0;

} // namespace

// Every record of the process comes from one pool of large blocks. It is
// never destroyed: records of lists with static lifetime are freed at exit.
SlotPool& CEntityList::Records()
{
    static SlotPool* pool = new SlotPool(sizeof(CEntity));
    return *pool;
}

uint64_t CEntityList::NextSerial()
{
    return ++nextSerial;
}

CEntityList::CEntityList() = default;

CEntityList::~CEntityList()
{
    DiscardUndo(nullptr);
    RemoveAll();
    const std::vector<EntityListObserver*> gone = std::move(observers);
    observers.clear();
    for (EntityListObserver* o : gone)
        o->ListGone();
}

void CEntityList::Link(CEntity* e)
{
    e->previous = last;
    e->next = nullptr;
    if (last)
        last->next = e;
    else
        first = e;
    last = e;
    stepDropped = false;
    Linked(e);
}

std::size_t CEntityList::RecordBlocksFor(std::size_t count)
{
    return Records().BlocksFor(count);
}

std::size_t CEntityList::RecordsInUse()
{
    return Records().InUse();
}

void CEntityList::FreeEntity(CEntity* entity)
{
    if (!entity)
        return;
    entity->~CEntity();
    Records().Give(entity);
}

void CEntityList::RemoveAll()
{
    // An undo step still held would point at freed records; drop it first.
    if (undoChain || mark || undoState != UndoState::Normal || !heldOwners.empty())
        DiscardUndo(nullptr);
    CEntity* e = first;
    first = last = nullptr;
    Reset();
    while (e) {
        CEntity* next = e->next;
        FreeEntity(e);
        e = next;
    }
    groupCounter = 1;
}

void CEntityList::FreeChain(CEntity* entity)
{
    // Whatever was linked is gone from the list once first and last are
    // emptied, whether or not the chain held it.
    first = last = nullptr;
    Reset();
    while (entity) {
        CEntity* next = entity->next;
        Freeing(entity);
        FreeEntity(entity);
        entity = next;
    }
    groupCounter = 1;
}

// ---- change journal ----

void CEntityList::Subscribe(EntityListObserver* observer)
{
    if (observer && std::find(observers.begin(), observers.end(), observer) == observers.end())
        observers.push_back(observer);
}

void CEntityList::Unsubscribe(EntityListObserver* observer)
{
    observers.erase(std::remove(observers.begin(), observers.end(), observer), observers.end());
}

bool CEntityList::Holds(const CEntity* entity, uint32_t slot, uint64_t serial) const
{
    // Compare the pointer before reading through it: a record found in its
    // slot is linked here and alive.
    return entity && slot < slotTable.size() && slotTable[slot] == entity && entity->serial == serial;
}

void CEntityList::NoteChanged(CEntity* entity)
{
    if (!Holds(entity))
        return;
    ++generation;
    for (EntityListObserver* o : observers)
        o->EntityChanged(entity);
}

void CEntityList::NoteAllChanged()
{
    ++generation;
    for (EntityListObserver* o : observers)
        o->ListReset();
}

void CEntityList::Linked(CEntity* e)
{
    e->rank = ++nextRank;
    if (!freeSlots.empty()) {
        e->slot = freeSlots.back();
        freeSlots.pop_back();
        slotTable[e->slot] = e;
    } else {
        e->slot = static_cast<uint32_t>(slotTable.size());
        slotTable.push_back(e);
    }
    ++linkedCount;
    // Back in state -1 (marked while held by the undo step): remembered as
    // if marked now.
    if (e->state == EntityState::Deleted)
        markedDeleted.push_back({e, e->slot, e->serial});
    else if (e->state == EntityState::Selected && !selectedByWalk)
        markedSelected.push_back({e, e->slot, e->serial});
    ++generation;
    for (EntityListObserver* o : observers)
        o->EntityLinked(e);
}

void CEntityList::Unlinked(CEntity* e)
{
    if (!Holds(e))
        return;
    ++generation;
    for (EntityListObserver* o : observers)
        o->EntityUnlinked(e);
    slotTable[e->slot] = nullptr;
    freeSlots.push_back(e->slot);
    e->slot = UINT32_MAX;
    --linkedCount;
}

void CEntityList::Freeing(CEntity* e)
{
    Unlinked(e);
    ++generation;
    for (EntityListObserver* o : observers)
        o->EntityFreed(e);
}

void CEntityList::Reset()
{
    // The records are not touched: some may be freed already. A stale slot
    // number in a record is harmless, as Holds compares the pointer too.
    slotTable.clear();
    freeSlots.clear();
    markedDeleted.clear();
    markedSelected.clear();
    selectedByWalk = false;
    linkedCount = 0;
    ++generation;
    for (EntityListObserver* o : observers)
        o->ListReset();
}

void CEntityList::SetState(CEntity* entity, int16_t state)
{
    if (!entity)
        return;
    if (state == EntityState::Selected && entity->state != state && !selectedByWalk && Holds(entity)) {
        // Selections undone behind the list's back leave marks: they are
        // dropped before they outgrow the list.
        if (markedSelected.size() >= 2 * linkedCount + 64)
            SelectedEntities();
        markedSelected.push_back({entity, entity->slot, entity->serial});
    }
    entity->state = state;
}

void CEntityList::ForgetUnselectedMarks()
{
    std::size_t kept = 0;
    for (const RecordMark& m : markedSelected)
        if (Holds(m.entity, m.slot, m.serial) && m.entity->state == EntityState::Selected)
            markedSelected[kept++] = m;
    markedSelected.resize(kept);
}

void CEntityList::MarkSelected(const std::vector<CEntity*>& selected)
{
    selectedByWalk = false;
    markedSelected.clear();
    for (CEntity* e : selected)
        markedSelected.push_back({e, e->slot, e->serial});
}

std::vector<CEntity*> CEntityList::SelectedEntities()
{
    std::vector<CEntity*> selected;
    if (selectedByWalk) {
        for (CEntity* e = first; e; e = e->next)
            if (e->state == EntityState::Selected)
                selected.push_back(e);
        // A selection that shrank to a few (a select-all let go, a click
        // after it) is remembered rather than walked for again.
        if (selected.size() <= linkedCount / 8)
            MarkSelected(selected);
        return selected;
    }
    ForgetUnselectedMarks();
    selected.reserve(markedSelected.size());
    for (const RecordMark& m : markedSelected)
        selected.push_back(m.entity);
    // Mostly in list order already: what a window selects comes in order,
    // and what was asked for before is kept in order.
    const auto byRank = [](const CEntity* a, const CEntity* b) { return a->rank < b->rank; };
    if (!std::is_sorted(selected.begin(), selected.end(), byRank))
        std::sort(selected.begin(), selected.end(), byRank);
    selected.erase(std::unique(selected.begin(), selected.end()), selected.end());
    if (selected.size() != markedSelected.size())
        MarkSelected(selected);
    return selected;
}

void CEntityList::Detach(CEntity* e)
{
    if (e->previous)
        e->previous->next = e->next;
    else
        first = e->next;
    if (e->next)
        e->next->previous = e->previous;
    else
        last = e->previous;
}

void CEntityList::Cut(CEntity* e)
{
    Detach(e);
    Unlinked(e);
}

void CEntityList::MoveRun(const std::vector<CEntity*>& run, CEntity* after)
{
    if (run.empty())
        return;
    for (CEntity* e : run)
        Detach(e);
    CEntity* before = after;
    CEntity* behind = after ? after->next : first;
    for (CEntity* e : run) {
        e->previous = before;
        if (before)
            before->next = e;
        else
            first = e;
        before = e;
    }
    before->next = behind;
    if (behind)
        behind->previous = before;
    else
        last = before;
    for (CEntity* e = first; e; e = e->next)
        e->rank = ++nextRank;
    NoteAllChanged();
}

void UnlinkEntity(CEntityList& list, CEntity* e)
{
    list.Cut(e);
}
