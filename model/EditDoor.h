#pragma once
// The one door through which a drawing is changed. An edit opens the door,
// adds, replaces, changes in place or deletes entities through it, and
// finishes by recording its undo step:
//
//     EditDoor door(doc);             // drops the pending undo step
//     CEntity* e = door.Add(record);  // null when refused
//     door.FinishAdded();             // one undo takes the run
//
// The door
// - refuses a protected drawing once, with the drawing's message, at the
//   first change asked of it; every later change of the same edit is refused
//   without another message, and nothing changes;
// - refuses a record holding a value that is not a finite number (no
//   message), and one the list refuses (a coordinate out of range);
// - marks the drawing modified at the first change;
// - tells the list's journal of every change, which the snap points (of
//   whatever comes in, a dimension's members too, and afresh of whatever is
//   changed in place) and the crossing, paint and pick indexes follow, so
//   nobody feeds them by hand.

#include "model/EntityKinds.h"

#include <functional>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

class COrvikCadDoc;
class CEntityList;

class EditDoor {
public:
    // Begins an edit of doc; drops the pending undo step (a refused edit
    // loses it too). With keepUndo the step stays until a finish records a
    // new one, so that an edit refused on the way leaves it as it was.
    explicit EditDoor(COrvikCadDoc& doc, bool keepUndo = false);
    EditDoor(const EditDoor&) = delete;
    EditDoor& operator=(const EditDoor&) = delete;

    // Asks the drawing whether it may be changed: false (after its message,
    // shown once per edit) when it is protected.
    bool Enter();
    bool Refused() const { return refused_; }

    // Adds one record at the tail (a member of owner when owner is not
    // null). Returns it (a dimension's record, whose members the list builds
    // behind it) or null when refused.
    CEntity* Add(const EntityHeader& header, const int16_t* codes, COLORREF colour, const double* values,
                 std::string_view text = {}, std::string_view font = {}, CEntity* owner = nullptr);
    CEntity* Add(const EntityRecord& record, CEntity* owner = nullptr);

    // Puts `old` out (state -1, into the undo step at the finish) and adds
    // the record in its place at the tail. Null (old untouched) when
    // refused.
    CEntity* Replace(CEntity* old, const EntityRecord& record);

    // Changes a linked entity in place through edit(entity); its snap
    // points are registered afresh and the indexes told. False when refused
    // or the entity is not in the drawing.
    bool Change(CEntity* entity, const std::function<void(CEntity&)>& edit);

    // Makes a linked entity a member of `owner` (a linked group header) or,
    // with a null owner, free; its group number follows the owner (0 when
    // free). The change is part of the edit's undo step: an undo of the
    // step puts back the owner the entity had, a redo the one given here.
    // False when refused or either is not in the drawing.
    bool SetOwner(CEntity* entity, CEntity* owner);

    // Puts a linked entity out (state -1); it goes into the undo step at the
    // finish. False when refused.
    bool Delete(CEntity* entity);
    // The same for an entity a replacing edit puts out before it adds what
    // takes its place: protection is asked, and the drawing marked modified,
    // by the adds, not by this; an edit whose adds are refused puts the
    // entity back (state 0) and does not finish. An entity put back before
    // the finish stays. False when the entity is not in the drawing.
    bool TakeOut(CEntity* entity);

    // Replaces `sources` one by one in the order given: each goes out
    // (state -1) before make(source) is asked for its copy, which is added at
    // the tail; a source without a copy, or whose copy is refused, comes
    // back to state 0. Returns the first copy added (null when none).
    CEntity* ReplaceEach(std::span<CEntity* const> sources,
                         const std::function<std::optional<EntityRecord>(const CEntity&)>& make);

    // Adds a dimension in the place of `old` (a dimension) and its members:
    // the new members' texts take `memberFace`; the new one joins old's
    // owner and group when old had an owner. Null (old untouched) when
    // refused. Finished by FinishReplacing.
    CEntity* ReplaceDimension(CEntity* old, const EntityHeader& header, const int16_t* codes, COLORREF colour,
                              const double* values, std::string_view memberFace);

    // Drops the pending undo step now (an edit that keeps it until asked).
    void DropUndo();

    // ---- finishing: each records the undo step of what was done ----
    // A pure add: one undo takes the whole run from the first added. If the
    // list already holds a mark, beeps and shows "011:入換えエラー！".
    // False when nothing was added or the mark was taken. `beep` is the
    // MessageBeep type of the refusal.
    bool FinishAdded(unsigned beep = 1);
    // A replacing edit: the entities put out (by Replace or Delete) go into
    // the undo step and the entities added stay as its new run; the list is
    // not walked.
    void FinishReplacing();
    // The same with the run starting at `firstNew` (added through another
    // door of the same edit).
    void FinishReplacing(CEntity* firstNew);
    // A pure delete: the entities put out go into the undo step.
    void FinishDeleted();
    // A whole edit by itself: a group header or dimension leaves with all
    // its members (and theirs) into a new undo step. False when refused.
    bool DeleteWithMembers(CEntity* owner);

    // Whether an undo of doc has anything to take back or bring back: after
    // an open, an import or an edit that dropped the step without adding,
    // it has not.
    static bool CanUndo(const COrvikCadDoc& doc);

    // ---- an edit that spans several doors (one per piece it adds) ----
    // Drops the pending undo step of doc.
    static void DropUndo(COrvikCadDoc& doc);
    // Puts a linked entity of doc out (state -1) until the edit's finish,
    // which takes it into the step.
    static void TakeOut(COrvikCadDoc& doc, CEntity* entity);
    // Finishes a replacing edit: every entity put out goes into the step and
    // the run from firstNew stays as its new one.
    static void FinishReplacing(COrvikCadDoc& doc, CEntity* firstNew);
    // Finishes an add: one undo takes the run from firstNew (see FinishAdded).
    static void FinishAdded(COrvikCadDoc& doc, CEntity* firstNew);
    // When the last edit replaced entities, one undo takes its new run from
    // `from` on (something the same edit added before the run).
    static void WidenReplacedRun(COrvikCadDoc& doc, CEntity* from);
    // Takes entities just added out again (an edit that cannot be finished)
    // and frees them with their snap points: no undo step is left.
    static void Withdraw(COrvikCadDoc& doc, std::span<CEntity* const> added);

    CEntity* FirstAdded() const { return firstAdded_; }
    int AddedCount() const { return added_; }
    std::span<CEntity* const> PutOut() const { return putOut_; }
    COrvikCadDoc& Document() const { return doc_; }

private:
    void Modified();
    void DropKeptUndo();

    COrvikCadDoc& doc_;
    bool keptUndo_ = false;
    bool asked_ = false;
    bool refused_ = false;
    bool modified_ = false;
    CEntity* firstAdded_ = nullptr;
    int added_ = 0;
    std::vector<CEntity*> putOut_;
};

// Moves every entity of the drawing by (dx, dy) in place, by the kinds' one
// shift rule, and with them the records the undo step holds out of the
// list, so that an undo or redo brings them back where the drawing now is:
// the list's journal is told (every index starts again, and takes the held
// records as they come back) and the snap points are built afresh.
// A move of the whole drawing on its paper is no edit: protection does not
// concern it, and the undo step stays as it was.
void ShiftDrawing(COrvikCadDoc& doc, double dx, double dy);

// The entity the next undo (or redo) of the list moves when it moves that
// one entity alone: taken out of the list (comesBack false) or brought back
// into it (true). Null when it moves a run of several, swaps a replacing
// edit, or has nothing to do.
const CEntity* LoneUndoEntity(const CEntityList& list, bool& comesBack);
