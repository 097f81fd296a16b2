/*
 * Routes every change of a drawing through one object per edit. Each change first calls Enter,
 * which asks the document about protection once and caches the answer. The change then works on
 * the document's entity list and marks the document modified at most once. Adds record the first
 * entity added and a count, while deletes and replacements collect what they put out in putOut_. A
 * Finish call hands these to the edit-protocol functions that write the undo step, first dropping
 * any kept step through DropKeptUndo. The static members serve edits that span several doors.
 */
#include "model/EditDoor.h"

#include "model/Document.h"
#include "model/EditProtocol.h"

#include <cmath>

EditDoor::EditDoor(COrvikCadDoc& doc, bool keepUndo) : doc_(doc), keptUndo_(keepUndo)
{
    if (!keepUndo)
        BeginEdit(doc_.list, &doc_.snaps);
}

void EditDoor::DropKeptUndo()
{
    // Runs at most once per door: the flag is cleared before the discard, so later finishes find
    // nothing left to drop.
    if (!keptUndo_)
        return;
    keptUndo_ = false;
    // Even with nothing held: the step is gone, and state 0 must not take
    // back whatever stands last.
    doc_.list.DiscardUndo(&doc_.snaps);
}

bool EditDoor::Enter()
{
    // RefuseWhenProtected is called only on the first call, so its message shows once and every
    // change method can call Enter freely.
    if (!asked_) {
        asked_ = true;
        refused_ = doc_.RefuseWhenProtected();
    }
    return !refused_;
}

void EditDoor::Modified()
{
    // Only the first change reaches SetModifiedFlag; later ones cost just this test.
    if (!modified_) {
        modified_ = true;
        doc_.SetModifiedFlag(true);
    }
}

CEntity* EditDoor::Add(const EntityHeader& header, const int16_t* codes, COLORREF colour, const double* values,
                       std::string_view text, std::string_view font, CEntity* owner)
{
    if (!Enter())
        return nullptr;
    // A negative count, or missing values with a positive count, is refused before the list sees
    // it; one NaN or infinity among the values then refuses the whole record without a message.
    if (header.count < 0 || (header.count > 0 && !values))
        return nullptr;
    for (int i = 0; i < header.count; ++i)
        if (!std::isfinite(values[i]))
            return nullptr;
    CEntityList& list = doc_.list;
    // The tail before the add locates the result: its next, or the head when the list was empty,
    // is the first entity added (for a dimension, its record ahead of the members), e.g. with A,B
    // linked, before is B and the result is B->next.
    CEntity* before = list.last;
    const int refused = owner ? list.AddChildEntity(header, codes, colour, values, text, font, owner)
                              : list.AddEntity(header, codes, colour, values, text, font);
    if (refused != 0)
        return nullptr;
    CEntity* first = before ? before->next : list.first;
    if (!first)
        return nullptr;
    Modified();
    // firstAdded_ keeps the first success of the whole edit, where the finishes start the new run;
    // added_ counts successful calls, so a dimension with members counts once.
    if (!firstAdded_)
        firstAdded_ = first;
    ++added_;
    return first;
}

CEntity* EditDoor::Add(const EntityRecord& record, CEntity* owner)
{
    EntityHeader header = record.header;
    // The count comes from the vector, overriding the header's, and an empty codes vector passes
    // null.
    header.count = static_cast<int16_t>(record.values.size());
    const int16_t* codes = record.codes.empty() ? nullptr : record.codes.data();
    CEntity* added = Add(header, codes, record.colour, record.values.data(), record.text, record.font, owner);
    // The record's group is applied only after a successful add, and never to a dimension.
    if (added && record.group != 0 && header.type != EntityType::Dimension)
        added->group = record.group;
    return added;
}

CEntity* EditDoor::Replace(CEntity* old, const EntityRecord& record)
{
    if (!old || !doc_.list.Holds(old))
        return nullptr;
    // Added without an owner; owner and group then come from old, overriding any group the record
    // set, and old is put out only after the add succeeded.
    CEntity* added = Add(record);
    if (!added)
        return nullptr;
    added->owner = old->owner;
    added->group = old->group;
    old->state = EntityState::Deleted;
    putOut_.push_back(old);
    return added;
}

bool EditDoor::Change(CEntity* entity, const std::function<void(CEntity&)>& edit)
{
    // Membership is checked before Enter, so a pointer outside the drawing fails without raising
    // the protection message.
    if (!entity || !doc_.list.Holds(entity) || !Enter())
        return false;
    doc_.list.ChangeEntity(entity, edit);
    Modified();
    return true;
}

bool EditDoor::SetOwner(CEntity* entity, CEntity* owner)
{
    CEntityList& list = doc_.list;
    if (!entity || !list.Holds(entity) || (owner && !list.Holds(owner)) || entity == owner || !Enter())
        return false;
    // The change joins the step this edit records, not the one it found.
    DropKeptUndo();
    ChangeOwnerInStep(list, entity, owner);
    Modified();
    return true;
}

bool EditDoor::Delete(CEntity* entity)
{
    if (!entity || !doc_.list.Holds(entity) || !Enter())
        return false;
    entity->state = EntityState::Deleted;
    putOut_.push_back(entity);
    Modified();
    return true;
}

bool EditDoor::TakeOut(CEntity* entity)
{
    if (!entity || !doc_.list.Holds(entity))
        return false;
    // Only the state changes; the entity stays linked until a finish moves putOut_ into the undo
    // step.
    entity->state = EntityState::Deleted;
    putOut_.push_back(entity);
    return true;
}

