#pragma once
// The edit of one tool operation: the additions to a drawing and what it
// puts out, through the drawing's edit door (EditDoor.h: protection asked
// once, values checked, added, the drawing marked modified, its snap points
// registered). Build one per operation, when the tool's own checks are
// done; it discards the drawing's pending undo step on construction (a
// refused operation loses it too). On a view, every added entity is drawn
// at once on a client DC of the view:
//
//     ToolEdit edit(view);
//     double v[2] = {x, y};
//     const int16_t* codes = FixedCodes(EntityType::Point).data();
//     edit.Add(edit.Header(EntityType::Point, 0, 2), codes, v);
//
// UndoDrawing takes one undo or redo step. Both report what the screen must
// show through callbacks, so the view decides how to draw and erase.

#include "model/EditDoor.h"
#include "model/EntityKinds.h"
#include "model/EntityList.h"
#include "platform/BackBuffer.h"

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string_view>

class COrvikCadDoc;
class COrvikCadView;

// Header of a new entity with the current line type and pen as its style.
EntityHeader NewEntityHeader(int16_t type, int16_t subtype, int16_t count, int16_t layer);

class ToolEdit {
public:
    using EntityAction = std::function<void(CEntity*)>;

    // An operation on the view's drawing; nothing can be added when the view
    // shows none.
    explicit ToolEdit(COrvikCadView* view);
    // An operation on doc with no view: draw is called for every entity added
    // (may be empty).
    ToolEdit(COrvikCadDoc& doc, EntityAction draw);
    ~ToolEdit();
    ToolEdit(const ToolEdit&) = delete;
    ToolEdit& operator=(const ToolEdit&) = delete;

    // False when the view shows no drawing (then nothing can be added).
    bool Ready() const { return door_.has_value(); }

    // A header on the view's current layer with the current line type and pen.
    EntityHeader Header(int16_t type, int16_t subtype, int16_t count) const;

    // Adds one entity in CurrentColor (or colour). Null when the drawing is
    // protected (its message is shown before every entity asked for), when a
    // value is not a finite number or when the list refuses it (no message).
    CEntity* Add(const EntityHeader& header, const int16_t* codes, const double* values,
                 std::string_view text = {}, std::string_view font = {});
    CEntity* Add(const EntityHeader& header, const int16_t* codes, COLORREF colour, const double* values,
                 std::string_view text, std::string_view font);
    // The same in the given colour rather than CurrentColor.
    CEntity* AddInColour(const EntityHeader& header, const int16_t* codes, COLORREF colour, const double* values);
    // The same for a member of owner.
    CEntity* AddChild(const EntityHeader& header, const int16_t* codes, const double* values,
                      std::string_view text, std::string_view font, CEntity* owner);
    // Adds a record as it stands (its colour, text and face), a member of
    // owner when owner is not null.
    CEntity* AddRecord(const EntityRecord& record, CEntity* owner = nullptr);

    // Changes an entity of the drawing in place (EditDoor::Change): false
    // when the drawing is protected or the entity is not in it.
    bool Change(CEntity* entity, const std::function<void(CEntity&)>& edit);

    // Puts an entity out that what the operation adds replaces
    // (EditDoor::TakeOut); false when refused.
    bool TakeOut(CEntity* entity);
    // Puts `old` out and adds in its place, at the tail, the same record
    // with other values (its owner and group kept), drawn at once; the
    // operation's undo step puts `old` back as it was. Null, `old` left as
    // it is, when the drawing is protected (the entity the operation adds
    // next tells of it) or the list refuses the values.
    CEntity* ReplaceValues(CEntity* old, std::span<const double> values);

    // Makes the entities added so far one undo step. A mark already held by
    // the list beeps and shows "011:入換えエラー！" instead. False when
    // nothing was added or the mark was taken.
    bool CloseRun();
    // Makes what was put out and what was added one replacing step, the new
    // run from firstNew (the first added here when null).
    void FinishReplacing(CEntity* firstNew = nullptr);
    // Makes the whole operation one undo step: a replacing step when it
    // put anything out, else the run it added (CloseRun).
    void FinishStep();

    CEntity* FirstAdded() const { return door_ ? door_->FirstAdded() : nullptr; }
    int AddedCount() const { return door_ ? door_->AddedCount() : 0; }
    platform::Dc& Dc() { return *dc_; }

private:
    CEntity* AddRecord(const EntityHeader& header, const int16_t* codes, COLORREF colour, const double* values,
                       std::string_view text, std::string_view font, CEntity* owner);

    COrvikCadView* view_ = nullptr;
    COrvikCadDoc* doc_ = nullptr;
    std::unique_ptr<platform::ClientDc> dc_;
    std::optional<EditDoor> door_;
    EntityAction draw_;
};

// One undo or redo step of doc's list. erase is called for each entity that
// leaves the screen, draw for each that comes back (its state already 0);
// snap points follow (-1 out, 0 back). A step that changes the drawing marks
// it modified. Nothing happens when the door has nothing to undo
// (EditDoor::CanUndo): after an open or an import, an edit that dropped the
// step, or with nothing but the grid record to take.
void UndoDrawing(COrvikCadDoc& doc, const ToolEdit::EntityAction& erase, const ToolEdit::EntityAction& draw);
