/*
 * Tests the undo and redo protocol of an entity list, in which one step is held at a time.
 * BeginEdit starts a step and frees whatever the previous step still holds outside the list. Adds,
 * deletes, replacements and owner changes then fill the step, and UndoRedo swaps it in and out of
 * the list. The fixture installs a recording notifier so that error messages and beeps can be
 * checked, and it registers snap points for every entity it adds so tests can see whether freeing
 * a step also dropped its points. Two randomized editors check the central rule: an odd number of
 * undos gives back the entities from before an edit, and an even number gives those after it.
 */
#include "ListTestUtil.h"

#include "model/EditProtocol.h"
#include "model/EntityList.h"
#include "model/Notify.h"
#include "model/SnapPointList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

using namespace listtest;

namespace {

// Notifier that stores message text and beep types instead of showing them. MessageBox always
// answers IDOK, so the code under test goes on as if the user had confirmed.
class Recorder : public Notifier {
public:
    std::vector<std::string> shown;
    std::vector<unsigned> beeps;
    // Only the text is kept; the title and flags are ignored.
    int MessageBox(std::string_view text, std::string_view, unsigned) override
    {
        shown.emplace_back(text);
        return IDOK;
    }
    void MessageBeep(unsigned type) override { beeps.push_back(type); }
};

// A document-like list: the grid first, with snap points for every entity.
class UndoFixture : public ::testing::Test {
protected:
    CEntityList list;
    CSnapPointList snaps;
    Recorder recorder;
    // Set in SetUp. The grid is the first entity, so every expected entity list in the fixture's
    // tests begins with it.
    CEntity* grid = nullptr;

    void SetUp() override
    {
        // Installed before the grid is added, so any message raised while building the list is
        // captured as well.
        SetNotifier(&recorder);
        grid = AddGrid(list);
        snaps.AddEntityPoints(grid);
    }
    // Clears the global notifier so it does not keep pointing at this fixture's Recorder after the
    // fixture is destroyed.
    void TearDown() override { SetNotifier(nullptr); }

    // Adds a vertical line at x from y 0 to y 10, optionally under an owner. Its snap points are
    // registered so a test can later ask whether they were freed.
    CEntity* Line(double x, CEntity* owner = nullptr)
    {
        CEntity* e = AddLine(list, x, 0, x, 10, owner);
        snaps.AddEntityPoints(e);
        return e;
    }
    CEntity* Header()
    {
        CEntity* e = AddGroupHeader(list);
        snaps.AddEntityPoints(e);
        return e;
    }
    // A distance dimension from (0, 0) to (10, 0); its members follow it.
    CEntity* Dimension()
    {
        const int16_t codes[] = {30, 31, 32, 10, 11, 12, 13, 14, 15, 16, 18, 19, 21, 22, 40, 41, 50, 51};
        const double values[18] = {0, 0, 0, 10, 2.5, 0, 1100, 11103, 5, 5, 1, 1, 0, 0, 0, 5, 10, 5};
        // The new dimension is found as the entity after the previous last one, or as the first
        // entity when the list was empty.
        CEntity* before = list.last;
        EXPECT_EQ(list.AddEntity({EntityType::Dimension, 0, 1, 0, 18}, codes, 0, values), 0);
        CEntity* dim = before ? before->next : list.first;
        EXPECT_EQ(dim->type, EntityType::Dimension);
        // When the add builds no members, two line members are added by hand, because the tests
        // require WithMembers to count more than one.
        if (!dim->next) {
            // Members as the dimension builds them, should the builder make none.
            const int16_t lc[] = {10, 20, 11, 22};
            const double lv[] = {0, 5, 10, 5};
            list.AddMemberEntity({EntityType::Line, 0, 1, 0, 4}, lc, 0, lv, {}, {}, dim);
            list.AddMemberEntity({EntityType::Line, 0, 1, 0, 4}, lc, 0, lv, {}, {}, dim);
        }
        // The dimension was added last, so this walk registers snap points for it and for every
        // member after it.
        for (CEntity* e = dim; e; e = e->next)
            snaps.AddEntityPoints(e);
        return dim;
    }
    // The dimension and its members.
    static size_t WithMembers(CEntity* dim)
    {
        size_t n = 1;
        for (CEntity* e = dim->next; e && e->owner == dim; e = e->next)
            ++n;
        return n;
    }
};

} // namespace

// With only the grid there is nothing to undo, even after BeginEdit. UndoRedo on an empty list
// leaves it empty.
TEST_F(UndoFixture, UndoWithOnlyTheGridDoesNothing)
{
    EXPECT_FALSE(CanUndo(list));
    BeginEdit(list, &snaps);
    EXPECT_FALSE(CanUndo(list));
    CEntityList empty;
    EXPECT_FALSE(CanUndo(empty));
    empty.UndoRedo();
    EXPECT_EQ(empty.first, nullptr);
}

// Repeated UndoRedo toggles the step: the line moves to undoChain with state Removed, comes back
// with state Redone, and is taken again. No message is shown.
TEST_F(UndoFixture, AddUndoRedoUndo)
{
    BeginEdit(list, &snaps);
    CEntity* line = Line(1);
    ASSERT_TRUE(CanUndo(list));

    list.UndoRedo();
    EXPECT_EQ(list.undoState, UndoState::Removed);
    EXPECT_EQ(Entities(list), std::vector<CEntity*>{grid});
    EXPECT_EQ(list.undoChain, line);

    list.UndoRedo();
    EXPECT_EQ(list.undoState, UndoState::Redone);
    EXPECT_EQ(Entities(list), (std::vector<CEntity*>{grid, line}));

    list.UndoRedo();
    EXPECT_EQ(list.undoState, UndoState::Removed);
    EXPECT_EQ(Entities(list), std::vector<CEntity*>{grid});
    EXPECT_TRUE(recorder.shown.empty());
}