CEntity* EditDoor::ReplaceEach(std::span<CEntity* const> sources,
                               const std::function<std::optional<EntityRecord>(const CEntity&)>& make)
{
    CEntity* firstNew = nullptr;
    // Asked before the loop so a protected drawing leaves every source untouched.
    if (!Enter())
        return nullptr;
    for (CEntity* source : sources) {
        if (!TakeOut(source))
            continue;
        CEntity* added = nullptr;
        if (std::optional<EntityRecord> copy = make(*source))
            added = Add(*copy);
        // TakeOut pushed this source last, so pop_back removes exactly it; e.g. sources A,B where
        // make(B) gives nothing leave putOut_ = {A} and B at Normal.
        if (!added) {
            source->state = EntityState::Normal;
            putOut_.pop_back();
            continue;
        }
        if (!firstNew)
            firstNew = added;
    }
    return firstNew;
}

CEntity* EditDoor::ReplaceDimension(CEntity* old, const EntityHeader& header, const int16_t* codes,
                                    COLORREF colour, const double* values, std::string_view memberFace)
{
    if (!old || !doc_.list.Holds(old) || !Enter())
        return nullptr;
    CEntityList& list = doc_.list;
    CEntity* before = list.last;
    if (list.AddDimension(header, codes, colour, values, memberFace) != 0)
        return nullptr;
    CEntity* dim = before ? before->next : list.first;
    Modified();
    if (!firstAdded_)
        firstAdded_ = dim;
    ++added_;
    // Owner and group are copied only when old had an owner; a free dimension keeps whatever the
    // list gave it.
    if (old->owner) {
        dim->owner = old->owner;
        dim->group = old->group;
    }
    TakeOut(old);
    // Only direct members of old go out; the new members belong to dim, so walking the whole list,
    // new entities included, does not take them.
    for (CEntity* e = list.first; e; e = e->next)
        if (e->owner == old)
            TakeOut(e);
    return dim;
}

void EditDoor::DropUndo()
{
    // Setting the flag first makes DropKeptUndo discard even when this door never kept the step.
    keptUndo_ = true;
    DropKeptUndo();
}

bool EditDoor::FinishAdded(unsigned beep)
{
    // An edit that added nothing writes no step and leaves a kept step standing.
    if (!firstAdded_)
        return false;
    DropKeptUndo();
    // Read after the kept step is dropped, so it sees the mark FinishAddedRun tests; a mark
    // already there means the run was refused.
    const bool taken = doc_.list.mark != nullptr;
    FinishAddedRun(doc_.list, firstAdded_, beep);
    return !taken;
}

void EditDoor::FinishReplacing()
{
    // With nothing put out and nothing added, no step is written and a kept step survives.
    if (putOut_.empty() && !firstAdded_)
        return;
    DropKeptUndo();
    FinishReplacingEdit(doc_.list, &doc_.snaps, firstAdded_, putOut_);
}

void EditDoor::FinishReplacing(CEntity* firstNew)
{
    // Only an edit refused by Enter skips; one that never asked still finishes, even with nothing
    // put out.
    if (refused_)
        return;
    DropKeptUndo();
    FinishReplacingEdit(doc_.list, &doc_.snaps, firstNew, putOut_);
}

bool EditDoor::DeleteWithMembers(CEntity* owner)
{
    // No membership check is made here; DeleteOwnerWithMembers discards the step again before
    // removing the owner.
    if (!owner || !Enter())
        return false;
    DropKeptUndo();
    DeleteOwnerWithMembers(doc_.list, &doc_.snaps, owner);
    Modified();
    return true;
}

bool EditDoor::CanUndo(const COrvikCadDoc& doc)
{
    return ::CanUndo(doc.list);
}

void EditDoor::DropUndo(COrvikCadDoc& doc)
{
    BeginEdit(doc.list, &doc.snaps);
}

void EditDoor::TakeOut(COrvikCadDoc& doc, CEntity* entity)
{
    doc.list.MarkDeleted(entity);
}

void EditDoor::FinishReplacing(COrvikCadDoc& doc, CEntity* firstNew)
{
    FinishReplacingEdit(doc.list, &doc.snaps, firstNew, {});
}

void EditDoor::FinishAdded(COrvikCadDoc& doc, CEntity* firstNew)
{
    FinishAddedRun(doc.list, firstNew);
}

void EditDoor::WidenReplacedRun(COrvikCadDoc& doc, CEntity* from)
{
    ::WidenReplacedRun(doc.list, from);
}

void EditDoor::Withdraw(COrvikCadDoc& doc, std::span<CEntity* const> added)
{
    // The entities must sit in the undo chain before DiscardUndo, which then drops them together
    // with the step.
    for (CEntity* e : added)
        e->state = EntityState::Deleted;
    doc.list.MoveDeletedToUndo(added);
    doc.list.DiscardUndo(&doc.snaps);
}

void EditDoor::FinishDeleted()
{
    // Nothing put out: no step is written and a kept step stays.
    if (putOut_.empty())
        return;
    DropKeptUndo();
    DeleteEntities(doc_.list, &doc_.snaps, putOut_);
}

void ShiftDrawing(COrvikCadDoc& doc, double dx, double dy)
{
    // The records the undo step holds move too, so an undo brings them back at the shifted place;
    // no Enter and no discard, so protection and the pending step are not touched.
    TranslateEntities(dx, dy, doc.list.first);
    TranslateEntities(dx, dy, doc.list.HeldOutOfList());
    doc.list.NoteAllChanged();
    doc.RebuildSnapPoints();
}
