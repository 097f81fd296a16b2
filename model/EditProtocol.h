#pragma once
// The steps every edit of a document's entity list follows, so that its undo
// step comes out right. Each edit starts with BeginEdit (which drops the
// previous step), changes the list, and finishes with one of the Finish/
// Delete calls below. `snaps` may be null for lists without snap points.

#include "model/EntityList.h"

#include <span>

class CSnapPointList;

// Writes a field of a list's undo step: the steps below do, and a test that
// sets a step up by hand.
struct UndoStepWriter {
    template <class T, class V>
    static void Set(UndoField<T>& field, V value)
    {
        field = value;
    }
    // Makes a linked entity a member of `owner` (free when null), with the
    // owner's group number (0 when free), as part of the step being built.
    static void ChangeOwner(CEntityList& list, CEntity* entity, CEntity* owner)
    {
        list.HoldOwnerChange(entity, owner);
    }
};

// Whether the undo command has anything to do: the list is not empty, and
// an add would not take back the grid record.
bool CanUndo(const CEntityList& list);

// Drops the pending undo step (CEntityList::DiscardUndo).
void BeginEdit(CEntityList& list, CSnapPointList* snaps);

// The end of a read that put records into the list without an edit (a
// drawing opened or imported, the grid record of a new drawing): whatever
// the linking left, there is nothing to undo until the first edit.
void FinishRead(CEntityList& list, CSnapPointList* snaps);

// Changes the owner of a linked entity in place (joining a group, or
// leaving one when owner is null) as part of the edit's step: an undo of
// the step puts back the owner and group number the entity had, a redo
// what the edit gave it. The edit has begun (BeginEdit) before.
void ChangeOwnerInStep(CEntityList& list, CEntity* entity, CEntity* owner);

// A pure add of several top-level entities starting at `firstNew` (already
// added): the mark goes to `firstNew` so that one undo takes the whole run.
// If a mark is already set, beeps (`beep`, a MessageBeep type), shows
// "011:入換えエラー！" and leaves it.
void FinishAddedRun(CEntityList& list, CEntity* firstNew, unsigned beep = 1);

// A replacing edit: the replaced entities are in state -1 and the new ones
// added, the first of them `firstNew` (null when none was added). Switches
// off the snap points of the replaced entities, moves them into the undo
// step and, when anything was added and removed, records the step (state 3).
void FinishReplacingEdit(CEntityList& list, CSnapPointList* snaps, CEntity* firstNew);
// The same without walking the list, when the edit knows what it replaced:
// `replaced` names the entities it put in state -1, which with those put
// there through CEntityList::MarkDeleted are all the list holds in it.
void FinishReplacingEdit(CEntityList& list, CSnapPointList* snaps, CEntity* firstNew,
                         std::span<CEntity* const> replaced);

// When the step is a replacing edit's, its new run starts at `from` (added
// in front of the run as part of the same edit).
void WidenReplacedRun(CEntityList& list, CEntity* from);

// Replaces one entity by one just added (a property change): `old` goes out
// of the list into the undo step, `replacement` takes its owner and group
// number, and the step is recorded (state 3). A step still pending is
// dropped first.
void FinishReplaceOne(CEntityList& list, CSnapPointList* snaps, CEntity* old, CEntity* replacement);

// A pure delete: the entities go to state -1 and into the undo step (state 1)
// in list order, together with any put in state -1 through
// CEntityList::MarkDeleted; the list is not walked.
void DeleteEntities(CEntityList& list, CSnapPointList* snaps, std::span<CEntity* const> doomed);

// Takes one entity out of the list into the undo step as a pure delete; a
// second call in the same edit adds it to the same step.
void MoveEntityToUndo(CEntityList& list, CSnapPointList* snaps, CEntity* entity);

// Deletes a group header or dimension with all its members (state 1).
void DeleteOwnerWithMembers(CEntityList& list, CSnapPointList* snaps, CEntity* owner);