TEST_F(UndoFixture, AnEditAfterAnUndoneAddFreesTheRunWithItsSnapPoints)
{
    BeginEdit(list, &snaps);
    CEntity* a = Line(1);
    CEntity* b = Line(2);
    FinishAddedRun(list, a);
    list.UndoRedo();
    // FinishAddedRun(list, a) made a and b one run, so a single undo holds both, in list order.
    EXPECT_EQ(Chain(list.undoChain), (std::vector<CEntity*>{a, b}));
    // The addresses are kept as integers because the next BeginEdit frees a and b; the checks
    // after it only ask whether snap points remain for those addresses.
    const auto aAddr = reinterpret_cast<std::uintptr_t>(a), bAddr = reinterpret_cast<std::uintptr_t>(b);

    BeginEdit(list, &snaps);
    EXPECT_EQ(list.undoChain, nullptr);
    EXPECT_EQ(list.undoState, UndoState::Normal);
    EXPECT_FALSE(snaps.HasEntityPoints(reinterpret_cast<CEntity*>(aAddr)));
    EXPECT_FALSE(snaps.HasEntityPoints(reinterpret_cast<CEntity*>(bAddr)));
    EXPECT_EQ(Entities(list), std::vector<CEntity*>{grid});
}

// After an undo and a redo the line is back in the list, so the next BeginEdit keeps it and its
// snap points and only drops the chain.
TEST_F(UndoFixture, AnEditAfterARedoneAddFreesNothing)
{
    BeginEdit(list, &snaps);
    CEntity* a = Line(1);
    list.UndoRedo();
    list.UndoRedo();
    BeginEdit(list, &snaps);
    EXPECT_EQ(Entities(list), (std::vector<CEntity*>{grid, a}));
    EXPECT_TRUE(snaps.HasEntityPoints(a));
    EXPECT_EQ(list.undoChain, nullptr);
}

// A second FinishAddedRun in the same edit shows one error message and beeps with type 1, and the
// mark stays at the first run's start.
TEST_F(UndoFixture, RunMarkAlreadySetBeepsAndKeepsIt)
{
    BeginEdit(list, &snaps);
    CEntity* a = Line(1);
    FinishAddedRun(list, a);
    CEntity* b = Line(2);
    FinishAddedRun(list, b);
    EXPECT_EQ(list.mark, a);
    EXPECT_EQ(recorder.shown, std::vector<std::string>{"011:入換えエラー！"});
    EXPECT_EQ(recorder.beeps, std::vector<unsigned>{1});
}

TEST_F(UndoFixture, OneUndoTakesADimensionWithAllItsMembers)
{
    BeginEdit(list, &snaps);
    CEntity* before = Line(0);
    // The dimension gets its own step, so the undo below must not take the earlier line.
    BeginEdit(list, &snaps);
    CEntity* dim = Dimension();
    const size_t n = WithMembers(dim);
    ASSERT_GT(n, 1u);
    // A member is the last entity, so the dimension with its members forms the last run.
    ASSERT_EQ(list.last->owner, dim);
    list.UndoRedo();
    EXPECT_EQ(Entities(list), (std::vector<CEntity*>{grid, before}));
    EXPECT_EQ(Chain(list.undoChain).size(), n);
    list.UndoRedo();
    EXPECT_EQ(Entities(list).size(), 2 + n);
}

TEST_F(UndoFixture, UndoTakesExactlyTheLastAddedRun)
{
    // A group header, an unrelated line, then a member added to the group
    // as the last run: one undo takes the member only, and the next edit
    // frees nothing that is still in the list.
    BeginEdit(list, &snaps);
    CEntity* header = Header();
    CEntity* unrelated = Line(1);
    BeginEdit(list, &snaps);
    CEntity* member = Line(2, header);
    FinishAddedRun(list, member);
    list.UndoRedo();
    EXPECT_EQ(Entities(list), (std::vector<CEntity*>{grid, header, unrelated}));
    EXPECT_EQ(Chain(list.undoChain), std::vector<CEntity*>{member});
    // The next edit frees the chain holding member; header and unrelated are still in the list and
    // keep their snap points.
    BeginEdit(list, &snaps);
    EXPECT_EQ(Entities(list), (std::vector<CEntity*>{grid, header, unrelated}));
    EXPECT_TRUE(snaps.HasEntityPoints(unrelated));

    // Without a mark: a member whose owner lies before an unrelated entity
    // goes alone; an owner followed only by its own members goes with them.
    CEntity* late = Line(3, header);
    // No mark has been set since BeginEdit, and unrelated stands between header and late, so the
    // undo takes late alone.
    list.UndoRedo();
    EXPECT_EQ(Chain(list.undoChain), std::vector<CEntity*>{late});
    BeginEdit(list, &snaps);
    // The dimension is followed only by its own members, so the undo takes it together with them
    // and the list is back to three entities.
    CEntity* dim = Dimension();
    list.UndoRedo();
    EXPECT_EQ(Chain(list.undoChain).front(), dim);
    EXPECT_EQ(Entities(list), (std::vector<CEntity*>{grid, header, unrelated}));
}

TEST_F(UndoFixture, DeleteTwoLinesAndUndo)
{
    CEntity* a = Line(1);
    CEntity* b = Line(2);
    CEntity* c = Line(3);
    CEntity* doomed[] = {a, c};
    // No BeginEdit is needed here; DeleteEntities leaves a and c in the chain as a Removed step.
    DeleteEntities(list, &snaps, doomed);
    EXPECT_EQ(list.undoState, UndoState::Removed);
    EXPECT_EQ(Entities(list), (std::vector<CEntity*>{grid, b}));
    EXPECT_EQ(a->state, 0);

    list.UndoRedo();  // back at the end, in their old order
    EXPECT_EQ(Entities(list), (std::vector<CEntity*>{grid, b, a, c}));
    list.UndoRedo();  // removed again
    EXPECT_EQ(Entities(list), (std::vector<CEntity*>{grid, b}));
    list.UndoRedo();
    BeginEdit(list, &snaps);  // nothing is freed: all are in the list
    EXPECT_EQ(Entities(list), (std::vector<CEntity*>{grid, b, a, c}));
}

