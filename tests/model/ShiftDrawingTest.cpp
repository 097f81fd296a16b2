// A move of the whole drawing on its paper takes along what the undo step
// holds out of the list: whatever an undo or a redo brings back afterwards
// stands where the rest of the drawing now stands, in the list, among the
// snap points and in the box index.
#include "model/Document.h"
#include "model/EditDoor.h"
#include "model/EntityIndex.h"
#include "model/EntityKinds.h"
#include "model/SnapPointList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

constexpr double Dx = 148.5, Dy = 105;

// The values of every linked line, moved by (dx, dy), sorted.
using Lines = std::vector<std::vector<double>>;
Lines LinesOf(const CEntityList& list, double dx = 0, double dy = 0)
{
    Lines out;
    for (const CEntity* e = list.first; e; e = e->next) {
        if (e->type != EntityType::Line)
            continue;
        std::vector<double> v = e->values.ToVector();
        for (std::size_t i = 0; i < v.size(); ++i)
            v[i] += i % 2 ? dy : dx;
        out.push_back(v);
    }
    std::sort(out.begin(), out.end());
    return out;
}

// A drawing of two crossing lines; `edited` is the one every step works on.
struct Drawing {
    COrvikCadDoc doc;
    CEntity* edited = nullptr;

    Drawing()
    {
        EditDoor door(doc);
        edited = door.Add(*MakeRecord(EntityType::Line, {100, 60, 160, 60}));
        door.Add(*MakeRecord(EntityType::Line, {130, 40, 130, 80}));
        door.FinishAdded();
    }
};

void Delete(Drawing& d)
{
    EditDoor door(d.doc);
    door.Delete(d.edited);
    door.FinishDeleted();
}

void Add(Drawing& d)
{
    EditDoor door(d.doc);
    door.Add(*MakeRecord(EntityType::Line, {200, 70, 260, 90}));
    door.FinishAdded();
}

// Left-right about x = 0, as a flip in place of the one line does.
void Flip(Drawing& d)
{
    EditDoor door(d.doc);
    door.Replace(d.edited, *MakeRecord(EntityType::Line, {-100, 60, -160, 60}));
    door.FinishReplacing();
}

void Toggle(Drawing& d)
{
    d.doc.list.UndoRedo();
}

struct Step {
    const char* name;
    int32_t held;  // the undo state the step leaves
    std::vector<void (*)(Drawing&)> actions;
};

const Step Steps[] = {
    {"delete", UndoState::Removed, {Delete}},
    {"add, undone", UndoState::Removed, {Add, Toggle}},
    {"delete, undone", UndoState::Redone, {Delete, Toggle}},
    {"add, undone, redone", UndoState::Redone, {Add, Toggle, Toggle}},
    {"flip", UndoState::Replaced, {Flip}},
    {"flip, undone", UndoState::ReplaceUndone, {Flip, Toggle}},
};

// Every linked line is where the reference says, its snap points with it,
// and the box index finds it there; nothing is left at the old places.
void ExpectWhereTheDrawingIs(Drawing& moved, Drawing& reference, EntityIndex& index)
{
    EXPECT_EQ(LinesOf(moved.doc.list), LinesOf(reference.doc.list, Dx, Dy));
    const auto any = [](const SnapPoint&) { return true; };
    index.Sync(moved.doc.list);
    std::vector<CEntity*> found;
    for (CEntity* e = moved.doc.list.first; e; e = e->next) {
        if (e->type != EntityType::Line)
            continue;
        const double x0 = e->values[0], y0 = e->values[1], x1 = e->values[2], y1 = e->values[3];
        for (const auto& [x, y] : {std::pair{x0, y0}, {x1, y1}}) {
            const SnapPoint* p = moved.doc.snaps.FindNearest(x, y, 0.01);
            EXPECT_TRUE(p && p->x == x && p->y == y) << "no snap point at " << x << "," << y;
            EXPECT_EQ(moved.doc.snaps.FindNearest(x - Dx, y - Dy, 1.0, any), nullptr)
                << "a snap point left at " << x - Dx << "," << y - Dy;
        }
        index.Query({std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1)}, found);
        EXPECT_NE(std::find(found.begin(), found.end(), e), found.end()) << "not filed at " << x0 << "," << y0;
        index.Query({std::min(x0, x1) - Dx, std::min(y0, y1) - Dy, std::max(x0, x1) - Dx, std::max(y0, y1) - Dy},
                    found);
        EXPECT_EQ(std::find(found.begin(), found.end(), e), found.end()) << "still filed at the old place";
    }
}

TEST(ShiftDrawing, WhatTheUndoStepHoldsComesBackWhereTheDrawingIs)
{
    for (const Step& step : Steps) {
        SCOPED_TRACE(step.name);
        Drawing moved, reference;
        EntityIndex index;
        index.Prepare(moved.doc.list);
        for (auto* action : step.actions) {
            action(moved);
            action(reference);
        }
        ASSERT_EQ(moved.doc.list.undoState, step.held);
        moved.doc.modified = false;

        ShiftDrawing(moved.doc, Dx, Dy);
        EXPECT_EQ(moved.doc.list.undoState, step.held) << "the step stays";
        EXPECT_FALSE(moved.doc.modified);
        ExpectWhereTheDrawingIs(moved, reference, index);
        // Undo and redo, twice over.
        for (int turn = 0; turn < 4; ++turn) {
            SCOPED_TRACE(turn);
            ASSERT_TRUE(moved.doc.list.UndoRedo());
            ASSERT_TRUE(reference.doc.list.UndoRedo());
            ExpectWhereTheDrawingIs(moved, reference, index);
        }
    }
}

// A step that holds nothing out of the list has nothing to move.
TEST(ShiftDrawing, AStepThatHoldsNothingOutOfTheListGivesNoChain)
{
    Drawing d;
    EXPECT_EQ(d.doc.list.HeldOutOfList(), nullptr);  // an add: the run is in the list
    Delete(d);
    EXPECT_EQ(d.doc.list.HeldOutOfList(), d.edited);
    Toggle(d);
    EXPECT_EQ(d.doc.list.HeldOutOfList(), nullptr);  // brought back
    EditDoor::DropUndo(d.doc);
    EXPECT_EQ(d.doc.list.HeldOutOfList(), nullptr);
}

} // namespace
