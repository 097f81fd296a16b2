/*
 * Keeps the undo-step rules of an entity list in its mark, undo chain, undo tail, undo state and
 * stepDropped fields. Edits start by discarding the pending step, and their finishes record a new
 * one. An added run is Normal state with a mark, a replacement is Replaced with the new run from
 * the mark and the old entities in the chain, and a removal is Removed with the chain alone.
 * Whenever entities enter the chain and a snap list is given, their snap points are set to
 * Deleted. LoneUndoEntity and CanUndo read these fields to tell what the next undo would do.
 */
#include "model/EditProtocol.h"

#include "model/EditDoor.h"

#include "model/Notify.h"
#include "model/SnapPointList.h"

namespace {

void SwitchOffChain(CEntity* chain, CSnapPointList* snaps)
{
    // A null snap list leaves the chain as it is.
    if (!snaps)
        return;
    for (CEntity* e = chain; e; e = e->next)
        snaps->SetEntityPointState(e, EntityState::Deleted);
}

} // namespace

bool CanUndo(const CEntityList& list)
{
    // With an empty list only a removal can be undone, by bringing its chain back.
    if (!list.last)
        return list.undoState == UndoState::Removed && list.undoChain;
    // An added run needs a mark or an undropped step, and a grid as the last entity is never taken
    // back; e.g. Normal, no mark and stepDropped true give false.
    if (list.undoState == UndoState::Normal)
        return (list.mark || !list.stepDropped) && list.last->type != EntityType::Grid;
    // Redone, Replaced, and a removal with entities still linked all report true.
    return true;
}

const CEntity* LoneUndoEntity(const CEntityList& list, bool& comesBack)
{
    // Stays false on every path except Removed, which sets it even when the chain holds several
    // entities and null is returned.
    comesBack = false;
    if (!CanUndo(list))
        return nullptr;
    const CEntity* run = nullptr;
    switch (list.undoState) {
    case UndoState::Normal:
        // The last added run: from the mark, else the last entity (or its
        // owner, which never makes a lone entity).
        if (!list.mark && list.last->owner)
            return nullptr;
        run = list.mark ? static_cast<const CEntity*>(list.mark) : list.last;
        // Lone only when the run starts at the last entity, e.g. mark == last; a mark further back
        // covers several.
        return run == list.last ? run : nullptr;
    case UndoState::Redone:
        run = list.undoChain;
        return run && run == list.last ? run : nullptr;
    case UndoState::Removed:
        run = list.undoChain;
        comesBack = true;
        // A removal brings its chain back; it is lone when the chain holds exactly one entity.
        return run && !run->next ? run : nullptr;
    default:
        // Replaced and any other state never yield a lone entity.
        return nullptr;
    }
}

void BeginEdit(CEntityList& list, CSnapPointList* snaps)
{
    list.DiscardUndo(snaps);
}

void FinishRead(CEntityList& list, CSnapPointList* snaps)
{
    // Linking arms the rule that takes back the last added run; what was
    // read is none of the user's.
    list.DiscardUndo(snaps);
}

void ChangeOwnerInStep(CEntityList& list, CEntity* entity, CEntity* owner)
{
    // A null entity or an entity made its own owner is ignored.
    if (entity && entity != owner)
        UndoStepWriter::ChangeOwner(list, entity, owner);
}

void FinishAddedRun(CEntityList& list, CEntity* firstNew, unsigned beep)
{
    if (!firstNew)
        return;
    // A mark already set means an added run is pending; the new run is refused with a beep and
    // message, and the old step stays as it was.
    if (list.mark) {
        MessageBeep(beep);
        ShowMessage("011:入換えエラー！");
        return;
    }
    UndoStepWriter::Set(list.mark, firstNew);
    UndoStepWriter::Set(list.undoState, UndoState::Normal);
    // Clearing stepDropped lets CanUndo count the new run.
    UndoStepWriter::Set(list.stepDropped, false);
}