// The replaced entities are named in reverse list order; the chain still holds them in list order,
// and the mark points at the first copy.
TEST_F(UndoFixture, ReplacingEditThatNamesWhatItReplaced)
{
    CEntity* keep = Line(0);
    CEntity* a = Line(1);
    CEntity* b = Line(2);
    BeginEdit(list, &snaps);
    b->state = EntityState::Deleted;
    a->state = EntityState::Deleted;
    CEntity* copy = Line(11);
    CEntity* const replaced[] = {b, a};
    FinishReplacingEdit(list, &snaps, copy, replaced);
    EXPECT_EQ(list.undoState, UndoState::Replaced);
    EXPECT_EQ(list.mark, copy);
    EXPECT_EQ(Entities(list), (std::vector<CEntity*>{grid, keep, copy}));
    EXPECT_EQ(Chain(list.undoChain), (std::vector<CEntity*>{a, b}));  // in list order
    // The replaced entities keep their snap points, and the first point of each carries the
    // Deleted state.
    for (CEntity* e : {a, b}) {
        ASSERT_FALSE(snaps.EntityPoints(e).empty());
        EXPECT_EQ(snaps.EntityPoints(e).begin()->state, EntityState::Deleted);
    }
    // The undo puts a and b back where the copy was.
    list.UndoRedo();
    EXPECT_EQ(Entities(list), (std::vector<CEntity*>{grid, keep, a, b}));
}

// A walk that finds no entity in Deleted state leaves the state Normal and the chain empty.
TEST_F(UndoFixture, MoveNothingDeletedLeavesStateZero)
{
    Line(1);
    BeginEdit(list, &snaps);
    list.MoveDeletedToUndo();
    EXPECT_EQ(list.undoState, UndoState::Normal);
    EXPECT_EQ(list.undoChain, nullptr);
}

TEST_F(UndoFixture, ReplaceThreeAndUndoRedo)
{
    CEntity* keep = Line(0);
    std::vector<CEntity*> old{Line(1), Line(2), Line(3)};
    BeginEdit(list, &snaps);
    for (CEntity* e : old)
        e->state = EntityState::Deleted;
    std::vector<CEntity*> moved{Line(11), Line(12), Line(13)};
    // Without names, the replaced entities are found by walking the list for the Deleted state.
    FinishReplacingEdit(list, &snaps, moved[0]);
    EXPECT_EQ(list.undoState, UndoState::Replaced);
    EXPECT_EQ(list.mark, moved[0]);
    EXPECT_EQ(Entities(list), (std::vector<CEntity*>{grid, keep, moved[0], moved[1], moved[2]}));
    EXPECT_EQ(Chain(list.undoChain), old);

    list.UndoRedo();  // the replaced ones come back, the copies are detached
    EXPECT_EQ(list.undoState, UndoState::ReplaceUndone);
    EXPECT_EQ(Entities(list), (std::vector<CEntity*>{grid, keep, old[0], old[1], old[2]}));
    // While the replacement is undone, the detached copies are reachable from the mark.
    EXPECT_EQ(Chain(list.mark), moved);

    list.UndoRedo();  // and swapped back
    EXPECT_EQ(list.undoState, UndoState::Replaced);
    EXPECT_EQ(Entities(list), (std::vector<CEntity*>{grid, keep, moved[0], moved[1], moved[2]}));

    // The third UndoRedo leaves the replacement undone again, with the copies detached, before
    // BeginEdit runs.
    list.UndoRedo();
    const auto movedAddr = reinterpret_cast<std::uintptr_t>(moved[1]);
    BeginEdit(list, &snaps);  // frees the detached copies with their points
    EXPECT_EQ(Entities(list), (std::vector<CEntity*>{grid, keep, old[0], old[1], old[2]}));
    EXPECT_FALSE(snaps.HasEntityPoints(reinterpret_cast<CEntity*>(movedAddr)));
    for (CEntity* e : old)
        EXPECT_TRUE(snaps.HasEntityPoints(e));
    // The freed copies took the mark with them, so it is cleared.
    EXPECT_EQ(list.mark, nullptr);
}

TEST_F(UndoFixture, ReplaceOneKeepsOwnerAndGroup)
{
    CEntity* header = Header();
    CEntity* member = Line(1, header);
    BeginEdit(list, &snaps);
    CEntity* replacement = Line(5);
    // The replacement takes the owner and group number of the entity it replaces, so the group
    // stays whole.
    FinishReplaceOne(list, &snaps, member, replacement);
    EXPECT_EQ(replacement->owner, header);
    EXPECT_EQ(replacement->group, header->group);
    EXPECT_EQ(list.undoState, UndoState::Replaced);
    EXPECT_EQ(Entities(list), (std::vector<CEntity*>{grid, header, replacement}));
    list.UndoRedo();
    EXPECT_EQ(Entities(list), (std::vector<CEntity*>{grid, header, member}));
}

TEST_F(UndoFixture, ReplacingUndoErrors)
{
    Line(1);
    // UndoStepWriter forces the state without a step behind it. Replaced with no mark shows
    // message 002 and resets the state to Normal.
    UndoStepWriter::Set(list.undoState, UndoState::Replaced);  // no mark
    list.UndoRedo();
    EXPECT_EQ(recorder.shown, std::vector<std::string>{"002:やり直しエラー！"});
    EXPECT_EQ(list.undoState, UndoState::Normal);

    UndoStepWriter::Set(list.undoState, UndoState::Replaced);
    // The mark is set at the first entity, which has no predecessor; message 003 is shown and the
    // mark is left in place.
    UndoStepWriter::Set(list.mark, grid);  // no predecessor
    list.UndoRedo();
    EXPECT_EQ(recorder.shown.back(), "003:やり直しエラー！");
    EXPECT_EQ(list.undoState, UndoState::Normal);
    EXPECT_EQ(list.mark, grid);
    // BeginEdit clears the stale mark, and the grid and the line remain, two entities.
    BeginEdit(list, &snaps);
    EXPECT_EQ(list.mark, nullptr);
    EXPECT_EQ(Entities(list).size(), 2u);

    // Removed with an empty chain shows message 001.
    UndoStepWriter::Set(list.undoState, UndoState::Removed);  // nothing held
    list.UndoRedo();
    EXPECT_EQ(recorder.shown.back(), "001:やり直しエラー！");
    EXPECT_EQ(list.undoState, UndoState::Normal);
}

