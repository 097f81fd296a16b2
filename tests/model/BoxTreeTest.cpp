// The box tree under the model's indexes: after any run of inserts, moves
// and removals a query finds exactly the boxes a plain scan finds, and the
// snap points filed in it give the point a walk over them gives.

#include "base/BoxTree.h"
#include "model/SnapPointList.h"
#include "model/SnapPointTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

using Box = BoxTree::Box;

bool Meets(const Box& a, const Box& b)
{
    return a.x0 <= b.x1 && b.x0 <= a.x1 && a.y0 <= b.y1 && b.y0 <= a.y1;
}

template <class Tree>
std::vector<uint32_t> Found(const Tree& tree, const Box& q)
{
    std::vector<uint32_t> out;
    tree.Query(q, [&out](uint32_t id) { out.push_back(id); });
    std::sort(out.begin(), out.end());
    return out;
}

// Answers the boxes of a tree that keeps none, from the map the test keeps.
struct HeldBoxes {
    const std::map<uint32_t, Box>* held;
    Box BoxOfSlot(uint32_t id) const { return held->at(id); }
};

// Runs random inserts, moves and removals of boxes from `randomBox` over
// ids below `ids`, checking queries against a plain scan as it goes. With
// `bulk` the tree starts from boxes for most ids (some given twice) filed
// at once. With `sourced` the tree keeps no boxes and asks the map, which
// takes a moved box before the tree hears of the move, as an entity
// changed in place does.
template <class Make, class Query>
void ExpectScanAnswers(std::mt19937& rng, uint32_t ids, Make&& randomBox, Query&& randomQuery, bool bulk,
                       bool sourced = false)
{
    std::map<uint32_t, Box> held;
    const HeldBoxes source{&held};
    BoxTree kept;
    BoxTreeOf<HeldBoxes> asking(&source);
    auto insert = [&](uint32_t id, const Box& b) { sourced ? asking.Insert(id, b) : kept.Insert(id, b); };
    auto size = [&] { return sourced ? asking.Size() : kept.Size(); };
    auto found = [&](const Box& q) { return sourced ? Found(asking, q) : Found(kept, q); };
    if (bulk) {
        std::vector<std::pair<uint32_t, Box>> items;
        for (uint32_t i = 0; i < ids * 5 / 4; ++i)
            items.emplace_back(static_cast<uint32_t>(rng() % ids), randomBox());
        for (const auto& [id, b] : items)
            held[id] = b;
        sourced ? asking.InsertMany(items) : kept.InsertMany(items);
    }
    for (int step = 0; step < 6000; ++step) {
        if (bulk && step == 0) {
            ASSERT_EQ(size(), held.size());
        }
        const auto id = static_cast<uint32_t>(rng() % ids);
        if (rng() % 3 == 0) {
            sourced ? asking.Remove(id) : kept.Remove(id);
            held.erase(id);
        } else {
            const Box b = randomBox();
            held[id] = b;
            insert(id, b);  // a second insert moves it
        }
        ASSERT_EQ(size(), held.size());
        if (step % 50 != 0)
            continue;
        for (int q = 0; q < 10; ++q) {
            const Box query = randomQuery(q);
            std::vector<uint32_t> expected;
            for (const auto& [i, b] : held)
                if (Meets(b, query))
                    expected.push_back(i);
            ASSERT_EQ(found(query), expected) << "step " << step << " query " << q;
        }
    }
    kept.Clear();
    asking.Clear();
    EXPECT_EQ(size(), 0u);
    EXPECT_TRUE(found({-1e14, -1e14, 1e14, 1e14}).empty());
}

