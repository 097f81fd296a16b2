#include "base/LargeBlocks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <set>
#include <thread>
#include <vector>

#include <sched.h>

namespace {

constexpr std::size_t Slot = 136;
constexpr std::size_t PerBlock = (LargeBlocks::BlockBytes - 64) / Slot;

TEST(LargeBlocks, BlocksAreAlignedToTheirSizeAndZeroed)
{
    void* block = LargeBlocks::Allocate();
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % LargeBlocks::BlockBytes, 0u);
    const auto* bytes = static_cast<const unsigned char*>(block);
    EXPECT_TRUE(std::all_of(bytes, bytes + LargeBlocks::BlockBytes, [](unsigned char b) { return b == 0; }));
    LargeBlocks::Free(block);
}

// Slots are distinct and writable across blocks; a block whose slots all
// come back is given back (all but the one being filled), and freed slots
// are taken again before a new block is mapped.
TEST(LargeBlocks, SlotPoolReusesSlotsAndGivesEmptyBlocksBack)
{
    SlotPool pool(Slot);
    std::vector<void*> slots;
    for (std::size_t i = 0; i < 2 * PerBlock + 10; ++i) {
        void* s = pool.Take();
        ASSERT_NE(s, nullptr);
        ASSERT_EQ(reinterpret_cast<std::uintptr_t>(s) % 8, 0u);
        std::memset(s, 0xAB, Slot);
        slots.push_back(s);
    }
    EXPECT_EQ(std::set<void*>(slots.begin(), slots.end()).size(), slots.size());
    EXPECT_EQ(pool.Blocks(), 3u);
    EXPECT_EQ(pool.InUse(), slots.size());

    // Half the first block back: the next slots come from there once the
    // block being filled is full, and no block is added.
    for (std::size_t i = 0; i < PerBlock; i += 2) pool.Give(slots[i]);
    std::vector<void*> again;
    const std::size_t room = 3 * PerBlock - (2 * PerBlock + 10);
    for (std::size_t i = 0; i < room + PerBlock / 2; ++i) again.push_back(pool.Take());
    EXPECT_EQ(pool.Blocks(), 3u);
    EXPECT_EQ(pool.InUse(), slots.size() - (PerBlock + 1) / 2 + again.size());
    for (std::size_t i = room; i < again.size(); ++i) {
        const auto at = reinterpret_cast<std::uintptr_t>(again[i]);
        const auto first = reinterpret_cast<std::uintptr_t>(slots[1]) & ~(std::uintptr_t(LargeBlocks::BlockBytes) - 1);
        EXPECT_EQ(at & ~(std::uintptr_t(LargeBlocks::BlockBytes) - 1), first) << i;
    }

    for (std::size_t i = 1; i < PerBlock; i += 2) pool.Give(slots[i]);
    for (std::size_t i = PerBlock; i < slots.size(); ++i) pool.Give(slots[i]);
    for (void* s : again) pool.Give(s);
    EXPECT_EQ(pool.Blocks(), 1u);
    EXPECT_EQ(pool.InUse(), 0u);
    pool.Give(nullptr);
    EXPECT_EQ(pool.Blocks(), 1u);
    EXPECT_EQ(pool.InUse(), 0u);
}

TEST(LargeBlocks, SlotPoolServesSeveralThreadsAtOnce)
{
    SlotPool pool(Slot);
    constexpr int Threads = 4;
    constexpr std::size_t Each = PerBlock;
    std::vector<std::vector<void*>> held(Threads);
    std::vector<int> wrong(Threads, 0);
    std::vector<std::thread> workers;
    for (int t = 0; t < Threads; ++t) {
        workers.emplace_back([&, t] {
            for (std::size_t round = 0; round < 3; ++round) {
                for (std::size_t i = 0; i < Each; ++i) {
                    auto* s = static_cast<unsigned char*>(pool.Take());
                    std::memset(s, t + 1, Slot);
                    held[t].push_back(s);
                }
                for (void* s : held[t]) {
                    const auto* b = static_cast<const unsigned char*>(s);
                    wrong[t] += std::any_of(b, b + Slot, [t](unsigned char c) { return c != t + 1; });
                }
                for (std::size_t i = 0; i < held[t].size(); i += 2) pool.Give(held[t][i]);
                std::vector<void*> kept;
                for (std::size_t i = 1; i < held[t].size(); i += 2) kept.push_back(held[t][i]);
                held[t] = kept;
            }
        });
    }
    for (std::thread& w : workers) w.join();
    std::set<void*> all;
    for (int t = 0; t < Threads; ++t) {
        EXPECT_EQ(wrong[t], 0) << t;
        all.insert(held[t].begin(), held[t].end());
    }
    std::size_t live = 0;
    for (const auto& h : held) live += h.size();
    EXPECT_EQ(all.size(), live);
    for (const auto& h : held)
        for (void* s : h) pool.Give(s);
    EXPECT_LE(pool.Blocks(), 1u);
}