TEST_F(UndoFixture, GroupDeleteThenAnotherEditKeepsTheListWhole)
{
    CEntity* a = Line(1);
    CEntity* header = Header();
    CEntity* m1 = Line(2, header);
    CEntity* m2 = Line(3, header);
    CEntity* b = Line(4);
    CEntity* c = Line(5);
    // The header and its members go into the chain in list order; the free lines before and after
    // them stay.
    DeleteOwnerWithMembers(list, &snaps, header);
    EXPECT_EQ(Chain(list.undoChain), (std::vector<CEntity*>{header, m1, m2}));
    EXPECT_EQ(Entities(list), (std::vector<CEntity*>{grid, a, b, c}));

    BeginEdit(list, &snaps);  // frees the group
    CEntity* d = Line(6);
    EXPECT_EQ(Entities(list), (std::vector<CEntity*>{grid, a, b, c, d}));
    // The lines left in the list keep their snap points after the group is freed.
    for (CEntity* e : {a, b, c, d})
        EXPECT_TRUE(snaps.HasEntityPoints(e));
}

TEST_F(UndoFixture, DimensionDeleteThenAnotherEditKeepsTheListWhole)
{
    CEntity* a = Line(1);
    CEntity* dim = Dimension();
    const size_t n = WithMembers(dim);
    CEntity* b = Line(4);
    DeleteOwnerWithMembers(list, &snaps, dim);
    // The dimension and all its members are held; the undo brings back 3 + n entities and the redo
    // removes them again.
    EXPECT_EQ(Chain(list.undoChain).size(), n);
    EXPECT_EQ(Entities(list), (std::vector<CEntity*>{grid, a, b}));
    list.UndoRedo();
    EXPECT_EQ(Entities(list).size(), 3 + n);
    list.UndoRedo();
    EXPECT_EQ(Entities(list), (std::vector<CEntity*>{grid, a, b}));
    BeginEdit(list, &snaps);
    Line(9);
    // After the chain is freed, the list holds the grid, a, b and the new line.
    EXPECT_EQ(Entities(list).size(), 4u);
}

TEST_F(UndoFixture, GroupDeleteGathersScatteredMembersAndWorksOnTheLastEntity)
{
    // A group registered from a selection: members stand before the header,
    // with other entities between them, and the header is last.
    CEntity* m1 = Line(1);
    CEntity* other = Line(2);
    CEntity* m2 = Line(3);
    CEntity* header = Header();
    // Ownership is set by hand, as registering a group from a selection would set it, so the
    // members stand before their header.
    for (CEntity* m : {m1, m2}) {
        m->owner = header;
        m->group = header->group;
    }
    DeleteOwnerWithMembers(list, &snaps, header);
    EXPECT_EQ(Entities(list), (std::vector<CEntity*>{grid, other}));
    // The chain starts with the header and then takes the members in list order, even though they
    // stood before it.
    EXPECT_EQ(Chain(list.undoChain), (std::vector<CEntity*>{header, m1, m2}));
    EXPECT_EQ(list.undoState, UndoState::Removed);

    list.UndoRedo();
    // The undo appends the header and its members after the remaining entity, at the end of the
    // list.
    EXPECT_EQ(Entities(list), (std::vector<CEntity*>{grid, other, header, m1, m2}));
    list.UndoRedo();
    EXPECT_EQ(Entities(list), (std::vector<CEntity*>{grid, other}));
}

TEST_F(UndoFixture, GroupDeleteTakesTheMembersOfADimensionInTheGroup)
{
    CEntity* dim = Dimension();
    const size_t n = WithMembers(dim);
    CEntity* free = Line(7);
    CEntity* header = Header();
    // The dimension belongs to the group while its members still belong to the dimension; the
    // group delete takes both levels.
    dim->owner = header;
    DeleteOwnerWithMembers(list, &snaps, header);
    EXPECT_EQ(Entities(list), (std::vector<CEntity*>{grid, free}));
    EXPECT_EQ(Chain(list.undoChain).size(), 1 + n);  // header, dimension, its members
}

TEST_F(UndoFixture, FreeingAnOwnerClearsTheOwnerOfEntitiesLeftBehind)
{
    CEntity* member = Line(1);
    CEntity* header = Header();
    member->owner = header;
    // The header alone is deleted (as when a group is released).
    CEntity* doomed[] = {header};
    // Only the header is deleted; the member stays in the list.
    DeleteEntities(list, &snaps, doomed);
    EXPECT_EQ(member->owner, header);  // still held by the undo step
    BeginEdit(list, &snaps);
    // Freeing the held header clears the owner of the member left in the list.
    EXPECT_EQ(member->owner, nullptr);
}

TEST_F(UndoFixture, RemovingTheFirstEntityLeavesAConsistentList)
{
    CEntityList plain;
    CEntity* a = AddPoint(plain, 0, 0);
    CEntity* b = AddPoint(plain, 1, 1);
    CEntity* doomed[] = {a};
    // A list without a grid and with no snap point list; undo appends a after b rather than at the
    // front.
    DeleteEntities(plain, nullptr, doomed);
    EXPECT_EQ(Entities(plain), std::vector<CEntity*>{b});
    plain.UndoRedo();
    EXPECT_EQ(Entities(plain), (std::vector<CEntity*>{b, a}));

    // Undo of a run that starts at the first entity empties the list; the
    // run can still be brought back.
    CEntityList run;
    CEntity* p = AddPoint(run, 0, 0);
    CEntity* q = AddPoint(run, 1, 0);
    // The run starts at the first entity, so its undo leaves both ends of the list null while the
    // step can still be redone.
    FinishAddedRun(run, p);
    run.UndoRedo();
    EXPECT_EQ(run.first, nullptr);
    EXPECT_EQ(run.last, nullptr);
    EXPECT_TRUE(CanUndo(run));
    run.UndoRedo();
    EXPECT_EQ(Entities(run), (std::vector<CEntity*>{p, q}));
    run.UndoRedo();
    EXPECT_EQ(run.first, nullptr);
}