void FinishReplacingEdit(CEntityList& list, CSnapPointList* snaps, CEntity* firstNew)
{
    // The whole list is walked so that every Deleted entity's snap points are off before
    // MoveDeletedToUndo unlinks it.
    if (snaps)
        for (CEntity* e = list.first; e; e = e->next)
            if (e->state == EntityState::Deleted)
                snaps->SetEntityPointState(e, EntityState::Deleted);
    list.MoveDeletedToUndo();
    // The step becomes a replacement only when something went into the chain; otherwise mark and
    // state stay as they were.
    if (firstNew && list.undoChain) {
        UndoStepWriter::Set(list.mark, firstNew);
        UndoStepWriter::Set(list.undoState, UndoState::Replaced);
    }
}

void FinishReplacingEdit(CEntityList& list, CSnapPointList* snaps, CEntity* firstNew,
                         std::span<CEntity* const> replaced)
{
    list.MoveDeletedToUndo(replaced);
    // Only the named entities move, and snap points are switched off afterwards over the whole
    // resulting chain.
    SwitchOffChain(list.undoChain, snaps);
    if (firstNew && list.undoChain) {
        UndoStepWriter::Set(list.mark, firstNew);
        UndoStepWriter::Set(list.undoState, UndoState::Replaced);
    }
}

void WidenReplacedRun(CEntityList& list, CEntity* from)
{
    // Only a replacement step moves its mark; any other state is left alone.
    if (list.undoState == UndoState::Replaced)
        UndoStepWriter::Set(list.mark, from);
}

void FinishReplaceOne(CEntityList& list, CSnapPointList* snaps, CEntity* old, CEntity* replacement)
{
    if (!old || !replacement || old == replacement)
        return;
    // Any existing step is discarded first so the chain holds old alone.
    if (list.undoChain || list.undoState != UndoState::Normal)
        list.DiscardUndo(snaps);
    UnlinkEntity(list, old);
    // Cleared links make old a chain of one, both head and tail.
    old->previous = old->next = nullptr;
    if (snaps)
        snaps->SetEntityPointState(old, EntityState::Deleted);
    UndoStepWriter::Set(list.undoChain, old);
    UndoStepWriter::Set(list.undoTail, old);
    replacement->owner = old->owner;
    replacement->group = old->group;
    UndoStepWriter::Set(list.mark, replacement);
    UndoStepWriter::Set(list.undoState, UndoState::Replaced);
}

void DeleteEntities(CEntityList& list, CSnapPointList* snaps, std::span<CEntity* const> doomed)
{
    list.DiscardUndo(snaps);
    for (CEntity* e : doomed)
        if (e) {
            e->state = EntityState::Deleted;
            if (snaps)
                snaps->SetEntityPointState(e, EntityState::Deleted);
        }
    list.MoveDeletedToUndo(doomed);
}

void MoveEntityToUndo(CEntityList& list, CSnapPointList* snaps, CEntity* entity)
{
    if (!entity)
        return;
    // Consecutive single removals join one step: a Removed step with chain and tail is extended at
    // its tail, e.g. removing A then B gives chain A then B, which one undo brings back together.
    const bool extend = list.undoState == UndoState::Removed && list.undoChain && list.undoTail;
    // Any other step, whether a chain, a non-Normal state or a mark, is discarded before a new
    // chain of one starts.
    if (!extend && (list.undoChain || list.undoState != UndoState::Normal || list.mark))
        list.DiscardUndo(snaps);
    UnlinkEntity(list, entity);
    entity->next = nullptr;
    if (snaps)
        snaps->SetEntityPointState(entity, EntityState::Deleted);
    if (extend) {
        entity->previous = list.undoTail;
        list.undoTail->next = entity;
        UndoStepWriter::Set(list.undoTail, entity);
    } else {
        entity->previous = nullptr;
        UndoStepWriter::Set(list.undoChain, entity);
        UndoStepWriter::Set(list.undoTail, entity);
    }
    UndoStepWriter::Set(list.undoState, UndoState::Removed);
}

void DeleteOwnerWithMembers(CEntityList& list, CSnapPointList* snaps, CEntity* owner)
{
    // Discarding first means the chain SwitchOffChain walks holds only what this removal put
    // there.
    list.DiscardUndo(snaps);
    list.RemoveOwnerWithMembers(owner);
    SwitchOffChain(list.undoChain, snaps);
}