bool SecondProcessor()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    return ::sched_getaffinity(0, sizeof(set), &set) == 0 && CPU_COUNT(&set) >= 2;
}

// Whether `count` blocks are ready before a generous deadline.
bool BecomeReady(std::size_t count)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (LargeBlocks::Ready() < count) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

std::uintptr_t BlockOf(const void* p)
{
    return reinterpret_cast<std::uintptr_t>(p) & ~(std::uintptr_t(LargeBlocks::BlockBytes) - 1);
}

// More blocks are asked for than may wait: only MostReady wait, they are
// handed out first (to a slot pool as to anyone), each aligned and cleared,
// and those left when the preparing ends are unmapped.
TEST(LargeBlocks, PreparedBlocksAreHandedOutZeroedAndNoneOutlastThePreparing)
{
    if (!SecondProcessor())
        GTEST_SKIP() << "blocks are prepared only with a second processor";
    const std::size_t before = LargeBlocks::Mapped();
    SlotPool pool(Slot);
    std::vector<void*> slots;
    {
        LargeBlocks::Preparation preparing;
        preparing.Start(LargeBlocks::MostReady + 40);
        ASSERT_TRUE(BecomeReady(LargeBlocks::MostReady));
        EXPECT_EQ(LargeBlocks::Ready(), LargeBlocks::MostReady);
        // One more may be being cleared.
        EXPECT_LE(LargeBlocks::Mapped() - before, LargeBlocks::MostReady + 1);

        void* block = LargeBlocks::Allocate();
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % LargeBlocks::BlockBytes, 0u);
        const auto* bytes = static_cast<const unsigned char*>(block);
        EXPECT_TRUE(std::all_of(bytes, bytes + LargeBlocks::BlockBytes, [](unsigned char b) { return b == 0; }));
        std::memset(block, 0xEE, LargeBlocks::BlockBytes);
        LargeBlocks::Free(block);

        int dirty = 0;
        for (std::size_t i = 0; i < 3 * PerBlock; ++i) {
            auto* s = static_cast<unsigned char*>(pool.Take());
            ASSERT_NE(s, nullptr);
            dirty += std::any_of(s, s + Slot, [](unsigned char b) { return b != 0; });
            std::memset(s, 0xCD, Slot);
            slots.push_back(s);
        }
        EXPECT_EQ(dirty, 0);
        std::set<std::uintptr_t> blocks;
        for (void* s : slots) blocks.insert(BlockOf(s));
        EXPECT_EQ(blocks.size(), 3u);
        EXPECT_EQ(pool.Blocks(), 3u);
    }
    EXPECT_EQ(LargeBlocks::Ready(), 0u);
    EXPECT_EQ(LargeBlocks::Mapped(), before + 3);

    // The pool gives its empty blocks back as before (all but the one it fills).
    for (void* s : slots) pool.Give(s);
    EXPECT_EQ(pool.Blocks(), 1u);
    EXPECT_EQ(LargeBlocks::Mapped(), before + 1);
}

// Blocks asked for and never taken, and a stop with nothing asked for,
// leave nothing mapped; asking again after a stop prepares again.
TEST(LargeBlocks, StoppingUnmapsTheBlocksNobodyTook)
{
    if (!SecondProcessor())
        GTEST_SKIP() << "blocks are prepared only with a second processor";
    const std::size_t before = LargeBlocks::Mapped();
    LargeBlocks::StopPreparing();
    EXPECT_EQ(LargeBlocks::Mapped(), before);
    for (std::size_t asked : {std::size_t(1), std::size_t(5), std::size_t(1000)}) {
        LargeBlocks::Prepare(asked);
        ASSERT_TRUE(BecomeReady(std::min(asked, LargeBlocks::MostReady))) << asked;
        LargeBlocks::StopPreparing();
        EXPECT_EQ(LargeBlocks::Ready(), 0u) << asked;
        EXPECT_EQ(LargeBlocks::Mapped(), before) << asked;
    }
}

// A table grows from the heap into mappings of its own and back, keeping
// what it holds; the large ones start on a block boundary, where the system
// can back them with large pages.
TEST(LargeBlocks, LargeTablesKeepTheirContentsAsTheyGrowAndShrink)
{
    LargeTable<uint64_t> table;
    constexpr std::size_t Count = 3 * LargeBlocks::BlockBytes / sizeof(uint64_t);
    for (std::size_t i = 0; i < Count; ++i)
        table.push_back(i * 7919);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(table.data()) % LargeBlocks::BlockBytes, 0u);
    bool kept = true;
    for (std::size_t i = 0; i < Count; ++i)
        kept = kept && table[i] == i * 7919;
    EXPECT_TRUE(kept);
    table.resize(100);
    table.shrink_to_fit();
    EXPECT_EQ(table.back(), 99u * 7919);
    LargeTable<uint64_t> moved = std::move(table);
    moved.resize(Count, 5);
    EXPECT_EQ(moved[99], 99u * 7919);
    EXPECT_EQ(moved[Count - 1], 5u);
}

} // namespace