TEST_F(UndoFixture, MoveEntityToUndoIsAPureDelete)
{
    CEntity* a = Line(1);
    CEntity* b = Line(2);
    BeginEdit(list, &snaps);
    // A single entity moved to undo forms a plain Removed step; undo appends it at the end.
    MoveEntityToUndo(list, &snaps, a);
    EXPECT_EQ(list.undoState, UndoState::Removed);
    EXPECT_EQ(Entities(list), (std::vector<CEntity*>{grid, b}));
    list.UndoRedo();
    EXPECT_EQ(Entities(list), (std::vector<CEntity*>{grid, b, a}));
}

TEST(UndoNamedDelete, TakesExactlyWhatTheWalkTakes)
{
    // Each case is played on two lists of eight lines alike; one finishes
    // with the walk over the list, the other names what it deleted. Both
    // must leave the same list, chain, undo state and entity states.
    using Lines = std::vector<CEntity*>;
    // One scenario: a label for the trace and a function that prepares a list and returns the
    // entities to name.
    struct Case {
        const char* what;
        // Prepares a list and answers the entities to name.
        Lines (*play)(CEntityList& list, const Lines& l);
    };
    const Case cases[] = {
        {"named out of order, one twice",
         [](CEntityList&, const Lines& l) {
             // The names repeat l[1] and are out of list order; the result must still match the
             // walk.
             for (int i : {5, 1, 3})
                 l[i]->state = EntityState::Deleted;
             return Lines{l[5], l[1], l[3], l[1]};
         }},
        {"nothing named", [](CEntityList&, const Lines&) { return Lines{}; }},
        {"named but not in state -1",
         [](CEntityList&, const Lines& l) {
             // l[0] is named although it was never put in Deleted state.
             l[4]->state = EntityState::Deleted;
             return Lines{l[0], l[4]};
         }},
        {"marked in an earlier edit",
         [](CEntityList& list, const Lines& l) {
             // l[2] is marked in an edit that BeginEdit then closes; only l[6] is deleted in the
             // current one.
             list.MarkDeleted(l[2]);
             BeginEdit(list, nullptr);
             l[6]->state = EntityState::Deleted;
             return Lines{l[6]};
         }},
        {"marked, then set back",
         [](CEntityList& list, const Lines& l) {
             // l[4] is marked and then set back to Normal before the move.
             list.MarkDeleted(l[4]);
             l[4]->state = EntityState::Normal;
             l[0]->state = EntityState::Deleted;
             return Lines{l[0]};
         }},
        {"marked, then freed with an undo step",
         [](CEntityList& list, const Lines& l) {
             // l[7] is marked and moved to undo, and BeginEdit frees it, so it is no longer alive
             // when states are compared.
             list.MarkDeleted(l[7]);
             MoveEntityToUndo(list, nullptr, l[7]);
             BeginEdit(list, nullptr);
             l[2]->state = EntityState::Deleted;
             return Lines{l[2]};
         }},
        {"marked while held by the undo step, back by undo",
         [](CEntityList& list, const Lines& l) {
             // l[3] is marked while it is held by the step, and then the undo puts it back into
             // the list.
             BeginEdit(list, nullptr);
             MoveEntityToUndo(list, nullptr, l[3]);
             list.MarkDeleted(l[3]);
             list.UndoRedo();
             BeginEdit(list, nullptr);
             l[5]->state = EntityState::Deleted;
             return Lines{l[5]};
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CEntityList walked, named;
        Lines lw, ln;
        for (int i = 0; i < 8; ++i) {
            lw.push_back(AddLine(walked, i, 0, i, 1));
            ln.push_back(AddLine(named, i, 0, i, 1));
        }
        // The walked list ignores the returned names; only the named list uses them.
        c.play(walked, lw);
        const Lines names = c.play(named, ln);
        walked.MoveDeletedToUndo();
        named.MoveDeletedToUndo(names);
        // Maps entities to their index in their own list of eight lines, so results from two
        // different lists can be compared. An entity that is not found maps to 8.
        auto places = [](const Lines& of, const Lines& lines) {
            std::vector<std::ptrdiff_t> out;
            for (CEntity* e : of)
                out.push_back(std::find(lines.begin(), lines.end(), e) - lines.begin());
            return out;
        };
        EXPECT_EQ(places(Entities(named), ln), places(Entities(walked), lw));
        EXPECT_EQ(places(Chain(named.undoChain), ln), places(Chain(walked.undoChain), lw));
        // The tails are compared by index, or as empty when null.
        EXPECT_EQ(named.undoTail ? places({named.undoTail}, ln) : std::vector<std::ptrdiff_t>{},
                  walked.undoTail ? places({walked.undoTail}, lw) : std::vector<std::ptrdiff_t>{});
        EXPECT_EQ(named.undoState, walked.undoState);
        // The states of every line still alive (in the list or the chain).
        Lines alive = Entities(walked);
        const Lines held = Chain(walked.undoChain);
        alive.insert(alive.end(), held.begin(), held.end());
        // Only lines still alive in the walked list are compared, since freed ones cannot be read.
        for (std::size_t i = 0; i < lw.size(); ++i)
            if (std::find(alive.begin(), alive.end(), lw[i]) != alive.end()) {
                EXPECT_EQ(ln[i]->state, lw[i]->state) << "line " << i;
            }
    }
}

TEST(UndoDestruction, EveryUndoStateIsFreedExactlyOnce)
{
    // Lists destroyed in each state of each kind of step; the sanitizer build
    // reports any double free or leak.
    for (int kind = 0; kind < 4; ++kind) {
        // From zero to three undos, which covers the step held, undone, redone and undone again.
        for (int undos = 0; undos < 4; ++undos) {
            // Traced as kind * 10 + undos; for example, 21 is the replacing edit after one undo.
            SCOPED_TRACE(kind * 10 + undos);
            CEntityList list;
            CSnapPointList snaps;
            AddGrid(list);
            CEntity* a = AddLine(list, 0, 0, 1, 1);
            CEntity* header = AddGroupHeader(list);
            AddLine(list, 0, 0, 2, 2, header);
            BeginEdit(list, &snaps);
            switch (kind) {
            case 0:
                AddLine(list, 5, 5, 6, 6);
                break;
            case 1: {
                CEntity* doomed[] = {a};
                DeleteEntities(list, &snaps, doomed);
                break;
            }
            case 2:
                a->state = EntityState::Deleted;
                // The new line is passed as the first entity of the replacement, and a is the
                // entity it replaces.
                FinishReplacingEdit(list, &snaps, AddLine(list, 7, 7, 8, 8));
                break;
            case 3:
                DeleteOwnerWithMembers(list, &snaps, header);
                break;
            }
            for (int i = 0; i < undos; ++i)
                list.UndoRedo();
            // The list is walked once before it is destroyed at the end of the iteration.
            Entities(list);
        }
    }
}

namespace {

// Random edits, each followed by up to three undos. After one undo the list
// holds the entities it held before the edit, after two those after it.
class RandomEditor {
public:
    CEntityList list;
    CSnapPointList snaps;
    // The fixed seed makes every run pick the same edits.
    std::mt19937 rng{12345};
    // Each Add and AddHeader passes a fresh nextId, which Ids reads back as the entity's colour to
    // tell entities apart.
    uint32_t nextId = 1;

    // A multiset counts duplicates and ignores order, so reordering the list does not change the
    // result.
    std::multiset<COLORREF> Ids()
    {
        std::multiset<COLORREF> ids;
        for (CEntity* e : Entities(list))
            ids.insert(e->colour);
        return ids;
    }

    // Adds a line at x = nextId, as a child of owner when one is given. The new entity is taken to
    // be list.last, both for its snap points and for the return value.
    CEntity* Add(CEntity* owner = nullptr)
    {
        const int16_t codes[] = {10, 20, 11, 22};
        const double values[] = {double(nextId), 0, double(nextId), 1};
        const int rc = owner ? list.AddChildEntity({EntityType::Line, 0, 1, 0, 4}, codes, nextId, values, {}, {}, owner)
                             : list.AddEntity({EntityType::Line, 0, 1, 0, 4}, codes, nextId, values);
        EXPECT_EQ(rc, 0);
        ++nextId;
        snaps.AddEntityPoints(list.last);
        return list.last;
    }
    CEntity* AddHeader()
    {
        const int16_t codes[] = {10, 20, 10, 20};
        const double values[] = {0, 0, 1, 0};
        EXPECT_EQ(list.AddEntity({EntityType::GroupHeader, 0, 0, 0, 4}, codes, nextId++, values), 0);
        snaps.AddEntityPoints(list.last);
        return list.last;
    }

    // Lines with no owner, in list order.
    std::vector<CEntity*> FreeLines()
    {
        std::vector<CEntity*> out;
        for (CEntity* e = list.first; e; e = e->next)
            if (e->type == EntityType::Line && !e->owner)
                out.push_back(e);
        return out;
    }
    // Group headers that are not themselves owned.
    std::vector<CEntity*> Owners()
    {
        std::vector<CEntity*> out;
        for (CEntity* e = list.first; e; e = e->next)
            if (e->type == EntityType::GroupHeader && !e->owner)
                out.push_back(e);
        return out;
    }
    // A uniform integer from 0 to n - 1; n must be at least 1.
    int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); }

    // Returns false when the edit was not possible (nothing changed).
    bool Edit(int kind)
    {
        switch (kind) {
        case 0:
            BeginEdit(list, &snaps);
            Add();
            return true;
        case 1: {
            BeginEdit(list, &snaps);
            CEntity* firstNew = Add();
            // Pick(3) plus one more iteration gives one to three further lines, so each run has
            // two to four lines.
            for (int i = Pick(3); i >= 0; --i)
                Add();
            FinishAddedRun(list, firstNew);
            return true;
        }
        case 2: {  // a polygon: header and its sides
            BeginEdit(list, &snaps);
            CEntity* h = AddHeader();
            // One to five sides per header.
            for (int i = Pick(4); i >= 0; --i)
                Add(h);
            return true;
        }
        case 3: {  // delete some free lines, or a whole group through its header
            auto lines = FreeLines();
            auto owners = Owners();
            if (lines.empty() && owners.empty())
                return false;
            BeginEdit(list, &snaps);
            // Each free line is deleted with a chance of one half.
            for (CEntity* e : lines)
                if (Pick(2))
                    e->state = EntityState::Deleted;
            if (!owners.empty() && Pick(2)) {
                CEntity* o = owners[static_cast<size_t>(Pick(static_cast<int>(owners.size())))];
                for (CEntity* e = list.first; e; e = e->next)
                    if (e == o || e->owner == o)
                        e->state = EntityState::Deleted;
            }
            bool any = false;
            for (CEntity* e = list.first; e; e = e->next)
                any = any || e->state == EntityState::Deleted;
            // When nothing was chosen, the first free line is deleted, or the first owner when
            // there are no free lines.
            if (!any)
                (lines.empty() ? owners[0] : lines[0])->state = EntityState::Deleted;
            // In the owner case, its members go with it so the group is deleted whole; any still
            // holds the value from before the forced delete.
            if (lines.empty() && !any)
                for (CEntity* e = list.first; e; e = e->next)
                    if (e->owner == owners[0])
                        e->state = EntityState::Deleted;
            list.MoveDeletedToUndo();
            return true;
        }
        case 4: {  // replace some free lines by copies
            auto lines = FreeLines();
            if (lines.empty())
                return false;
            BeginEdit(list, &snaps);
            int n = 0;
            for (CEntity* e : lines)
                if (Pick(2) || (n == 0 && e == lines.back())) {
                    e->state = EntityState::Deleted;
                    ++n;
                }
            CEntity* firstNew = nullptr;
            // One new line is added for each replaced one, and the first of them starts the
            // replacement.
            for (int i = 0; i < n; ++i) {
                CEntity* c = Add();
                if (!firstNew)
                    firstNew = c;
            }
            FinishReplacingEdit(list, &snaps, firstNew);
            return true;
        }
        case 5: {  // group delete
            auto owners = Owners();
            if (owners.empty())
                return false;
            DeleteOwnerWithMembers(list, &snaps, owners[static_cast<size_t>(Pick(static_cast<int>(owners.size())))]);
            return true;
        }
        case 6: {  // register a group from scattered free lines
            auto lines = FreeLines();
            if (lines.size() < 2)
                return false;
            BeginEdit(list, &snaps);
            CEntity* h = AddHeader();
            // Each free line joins the new group with a chance of one half, so the group may end
            // up empty.
            for (CEntity* e : lines)
                if (Pick(2)) {
                    e->owner = h;
                    e->group = h->group;
                }
            return true;
        }
        }
        // Any kind outside 0 to 6 makes no edit.
        return false;
    }
};

} // namespace