TEST(BoxTree, QueriesMatchAScanThroughRandomEdits)
{
    // Points, short and long boxes, far-off ones that make the root grow in
    // every direction, and many at one place (a node that cannot split).
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> pos(-5000, 5000), unit(0, 1);
    auto randomBox = [&]() -> Box {
        const double x = pos(rng), y = pos(rng);
        switch (rng() % 5) {
        case 0: return {x, y, x, y};
        case 1: return {x, y, x + 20 * unit(rng), y + 20 * unit(rng)};
        case 2: return {x, y, x + 3000 * unit(rng), y + 10};
        case 3: return {x * 1e6, y * 1e6, x * 1e6 + 1, y * 1e6 + 1};
        default: return {7, 7, 7, 7};
        }
    };
    for (bool sourced : {false, true})
        for (bool bulk : {false, true})
            ExpectScanAnswers(rng, 1500, randomBox,
                              [&](int q) { return q == 0 ? Box{7, 7, 7, 7} : randomBox(); }, bulk, sourced);
}

TEST(BoxTree, QueriesMatchAScanAmongLongThinBoxes)
{
    // A grid of lines across everything over short boxes: the long ones
    // stay near the root, kept by where they stand across their length.
    // Several share one row or column, some are thick or slanted (a wide
    // box), and queries are small, thin or long themselves.
    std::mt19937 rng(23);
    std::uniform_real_distribution<double> pos(0, 8000), unit(0, 1);
    auto row = [&] { return std::floor(pos(rng) / 400) * 400; };
    auto randomBox = [&]() -> Box {
        const double x = pos(rng), y = pos(rng);
        switch (rng() % 7) {
        case 0: { const double r = row(); return {0, r, 8000, r}; }
        case 1: { const double c = row(); return {c, 0, c, 8000}; }
        case 2: { const double r = row(); return {100 * unit(rng), r - 1, 8000 - 100 * unit(rng), r + 1}; }
        case 3: return {0, y, 8000, y + 300 * unit(rng)};
        case 4: return {x / 4, y / 4, x, y};
        default: return {x, y, x + 30 * unit(rng), y + 30 * unit(rng)};
        }
    };
    auto randomQuery = [&](int q) -> Box {
        const double x = pos(rng), y = pos(rng);
        switch (q % 4) {
        case 0: return {x, y, x + 200 * unit(rng), y + 200 * unit(rng)};
        case 1: { const double r = row(); return {x, r, x, r}; }
        case 2: return {0, y, 8000, y};
        default: return {x, 0, x + 1, 8000};
        }
    };
    for (bool sourced : {false, true})
        for (bool bulk : {false, true})
            ExpectScanAnswers(rng, 800, randomBox, randomQuery, bulk, sourced);
}

