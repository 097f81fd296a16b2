/*
 * Wraps one tool operation's edits of a drawing around an EditDoor. Either constructor fixes the
 * document and a draw callback; the view constructor draws on the view's client DC. Every add goes
 * through the private AddRecord, which checks the door's refusal, adds the entity and draws it.
 * Change and ReplaceValues check the protection state themselves. CloseRun, FinishReplacing or
 * FinishStep then close what was added or put out into one undo step. UndoDrawing takes one undo
 * or redo step of the list and reports, through callbacks, which entities leave the screen and
 * which come back.
 */
#include "toolkit/ToolEdit.h"

#include "model/Document.h"
#include "model/Settings.h"
#include "view/OrvikCadView.h"

EntityHeader NewEntityHeader(int16_t type, int16_t subtype, int16_t count, int16_t layer)
{
    EntityHeader h;
    h.type = type;
    h.subtype = subtype;
    // Packs line type and pen into one value: line type 3 with pen 5 gives a style of 305.
    h.style = static_cast<int16_t>(CurrentLineType * 100 + CurrentPen);
    h.layer = layer;
    h.count = count;
    return h;
}

ToolEdit::ToolEdit(COrvikCadView* view) : view_(view)
{
    // With no view or no drawing, door_ stays empty and dc_ is never made, so Ready is false and
    // every add returns null.
    doc_ = view_ ? view_->GetDrawing() : nullptr;
    if (!doc_)
        return;
    dc_ = view_->GetClientDc();
    // The callback draws on dc_, which this object owns, so it is only valid while this ToolEdit
    // lives.
    draw_ = [this](CEntity* e) { view_->DrawEntity(*dc_, e, EntityState::Normal); };
    door_.emplace(*doc_);
}

ToolEdit::ToolEdit(COrvikCadDoc& doc, EntityAction draw) : doc_(&doc), draw_(std::move(draw))
{
    door_.emplace(doc);
}

ToolEdit::~ToolEdit() = default;

EntityHeader ToolEdit::Header(int16_t type, int16_t subtype, int16_t count) const
{
    // Without a view the entity goes on layer 0.
    return NewEntityHeader(type, subtype, count, view_ ? static_cast<int16_t>(view_->currentLayer) : int16_t(0));
}

CEntity* ToolEdit::Add(const EntityHeader& header, const int16_t* codes, const double* values,
                       std::string_view text, std::string_view font)
{
    return AddRecord(header, codes, CurrentColor, values, text, font, nullptr);
}

CEntity* ToolEdit::Add(const EntityHeader& header, const int16_t* codes, COLORREF colour, const double* values,
                       std::string_view text, std::string_view font)
{
    return AddRecord(header, codes, colour, values, text, font, nullptr);
}

CEntity* ToolEdit::AddInColour(const EntityHeader& header, const int16_t* codes, COLORREF colour,
                               const double* values)
{
    return AddRecord(header, codes, colour, values, {}, {}, nullptr);
}

CEntity* ToolEdit::AddChild(const EntityHeader& header, const int16_t* codes, const double* values,
                            std::string_view text, std::string_view font, CEntity* owner)
{
    if (!owner)
        return nullptr;
    return AddRecord(header, codes, CurrentColor, values, text, font, owner);
}

CEntity* ToolEdit::AddRecord(const EntityRecord& record, CEntity* owner)
{
    // An empty code list is passed on as a null pointer, not as the data of an empty vector.
    const int16_t* codes = record.codes.empty() ? nullptr : record.codes.data();
    return AddRecord(record.header, codes, record.colour, record.values.data(), record.text, record.font, owner);
}

CEntity* ToolEdit::AddRecord(const EntityHeader& header, const int16_t* codes, COLORREF colour,
                             const double* values, std::string_view text, std::string_view font, CEntity* owner)
{
    if (!door_)
        return nullptr;
    // A tool's operation tells of the protection before each entity: the
    // door refuses silently after its first message, so the later ones are
    // shown here.
    if (door_->Refused()) {
        doc_->RefuseWhenProtected();
        return nullptr;
    }
    CEntity* first = door_->Add(header, codes, colour, values, text, font, owner);
    // Only the entity the door returns is drawn, and only when the add succeeded.
    if (first && draw_)
        draw_(first);
    return first;
}