TEST(UndoRandom, OneUndoRestoresTheEntitiesBeforeTheEditTwoThoseAfter)
{
    RandomEditor ed;
    AddGrid(ed.list);
    ed.snaps.AddEntityPoints(ed.list.first);
    for (int step = 0; step < 600; ++step) {
        SCOPED_TRACE(step);
        const auto before = ed.Ids();
        // Pick(7) covers all seven edit kinds.
        const int kind = ed.Pick(7);
        if (!ed.Edit(kind))
            continue;
        SCOPED_TRACE(kind);
        const auto after = ed.Ids();
        // From zero to three undos; for example, three give before, after, before.
        const int undos = ed.Pick(4);
        for (int u = 1; u <= undos; ++u) {
            ASSERT_TRUE(CanUndo(ed.list));
            ed.list.UndoRedo();
            ASSERT_EQ(ed.Ids(), u % 2 ? before : after) << "after undo " << u;
        }
        // Every line in the list keeps its snap points.
        for (CEntity* e : Entities(ed.list)) {
            if (e->type == EntityType::Line) {
                ASSERT_TRUE(ed.snaps.HasEntityPoints(e));
            }
        }
        // No entity in the list belongs to an owner outside it.
        std::set<CEntity*> inList;
        for (CEntity* e : Entities(ed.list))
            inList.insert(e);
        // The owner check runs only in the Normal and Redone states.
        if (ed.list.undoState == UndoState::Normal || ed.list.undoState == UndoState::Redone) {
            for (CEntity* e : inList) {
                if (e->owner) {
                    ASSERT_TRUE(inList.count(e->owner));
                }
            }
        }
        // An empty list ends the run.
        if (ed.list.first == nullptr)
            break;
    }
}