TEST(BoxTree, QueriesMatchAScanAsManyLongBoxesLeaveAndComeBack)
{
    // Thousands of lines standing or lying across the whole field (far more
    // than one run of a sorted list), hundreds of them on one column or row
    // (copies of a line), some slanted, over short boxes that make the nodes
    // split: most long ones are taken out at once in one order and filed
    // again in another, as a delete of many, its undo and its redo do. With
    // `sourced`, some are moved in the map before the tree hears of it.
    enum class Order { Ascending, Descending, Shuffled, Interleaved };
    constexpr uint32_t Short = 1200, Long = 4000;
    std::mt19937 rng(31);
    std::uniform_real_distribution<double> pos(0, 8000), unit(0, 1);
    auto longBox = [&](uint32_t id) -> Box {
        const double at = id % 10 == 0 ? 4000 : std::floor(pos(rng) / 8) * 8;
        const double lean = id % 7 == 0 ? 60 * unit(rng) : 0;
        return id % 2 ? Box{at, 0, at + lean, 8000} : Box{0, at, 8000, at + lean};
    };
    auto query = [&](int q) -> Box {
        const double x = pos(rng), y = pos(rng);
        switch (q % 5) {
        case 0: return {x, y, x + 100 * unit(rng), y + 100 * unit(rng)};
        case 1: return {4000, y, 4000, y};
        case 2: return {0, y, 8000, y + 1};
        case 3: return {x, 0, x, 8000};
        default: return {-1, -1, 8001, 8001};
        }
    };
    for (bool sourced : {false, true})
        for (bool bulk : {false, true})
            for (Order order : {Order::Ascending, Order::Descending, Order::Shuffled, Order::Interleaved}) {
                const std::string what = std::string(sourced ? "sourced" : "kept") + (bulk ? " bulk" : " one by one") +
                                         " order " + std::to_string(static_cast<int>(order));
                std::map<uint32_t, Box> held;
                const HeldBoxes source{&held};
                BoxTree kept;
                BoxTreeOf<HeldBoxes> asking(&source);
                auto insert = [&](uint32_t id, const Box& b) {
                    held[id] = b;
                    sourced ? asking.Insert(id, b) : kept.Insert(id, b);
                };
                auto remove = [&](uint32_t id) {
                    sourced ? asking.Remove(id) : kept.Remove(id);
                    held.erase(id);
                };
                auto expectScan = [&](const char* stage) {
                    ASSERT_EQ(sourced ? asking.Size() : kept.Size(), held.size()) << what << ", " << stage;
                    for (int q = 0; q < 40; ++q) {
                        const Box b = query(q);
                        std::vector<uint32_t> expected;
                        for (const auto& [i, hb] : held)
                            if (Meets(hb, b))
                                expected.push_back(i);
                        ASSERT_EQ(sourced ? Found(asking, b) : Found(kept, b), expected)
                            << what << ", " << stage << ", query " << q;
                    }
                };

                std::vector<std::pair<uint32_t, Box>> items;
                for (uint32_t id = 0; id < Short + Long; ++id) {
                    const double x = pos(rng), y = pos(rng);
                    items.emplace_back(id, id < Short ? Box{x, y, x + 20 * unit(rng), y + 20 * unit(rng)} : longBox(id));
                }
                if (bulk) {
                    for (const auto& [id, b] : items)
                        held[id] = b;
                    sourced ? asking.InsertMany(items) : kept.InsertMany(items);
                } else {
                    for (const auto& [id, b] : items)
                        insert(id, b);
                }
                ASSERT_NO_FATAL_FAILURE(expectScan("filed"));

                // Nine in ten long ones, in the order under test.
                std::vector<uint32_t> leaving;
                for (uint32_t id = Short; id < Short + Long; ++id)
                    if (id % 10 != 3)
                        leaving.push_back(id);
                auto key = [&held](uint32_t id) { return held.at(id).x0 + held.at(id).y0; };
                switch (order) {
                case Order::Ascending:
                    std::stable_sort(leaving.begin(), leaving.end(),
                                     [&](uint32_t a, uint32_t b) { return key(a) < key(b); });
                    break;
                case Order::Descending:
                    std::stable_sort(leaving.begin(), leaving.end(),
                                     [&](uint32_t a, uint32_t b) { return key(a) > key(b); });
                    break;
                case Order::Shuffled: std::shuffle(leaving.begin(), leaving.end(), rng); break;
                case Order::Interleaved:
                    std::stable_partition(leaving.begin(), leaving.end(), [](uint32_t id) { return id % 2 == 0; });
                    break;
                }
                for (int round = 0; round < 2; ++round) {
                    std::map<uint32_t, Box> gone;
                    for (std::size_t i = 0; i < leaving.size(); ++i) {
                        const uint32_t id = leaving[i];
                        if (sourced && i % 13 == 0) {
                            // Moved where the tree cannot find it by its box.
                            Box& b = held.at(id);
                            b.x0 += 3, b.x1 += 3, b.y0 += 5, b.y1 += 5;
                        }
                        gone[id] = held.at(id);
                        remove(id);
                        if (i == leaving.size() / 2) {
                            ASSERT_NO_FATAL_FAILURE(expectScan("half taken out"));
                        }
                    }
                    ASSERT_NO_FATAL_FAILURE(expectScan("taken out"));
                    // Back in the other direction, as an undo links them again.
                    for (auto it = leaving.rbegin(); it != leaving.rend(); ++it)
                        insert(*it, gone.at(*it));
                    ASSERT_NO_FATAL_FAILURE(expectScan("filed again"));
                }
                for (uint32_t id = 0; id < Short + Long; ++id)
                    remove(id);
                ASSERT_NO_FATAL_FAILURE(expectScan("emptied"));
            }
}