bool ToolEdit::Change(CEntity* entity, const std::function<void(CEntity&)>& edit)
{
    // A protected drawing keeps the entity as it is; the entity the tool
    // adds next tells of the protection.
    if (!door_ || doc_->ProtectionState == ProtectionWrite || doc_->ProtectionState == ProtectionPassword)
        return false;
    return door_->Change(entity, edit);
}

bool ToolEdit::TakeOut(CEntity* entity)
{
    return door_ && door_->TakeOut(entity);
}

CEntity* ToolEdit::ReplaceValues(CEntity* old, std::span<const double> values)
{
    if (!door_ || !old || doc_->ProtectionState == ProtectionWrite || doc_->ProtectionState == ProtectionPassword)
        return nullptr;
    EntityRecord record;
    // Keeps the old entity's type, style and layer, not the current ones; the count becomes the
    // number of new values.
    record.header = {old->type, old->subtype, old->style, old->layer, static_cast<int16_t>(values.size())};
    record.codes = old->codes.ToVector();
    record.values.assign(values.begin(), values.end());
    record.colour = old->colour;
    record.text = old->text.str();
    record.font = old->font.str();
    record.group = old->group;
    CEntity* added = door_->Replace(old, record);
    if (added && draw_)
        draw_(added);
    return added;
}

bool ToolEdit::CloseRun()
{
    return door_ && door_->FinishAdded(/*beep=*/0);
}

void ToolEdit::FinishReplacing(CEntity* firstNew)
{
    if (door_)
        door_->FinishReplacing(firstNew ? firstNew : door_->FirstAdded());
}

void ToolEdit::FinishStep()
{
    if (!door_)
        return;
    // A step that put anything out must undo as a replacement, so that the removed entities come
    // back; otherwise only the added run is closed.
    if (!door_->PutOut().empty())
        door_->FinishReplacing(door_->FirstAdded());
    else
        door_->FinishAdded(/*beep=*/0);
}

namespace {

void EachInChain(CEntity* head, const ToolEdit::EntityAction& action)
{
    for (CEntity* e = head; e;) {
        CEntity* next = e->next;  // the action may not unlink, but stay careful
        action(e);
        e = next;
    }
}

} // namespace

void UndoDrawing(COrvikCadDoc& doc, const ToolEdit::EntityAction& erase, const ToolEdit::EntityAction& draw)
{
    CEntityList& list = doc.list;
    CSnapPointList& snaps = doc.snaps;
    if (!EditDoor::CanUndo(doc))
        return;

    // Read before UndoRedo changes undoState and undoChain: it keeps the chain that was removed
    // before the step, so the default case can draw it back.
    CEntity* held = list.undoState == UndoState::Removed ? static_cast<CEntity*>(list.undoChain) : nullptr;
    // The drawing is marked modified only when UndoRedo reports that the step changed it.
    if (list.UndoRedo())
        doc.SetModifiedFlag(true);

    auto out = [&](CEntity* e) {
        if (erase)
            erase(e);
        snaps.SetEntityPointState(e, -1);
    };
    auto back = [&](CEntity* e) {
        // Reset to Normal before drawing, so an entity that comes back is not drawn in a leftover
        // state.
        e->state = EntityState::Normal;
        if (draw)
            draw(e);
        snaps.SetEntityPointState(e, 0);
    };

    // Switches on the state after the step: Replaced takes the chain out and brings back the run
    // from mark; ReplaceUndone does the reverse.
    switch (list.undoState) {
    case UndoState::Removed:
        EachInChain(list.undoChain, out);
        break;
    case UndoState::Replaced:
        EachInChain(list.undoChain, out);
        EachInChain(list.mark, back);
        break;
    case UndoState::ReplaceUndone:
        EachInChain(list.mark, out);
        EachInChain(list.undoChain, back);
        break;
    default:
        if (held)
            EachInChain(held, back);
        break;
    }
}