// An edit that drops the step and adds nothing (a change of the drawing
// order, a step begun and given up) leaves nothing to undo: no entity the
// user did not just add is taken, however the list now ends. The next add
// is taken back again.
TEST_F(UndoFixture, AStepDroppedWithoutAnAddLeavesNothingToUndo)
{
    struct Before {
        const char* name;
        int undos;  // after the add: 0, undone (1) or redone (2)
        bool run;   // the add made one run (mark set)
    };
    // Five starting points: a plain add, a marked run, and each of these after an undo or a redo.
    const Before befores[] = {{"add", 0, false}, {"run", 0, true}, {"undone add", 1, false},
                              {"redone add", 2, false}, {"redone run", 2, true}};
    for (const Before& b : befores) {
        SCOPED_TRACE(b.name);
        CEntityList l;
        CSnapPointList s;
        CEntity* g = AddGrid(l);
        CEntity* fill = AddLine(l, 0, 0, 1, 1);
        AddLine(l, 0, 1, 1, 2);
        BeginEdit(l, &s);
        CEntity* first = AddLine(l, 1, 0, 2, 1);
        AddLine(l, 2, 0, 3, 1);
        if (b.run)
            FinishAddedRun(l, first);
        // UndoRedo returns true when it changed the list.
        for (int i = 0; i < b.undos; ++i)
            ASSERT_TRUE(l.UndoRedo());

        // The drawing order changes (the first entity last), the step dropped.
        BeginEdit(l, &s);
        // Moves fill behind the last entity; the assertion below confirms it ends up last.
        l.MoveRun({fill}, l.last);
        const std::vector<CEntity*> reordered = Entities(l);
        ASSERT_EQ(reordered.back(), fill);
        EXPECT_FALSE(CanUndo(l));
        // Three calls, none of which changes the order, the state or the chain.
        for (int i = 0; i < 3; ++i) {
            EXPECT_FALSE(l.UndoRedo());
            EXPECT_EQ(Entities(l), reordered);
            EXPECT_EQ(l.undoState, UndoState::Normal);
            EXPECT_EQ(l.undoChain, nullptr);
        }

        // The next add is taken back, and only it.
        BeginEdit(l, &s);
        CEntity* added = AddLine(l, 9, 9, 10, 10);
        ASSERT_TRUE(CanUndo(l));
        // The undo takes only the new line and leaves the reordered list.
        EXPECT_TRUE(l.UndoRedo());
        EXPECT_EQ(Entities(l), reordered);
        EXPECT_EQ(Chain(l.undoChain), std::vector<CEntity*>{added});
        EXPECT_EQ(l.first, g);
    }
}