TEST(BoxTree, FitsOnlyFiniteOrderedBoxesWithinReach)
{
    struct Case {
        Box box;
        bool fits;
    };
    const Case cases[] = {
        {{0, 0, 1, 1}, true},
        {{-9e14, -9e14, 9e14, 9e14}, true},
        {{0, 0, 1e15, 1}, false},
        {{0, 0, INFINITY, 1}, false},
        {{0, NAN, 1, 1}, false},
        {{1, 0, 0, 1}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BoxTree::Fits(c.box), c.fits) << c.box.x0 << " " << c.box.y0 << " " << c.box.x1 << " " << c.box.y1;
}

// The point a walk over `held` (in order) settles on, as Nearest promises.
const SnapPoint* Walk(const std::vector<SnapPoint*>& held, double x, double y, double maxDist, bool oddOnly,
                      double& dist)
{
    const SnapPoint* best = nullptr;
    for (const SnapPoint* p : held) {
        if (oddOnly && p->order % 2 == 0)
            continue;
        const double d = std::sqrt((y - p->y) * (y - p->y) + (x - p->x) * (x - p->x));
        if (d < maxDist && (!best || d < dist || (d == dist && p->order < best->order))) {
            best = p;
            dist = d;
        }
    }
    return best;
}

TEST(SnapPointTree, NearestMatchesAWalkThroughRandomEdits)
{
    // Points on the edges of nodes and of the root as it grows (multiples of
    // 1024), many on one spot, far-off ones in every direction, and points
    // the tree cannot file (not finite, too far out). A point that stays in
    // the tree after its removal, or one lost from it, shows as a different
    // answer.
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> pos(-3000, 3000), unit(0, 1);
    std::deque<SnapPoint> store;
    auto make = [&]() -> SnapPoint* {
        SnapPoint p;
        switch (rng() % 8) {
        case 0: p.x = 1024.0 * double(int(rng() % 7) - 3); p.y = 1024.0 * double(int(rng() % 7) - 3); break;
        case 1: p.x = 1024.0 * double(int(rng() % 5)); p.y = pos(rng); break;
        case 2: p.x = 40; p.y = 40; break;
        case 3: p.x = pos(rng) * 1e7; p.y = pos(rng) * 1e7; break;
        case 4: p.x = rng() % 2 ? NAN : 2e15; p.y = 0; break;
        default: p.x = pos(rng); p.y = pos(rng); break;
        }
        p.order = store.size() + 1;
        store.push_back(p);
        return &store.back();
    };
    auto filter = [](const SnapPoint& p, const void*) { return p.order % 2 == 1; };
    for (bool bulk : {false, true}) {
        SnapPointTree tree;
        std::vector<SnapPoint*> held;
        if (bulk) {
            for (int i = 0; i < 1500; ++i)
                held.push_back(make());
            LargeTable<SnapPoint*> batch(held.begin(), held.end());
            tree.InsertMany(batch);
        }
        for (int step = 0; step < 5000; ++step) {
            if (!held.empty() && rng() % 3 == 0) {
                const std::size_t i = rng() % held.size();
                tree.Remove(held[i]);
                held.erase(held.begin() + static_cast<std::ptrdiff_t>(i));
            } else {
                held.push_back(make());
                tree.Insert(held.back());
            }
            ASSERT_EQ(tree.Size(), held.size());
            if (step % 25 != 0)
                continue;
            for (int q = 0; q < 8; ++q) {
                const double x = q == 0 ? 1024.0 : q == 1 ? 40.0 : pos(rng);
                const double y = q == 0 ? 0.0 : q == 1 ? 40.0 : pos(rng);
                const double maxDist = q == 2 ? INFINITY : 5000 * unit(rng);
                const bool oddOnly = q % 2 == 1;
                double want = 0, got = 0;
                const SnapPoint* expected = Walk(held, x, y, maxDist, oddOnly, want);
                const SnapPoint* found =
                    tree.Nearest(x, y, maxDist, oddOnly ? +filter : nullptr, nullptr, &got);
                ASSERT_EQ(found, expected) << "step " << step << " query " << q;
                if (expected) {
                    ASSERT_EQ(got, want);
                }
            }
        }
        // Emptied point by point, then nothing is found.
        for (SnapPoint* p : held)
            tree.Remove(p);
        EXPECT_EQ(tree.Size(), 0u);
        double d = 0;
        EXPECT_EQ(tree.Nearest(0, 0, INFINITY, nullptr, nullptr, &d), nullptr);
    }
}

TEST(SnapPointTree, ABulkBuildFilesPointsWhereTheirDescentLooks)
{
    // A bulk build sorts the points by the quadrants of their descent,
    // worked out from their coordinates; a removal then descends to the
    // point by comparing with the node edges. Points on the edges of nodes
    // at every depth and a rounding step either side of them, and a spot
    // denser than the sort's levels, must each be where a descent looks.
    // With a root corner below zero, subtracting it rounds.
    for (const double corner : {0.0, -1000.0}) {
        std::deque<SnapPoint> store;
        auto add = [&store](double x, double y) {
            SnapPoint p;
            p.x = x;
            p.y = y;
            p.order = store.size() + 1;
            store.push_back(p);
        };
        if (corner != 0.0)
            add(corner, corner);
        const double side = 131072.0;  // the root of points up to 84100
        for (int depth = 1; depth <= 24; ++depth)
            for (int k = 1; k < 8; k += 3) {
                const double edge = std::ldexp(side, -depth) * k + 1000.0;
                for (double x : {edge, std::nextafter(edge, 0.0), std::nextafter(edge, 1e300)}) {
                    add(x, 84100.0 - x);
                    add(x, edge);
                }
            }
        for (int i = 0; i < 300; ++i)
            add(5000.5 + 1e-4 * (i % 17), 7000.25 + 1e-4 * (i / 17));
        add(84100.0, 59400.0);

        SnapPointTree tree;
        LargeTable<SnapPoint*> batch;
        for (SnapPoint& p : store)
            batch.push_back(&p);
        tree.InsertMany(batch);
        ASSERT_EQ(tree.Size(), store.size());
        std::size_t left = store.size();
        for (SnapPoint& p : store) {
            double d = 1;
            ASSERT_EQ(tree.Nearest(p.x, p.y, 1e-300, nullptr, nullptr, &d)->order, p.order) << p.x << " " << p.y;
            tree.Remove(&p);
            ASSERT_EQ(tree.Size(), --left) << "not found where filed: " << p.x << " " << p.y;
        }
    }
}

TEST(SnapPointTree, APointOnTheRootsEdgeLeavesAfterTheRootGrew)
{
    // The first root spans [0, 1024]; a point on its high edge must still
    // be found and taken out once far points have grown the root past it.
    struct Case {
        double x, y, farX, farY;
    };
    const Case cases[] = {{1024, 0, 3000, 0}, {0, 1024, 0, 3000}, {1024, 1024, 3000, 3000}, {1024, 0, -3000, 0}};
    for (const Case& c : cases) {
        SnapPoint first, edge, far;
        first.order = 1;
        edge.x = c.x;
        edge.y = c.y;
        edge.order = 2;
        far.x = c.farX;
        far.y = c.farY;
        far.order = 3;
        SnapPointTree tree;
        tree.Insert(&first);
        tree.Insert(&edge);
        tree.Insert(&far);
        double d = 0;
        EXPECT_EQ(tree.Nearest(c.x, c.y, 10, nullptr, nullptr, &d), &edge);
        tree.Remove(&edge);
        EXPECT_EQ(tree.Size(), 2u);
        EXPECT_EQ(tree.Nearest(c.x, c.y, 10, nullptr, nullptr, &d), nullptr) << c.x << " " << c.y;
    }
}

} // namespace
