// The snap points of a followed list come and go with its journal: nobody
// registers an entity by hand.
#include "SnapPointTestSupport.h"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

using namespace snaptest;

namespace {

using Shape = std::tuple<int, int, double, double>;  // kind, state, x, y

std::vector<Shape> Shapes(const CSnapPointList& snaps)
{
    std::vector<Shape> out;
    for (const Node& n : Nodes(snaps))
        out.emplace_back(n.kind, n.state, n.x, n.y);
    return out;
}

struct Drawn {
    int16_t type;
    std::vector<double> values;
    int16_t subtype = 0;
};

const std::vector<Drawn>& Drawing()
{
    static const std::vector<Drawn> drawing = {
        {20, {0, 0, 10, 10}},     {20, {0, 10, 10, 0}},       {10, {5, 5}},
        {30, {5, 5, 3}},          {31, {0, 0, 4, 10, 200}, 1}, {20, {-5, 2, 15, 2}},
        {32, {1, 1, 4, 2, 30}},   {20, {5, -5, 5, 15}},        {21, {0, 3, 1, 3}},
        {24, {0, 0, 3, 4, 6, 0, 9, 4}},
    };
    return drawing;
}

CEntity* AddDrawn(CEntityList& list, const Drawn& d)
{
    std::vector<int16_t> codes(d.values.size());
    for (std::size_t i = 0; i < codes.size(); ++i)
        codes[i] = static_cast<int16_t>(i % 2 ? 20 : 10);
    EntityHeader h;
    h.type = d.type;
    h.subtype = d.subtype;
    h.count = static_cast<int16_t>(d.values.size());
    return list.AddEntity(h, codes.data(), 0, d.values.data()) == 0 ? list.last : nullptr;
}

// Registering through the journal gives the chain, crossings and their
// order included, that registering every entity by hand after its add gave.
TEST(SnapPointJournal, AFollowedListRegistersWhatIsLinkedAsByHand)
{
    CEntityList followed, byHand;
    CSnapPointList journal, manual;
    journal.Follow(followed);
    for (const Drawn& d : Drawing()) {
        ASSERT_NE(AddDrawn(followed, d), nullptr);
        manual.AddEntityPoints(AddDrawn(byHand, d));
    }
    EXPECT_GT(journal.Size(), 0u);
    EXPECT_EQ(journal.Size(), manual.Size());
    EXPECT_EQ(Shapes(journal), Shapes(manual));
    for (const auto& [x, y] : {std::pair{5.0, 5.2}, {0.1, 9.8}, {4.9, 2.1}, {9.0, 0.5}}) {
        const SnapPoint* a = journal.FindNearest(x, y, 100);
        const SnapPoint* b = manual.FindNearest(x, y, 100);
        ASSERT_TRUE(a && b);
        EXPECT_EQ(std::tuple(a->kind, a->x, a->y), std::tuple(b->kind, b->x, b->y)) << x << "," << y;
    }
}

// A change in place registers afresh, a second registration replaces the
// first, a delete and its undo keep the points aside and bring them back,
// and a freed entity leaves with its points, all without a hand on the
// snap points.
TEST(SnapPointJournal, ChangesDeletesUndoAndFreesFollowTheJournal)
{
    CEntityList list;
    CSnapPointList snaps;
    snaps.Follow(list);
    CEntity* line = Add(list, 20, {0, 0, 10, 0});
    CEntity* point = Add(list, 10, {3, 4});
    ASSERT_EQ(snaps.EntityPoints(line).size(), 3u);
    ASSERT_EQ(snaps.EntityPoints(point).size(), 1u);
    const std::size_t all = snaps.Size();

    list.ChangeEntity(point, [](CEntity& e) { e.values[0] = 7; });
    ASSERT_EQ(snaps.EntityPoints(point).size(), 1u);
    EXPECT_EQ(snaps.EntityPoints(point).begin()->x, 7.0);
    snaps.AddEntityPoints(line);
    EXPECT_EQ(snaps.EntityPoints(line).size(), 3u);
    EXPECT_EQ(snaps.Size(), all);

    CEntity* across = Add(list, 20, {5, -5, 5, 5});
    EXPECT_EQ(NodesOf(snaps, across, SnapKind::Intersection).size(), 1u);

    across->state = EntityState::Deleted;
    list.MoveDeletedToUndo();
    list.UndoRedo();  // back in the list
    EXPECT_EQ(snaps.EntityPoints(across).size(), 3u);
    EXPECT_EQ(snaps.Size(), all + 3);

    list.UndoRedo();  // out again
    list.DiscardUndo(nullptr);  // freed: the journal takes its points off
    EXPECT_FALSE(snaps.HasEntityPoints(across));
    EXPECT_EQ(snaps.Size(), all);
}

} // namespace