// A redo with nothing held shows its message and leaves nothing to undo: the
// undo after it takes nothing.
TEST_F(UndoFixture, AFailedRedoLeavesNothingToUndo)
{
    Line(1);
    CEntity* b = Line(2);
    BeginEdit(list, &snaps);
    // The state is forced to Removed with nothing held, so the redo has nothing to bring back.
    UndoStepWriter::Set(list.undoState, UndoState::Removed);  // nothing held
    EXPECT_FALSE(list.UndoRedo());
    ASSERT_EQ(recorder.shown, std::vector<std::string>{"001:やり直しエラー！"});
    EXPECT_FALSE(CanUndo(list));
    // The second call fails without showing another message.
    EXPECT_FALSE(list.UndoRedo());
    EXPECT_EQ(list.last, b);
    EXPECT_EQ(recorder.shown.size(), 1u);
}

// Random edits mixed with changes of the drawing order that drop the step:
// one undo after an edit restores the entities before it, one after a
// change of order changes nothing, order included.
TEST(UndoRandom, AChangeOfOrderIsNeverUndoneAndTheEditBeforeItIsGone)
{
    RandomEditor ed;
    AddGrid(ed.list);
    ed.snaps.AddEntityPoints(ed.list.first);
    for (int step = 0; step < 400; ++step) {
        SCOPED_TRACE(step);
        // One step in three is a change of order rather than an edit.
        if (ed.Pick(3) == 0) {
            std::vector<CEntity*> all;
            // The grid is skipped so that it stays first.
            for (CEntity* e = ed.list.first ? ed.list.first->next : nullptr; e; e = e->next)
                all.push_back(e);
            if (all.size() < 2)
                continue;
            std::vector<CEntity*> run;
            for (CEntity* e : all)
                if (ed.Pick(2))
                    run.push_back(e);
            // The run is never empty; the first candidate is used when the picks chose none.
            if (run.empty())
                run.push_back(all.front());
            BeginEdit(ed.list, &ed.snaps);
            // Behind the grid, or behind the last entity.
            ed.list.MoveRun(run, ed.Pick(2) || ed.list.last == run.back() ? ed.list.first : ed.list.last);
            const std::vector<CEntity*> shown = Entities(ed.list);
            // One to three undos, and every one leaves the shown order unchanged.
            for (int u = ed.Pick(3); u >= 0; --u) {
                ASSERT_FALSE(CanUndo(ed.list));
                ed.list.UndoRedo();
                ASSERT_EQ(Entities(ed.list), shown);
            }
            continue;
        }
        const auto before = ed.Ids();
        if (!ed.Edit(ed.Pick(7)))
            continue;
        const auto after = ed.Ids();
        // One to three undos, checked with the same odd and even rule as the first random test.
        const int undos = 1 + ed.Pick(3);
        for (int u = 1; u <= undos; ++u) {
            ed.list.UndoRedo();
            ASSERT_EQ(ed.Ids(), u % 2 ? before : after) << "after undo " << u;
        }
    }
}

// An edit that changes owners in place (a group registered) keeps those
// changes in its step: an undo puts back the owners and group numbers the
// entities had, a redo what the edit gave them, and the next edit forgets
// them.
TEST_F(UndoFixture, OwnersChangedInPlaceGoBackAndForthWithTheStep)
{
    CEntity* a = Line(1);
    CEntity* b = Line(2);
    CEntity* old = Header();
    a->owner = old;
    a->group = old->group;
    CEntity* c = Line(3);

    BeginEdit(list, &snaps);
    CEntity* header = Header();
    ASSERT_NE(header->group, old->group);
    // a moves from its old group to the new header, and the step keeps the owner and group it had
    // before.
    ChangeOwnerInStep(list, a, header);
    // Changed three times in the one edit: an undo gives back the first.
    ChangeOwnerInStep(list, b, header);
    ChangeOwnerInStep(list, b, old);
    ChangeOwnerInStep(list, b, header);
    // The run starts at the header, so the undo takes the header and reverts every owner change
    // recorded in the step.
    FinishAddedRun(list, header);
    auto owners = [&] {
        std::vector<std::pair<const CEntity*, int>> out;
        for (const CEntity* e : {a, b, c})
            out.push_back({e->owner, e->group});
        return out;
    };
    using Owners = std::vector<std::pair<const CEntity*, int>>;
    // After the edit a and b belong to the new header, and c stays free with group 0.
    const Owners grouped{{header, header->group}, {header, header->group}, {nullptr, 0}};
    // Before the edit only a had an owner; b's first recorded owner, none, is the one an undo
    // gives back.
    const Owners before{{old, old->group}, {nullptr, 0}, {nullptr, 0}};
    EXPECT_EQ(owners(), grouped);

    // Two full rounds check that the owner changes survive repeated undo and redo.
    for (int turn = 0; turn < 2; ++turn) {
        list.UndoRedo();
        EXPECT_EQ(list.undoState, UndoState::Removed);
        EXPECT_EQ(Entities(list), (std::vector<CEntity*>{grid, a, b, old, c}));
        EXPECT_EQ(owners(), before);
        list.UndoRedo();
        EXPECT_EQ(list.undoState, UndoState::Redone);
        EXPECT_EQ(Entities(list), (std::vector<CEntity*>{grid, a, b, old, c, header}));
        EXPECT_EQ(owners(), grouped);
    }
    // The last undo leaves the step removed; BeginEdit then frees the header and forgets the
    // recorded owners, so the original owners remain.
    list.UndoRedo();
    BeginEdit(list, &snaps);
    EXPECT_FALSE(CanUndo(list));
    EXPECT_FALSE(list.UndoRedo());
    EXPECT_EQ(owners(), before);
    EXPECT_EQ(Entities(list), (std::vector<CEntity*>{grid, a, b, old, c}));
    EXPECT_TRUE(recorder.shown.empty());
}
