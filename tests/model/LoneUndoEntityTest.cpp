// Which entity the next undo or redo moves when it moves one alone: what a
// tool's step may call its own piece.

#include "model/Document.h"
#include "model/EditDoor.h"

#include "common/RecordingNotifier.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Each case makes one edit on a fresh document, runs a number of undo or redo steps, and states
// what LoneUndoEntity must then answer.
struct LoneCase {
    const char* name;
    std::function<CEntity*(COrvikCadDoc&)> edit;  // answers the entity moved alone, or null
    int undos;                                     // undos after the edit
    // The direction flag LoneUndoEntity must report when it names an entity.
    bool comesBack;
};

// Adds one line through an EditDoor and closes the add as one step, returning the entity it made.
CEntity* AddOne(COrvikCadDoc& doc, std::vector<double> v)
{
    EditDoor door(doc);
    CEntity* e = door.Add(*MakeRecord(EntityType::Line, v));
    door.FinishAdded();
    return e;
}

const LoneCase Cases[] = {
    {"an add goes", [](COrvikCadDoc& d) { return AddOne(d, {0, 0, 10, 0}); }, 0, false},
    {"an add undone comes back", [](COrvikCadDoc& d) { return AddOne(d, {0, 0, 10, 0}); }, 1, true},
    {"an add redone goes again", [](COrvikCadDoc& d) { return AddOne(d, {0, 0, 10, 0}); }, 2, false},
    {"a run of two is no lone entity",
     [](COrvikCadDoc& d) -> CEntity* {
         EditDoor door(d);
         door.Add(*MakeRecord(EntityType::Line, {0, 0, 10, 0}));
         door.Add(*MakeRecord(EntityType::Line, {0, 0, 0, 10}));
         door.FinishAdded();
         return nullptr;
     },
     0, false},
    {"a replacement is none",
     [](COrvikCadDoc& d) -> CEntity* {
         CEntity* a = AddOne(d, {0, 0, 10, 0});
         EditDoor door(d);
         door.Replace(a, *MakeRecord(EntityType::Line, {0, 0, 20, 0}));
         door.FinishReplacing();
         return nullptr;
     },
     0, false},
    {"a step dropped holds none",
     [](COrvikCadDoc& d) -> CEntity* {
         AddOne(d, {0, 0, 10, 0});
         // After the step is dropped, the list holds no step for LoneUndoEntity to find.
         EditDoor::DropUndo(d);
         return nullptr;
     },
     0, false},
};

} // namespace

TEST(LoneUndoEntityTest, WhatTheNextUndoMovesAlone)
{
    for (const LoneCase& c : Cases) {
        SCOPED_TRACE(c.name);
        RecordingNotifier notifier;
        // The recording notifier is in place while the document lives and is cleared after each
        // case.
        SetNotifier(&notifier);
        COrvikCadDoc doc;
        CEntity* expected = c.edit(doc);
        // Each call undoes or redoes one step: one call takes the add back, and a second brings it
        // again.
        for (int i = 0; i < c.undos; ++i)
            ASSERT_TRUE(doc.list.UndoRedo());
        // The flag starts opposite to the expected value, so the check below passes only if
        // LoneUndoEntity writes it. It is checked only when an entity is expected.
        bool comesBack = !c.comesBack;
        EXPECT_EQ(LoneUndoEntity(doc.list, comesBack), expected);
        if (expected) {
            EXPECT_EQ(comesBack, c.comesBack);
        }
        SetNotifier(nullptr);
    }
}
