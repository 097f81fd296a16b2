#pragma once
// Memory for the model's bulk structures (entity records, snap-point runs,
// index nodes) in large blocks aligned to their size, which the system may
// back with large pages: a drawing of a million entities then costs a few
// hundred page faults instead of a hundred thousand, and no allocation
// header per record.
//
// LargeBlocks hands out and takes back whole blocks. SlotPool<Size> cuts
// them into slots of one size, keeps the free slots of each block in a
// list, and gives a block back as soon as none of its slots is in use
// (except the one it fills now), so closing a drawing returns its memory.

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <new>
#include <vector>

namespace LargeBlocks {

// Size and alignment of every block.
inline constexpr std::size_t BlockBytes = std::size_t(2) << 20;

// A zero-filled block of BlockBytes aligned to BlockBytes; null when memory
// runs out. Blocks made ready by Prepare are handed out first.
void* Allocate();
void Free(void* block);

// Most blocks that wait ready at a time.
inline constexpr std::size_t MostReady = 32;

// Has `count` more blocks mapped and their pages cleared by the system on
// a thread of its own, so that the next Allocate calls (on any thread) find
// them ready instead of stopping for page faults. Returns at once. At most
// MostReady wait at a time: the thread waits for them to be taken, and
// gives up when nobody takes one for a while. Does nothing when the process
// may run on one processor only, and the blocks come on demand as before
// when memory or threads run out.
void Prepare(std::size_t count);
// Forgets the blocks still to be prepared, waits for the thread to finish
// the block it is clearing, and unmaps the blocks that wait.
void StopPreparing();
// Blocks waiting ready now, and blocks mapped now (ready ones included),
// for tests and benchmarks.
std::size_t Ready();
std::size_t Mapped();

// Prepares blocks while it lives; its end stops the preparing (StopPreparing).
class Preparation {
public:
    Preparation() = default;
    ~Preparation();
    Preparation(const Preparation&) = delete;
    Preparation& operator=(const Preparation&) = delete;
    void Start(std::size_t count);

private:
    bool started = false;
};

} // namespace LargeBlocks

// Tables of a slot per entity (or per snap point) and the scratch of bulk
// builds: one of some megabytes is mapped on its own and backed by large
// pages where the system offers them, so that filling it costs a page fault
// per 2 MiB rather than per 4 KiB; a smaller one comes from the heap.
namespace LargeTables {

// Tables from this size on are mapped on their own.
inline constexpr std::size_t TablesMappedFrom = 2 * LargeBlocks::BlockBytes;

// Memory for `bytes` (aligned for any type); throws std::bad_alloc.
void* Allocate(std::size_t bytes);
void Free(void* memory, std::size_t bytes) noexcept;

} // namespace LargeTables

// Tables a bulk build makes and frees again: mapped on their own from a few
// pages on, so that freeing one gives its memory back to the system at once
// (the heap would keep it); those of LargeTables' size as LargeTables.
namespace ScratchTables {

void* Allocate(std::size_t bytes);
void Free(void* memory, std::size_t bytes) noexcept;

} // namespace ScratchTables

template <class T>
struct LargeTableAllocator {
    using value_type = T;
    LargeTableAllocator() = default;
    template <class U>
    LargeTableAllocator(const LargeTableAllocator<U>&) noexcept
    {
    }
    T* allocate(std::size_t n)
    {
        static_assert(alignof(T) <= alignof(std::max_align_t));
        if (n > std::size_t(-1) / sizeof(T))
            throw std::bad_array_new_length();
        return static_cast<T*>(LargeTables::Allocate(n * sizeof(T)));
    }
    void deallocate(T* p, std::size_t n) noexcept { LargeTables::Free(p, n * sizeof(T)); }
    friend bool operator==(const LargeTableAllocator&, const LargeTableAllocator&) { return true; }
};

template <class T>
using LargeTable = std::vector<T, LargeTableAllocator<T>>;

// Slots of `SlotBytes` bytes (a multiple of 8) from large blocks. Safe to
// use from several threads.
class SlotPool {
public:
    explicit SlotPool(std::size_t slotBytes);
    ~SlotPool() = default;  // blocks still in use stay: their slots may outlive the pool's owner
    SlotPool(const SlotPool&) = delete;
    SlotPool& operator=(const SlotPool&) = delete;

    // An uninitialised slot, or null when memory runs out.
    void* Take();
    // Gives back a slot Take returned.
    void Give(void* slot);

    // Blocks held now, and slots taken and not given back (for tests and
    // benchmarks).
    std::size_t Blocks() const;
    std::size_t InUse() const;
    // New blocks `count` more slots would take, counting the room left in
    // the block being filled.
    std::size_t BlocksFor(std::size_t count) const;

private:
    struct Block;
    Block* NewBlock();

    const std::size_t slotBytes;
    const std::size_t slotsPerBlock;
    mutable std::mutex lock;
    Block* current = nullptr;  // the block slots are taken from
    Block* partial = nullptr;  // other blocks with free slots (a doubly linked list)
    std::size_t blocks = 0;
    std::size_t inUse = 0;
};
