#include "base/LargeBlocks.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

#include <pthread.h>
#include <sched.h>
#include <sys/mman.h>

namespace LargeBlocks {

namespace {

#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23  // Linux 5.14
#endif

constexpr std::size_t PageBytes = 4096;

// Blocks mapped now, ready ones included.
std::atomic<std::size_t> mapped{0};

// Maps `bytes` (a multiple of BlockBytes) aligned to BlockBytes, asking for
// large pages; null when memory runs out.
void* MapAligned(std::size_t bytes)
{
    const std::size_t span = bytes + BlockBytes;
    void* start = ::mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (start == MAP_FAILED)
        return nullptr;
    const auto at = reinterpret_cast<std::uintptr_t>(start);
    const std::uintptr_t aligned = (at + BlockBytes - 1) & ~(std::uintptr_t(BlockBytes) - 1);
    if (aligned > at)
        ::munmap(start, aligned - at);
    const std::uintptr_t end = at + span;
    if (end > aligned + bytes)
        ::munmap(reinterpret_cast<void*>(aligned + bytes), end - (aligned + bytes));
    void* memory = reinterpret_cast<void*>(aligned);
#ifdef MADV_HUGEPAGE
    ::madvise(memory, bytes, MADV_HUGEPAGE);
#endif
    return memory;
}

// A block for the pools, counted as mapped.
void* Map()
{
    void* block = MapAligned(BlockBytes);
    if (block)
        mapped.fetch_add(1, std::memory_order_relaxed);
    return block;
}

void Unmap(void* block)
{
    ::munmap(block, BlockBytes);
    mapped.fetch_sub(1, std::memory_order_relaxed);
}

// Has the system give the block its pages now (cleared, as a fresh mapping
// is). False when memory runs out.
bool Populate(void* block)
{
    static std::atomic<bool> populateWorks{true};
    if (populateWorks.load(std::memory_order_relaxed)) {
        if (::madvise(block, BlockBytes, MADV_POPULATE_WRITE) == 0)
            return true;
        if (errno != EINVAL)  // ENOMEM, EFAULT, EHWPOISON: no memory to be had
            return false;
        populateWorks.store(false, std::memory_order_relaxed);  // a kernel older than 5.14
    }
    // A write of zero to each page faults it in and leaves it cleared.
    auto* bytes = static_cast<volatile unsigned char*>(block);
    for (std::size_t i = 0; i < BlockBytes; i += PageBytes)
        bytes[i] = 0;
    return true;
}

// How long the preparing thread waits for a ready block to be taken before
// it gives up.
constexpr auto IdleLimit = std::chrono::seconds(2);

struct Readiness {
    std::mutex lock;
    std::condition_variable changed;
    std::vector<void*> ready;  // room for MostReady, so that adding never throws
    std::size_t owed = 0;      // blocks still to be prepared
    bool working = false;      // the preparing thread runs
    bool ending = false;       // the process exits: no more preparing
};

void AfterExit();

// Never destroyed, so that a preparing thread may use it while the process
// ends; the handler run at exit stops that thread first.
Readiness& State()
{
    static Readiness* state = [] {
        auto* s = new Readiness;
        s->ready.reserve(MostReady);
        // A child of fork has no preparing thread, and the lock must not be
        // copied held.
        ::pthread_atfork([] { State().lock.lock(); }, [] { State().lock.unlock(); },
                         [] {
                             Readiness& r = State();
                             r.working = false;
                             r.owed = 0;
                             r.lock.unlock();
                         });
        std::atexit(AfterExit);
        return s;
    }();
    return *state;
}

// Takes the ready blocks off the list; the lock is held.
std::vector<void*> TakeReady(Readiness& s)
{
    std::vector<void*> gone;
    gone.swap(s.ready);
    try {
        s.ready.reserve(MostReady);
    } catch (const std::bad_alloc&) {
        // No room: the blocks prepared next are unmapped instead of kept.
    }
    return gone;
}

void Stop(bool ending)
{
    Readiness& s = State();
    std::vector<void*> gone;
    {
        std::unique_lock<std::mutex> hold(s.lock);
        s.owed = 0;
        s.ending = s.ending || ending;
        s.changed.notify_all();
        s.changed.wait(hold, [&s] { return !s.working; });
        gone = TakeReady(s);
    }
    for (void* block : gone)
        Unmap(block);
}

void AfterExit()
{
    Stop(true);
}

void PrepareBlocks()
{
    Readiness& s = State();
    std::unique_lock<std::mutex> hold(s.lock);
    for (;;) {
        const bool room = s.changed.wait_for(hold, IdleLimit, [&s] {
            return s.ending || s.owed == 0 || s.ready.size() < MostReady;
        });
        if (!room || s.ending || s.owed == 0)
            break;
        --s.owed;
        hold.unlock();
        void* block = Map();
        if (block && !Populate(block)) {
            Unmap(block);
            block = nullptr;
        }
        hold.lock();
        if (!block) {
            s.owed = 0;  // memory ran out: the rest come on demand
            break;
        }
        if (s.ready.size() < std::min(s.ready.capacity(), MostReady)) {
            s.ready.push_back(block);
        } else {
            hold.unlock();
            Unmap(block);
            hold.lock();
        }
        s.changed.notify_all();
    }
    s.working = false;
    s.changed.notify_all();
}

// Processors this process may run on.
unsigned Processors()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof(set), &set) == 0)
        return static_cast<unsigned>(CPU_COUNT(&set));
    return std::thread::hardware_concurrency();
}

} // namespace

void* Allocate()
{
    Readiness& s = State();
    {
        std::lock_guard<std::mutex> hold(s.lock);
        if (!s.ready.empty()) {
            void* block = s.ready.back();
            s.ready.pop_back();
            s.changed.notify_all();
            return block;
        }
        // The preparing thread is behind: this one is mapped here instead.
        if (s.owed > 0)
            --s.owed;
    }
    return Map();
}

void Free(void* block)
{
    if (block)
        Unmap(block);
}

void Prepare(std::size_t count)
{
    if (count == 0 || Processors() < 2)
        return;
    Readiness& s = State();
    std::lock_guard<std::mutex> hold(s.lock);
    if (s.ending)
        return;
    s.owed += count;
    if (s.working) {
        s.changed.notify_all();
        return;
    }
    try {
        std::thread(PrepareBlocks).detach();
        s.working = true;
    } catch (const std::system_error&) {
        s.owed = 0;  // no thread to be had: the blocks come on demand
    }
}

void StopPreparing()
{
    Stop(false);
}

std::size_t Ready()
{
    Readiness& s = State();
    std::lock_guard<std::mutex> hold(s.lock);
    return s.ready.size();
}

std::size_t Mapped()
{
    return mapped.load(std::memory_order_relaxed);
}

Preparation::~Preparation()
{
    if (started)
        StopPreparing();
}

void Preparation::Start(std::size_t count)
{
    started = true;
    Prepare(count);
}

} // namespace LargeBlocks

namespace LargeTables {

namespace {

// Tables from this size on are mapped on their own.
constexpr std::size_t MappedFrom = TablesMappedFrom;

std::size_t MappedBytes(std::size_t bytes)
{
    return (bytes + LargeBlocks::BlockBytes - 1) / LargeBlocks::BlockBytes * LargeBlocks::BlockBytes;
}

} // namespace

void* Allocate(std::size_t bytes)
{
    if (bytes < MappedFrom)
        return ::operator new(bytes);
    if (bytes > std::size_t(-1) / 2)
        throw std::bad_alloc();
    void* memory = LargeBlocks::MapAligned(MappedBytes(bytes));
    if (!memory)
        throw std::bad_alloc();
    return memory;
}

void Free(void* memory, std::size_t bytes) noexcept
{
    if (!memory)
        return;
    if (bytes < MappedFrom)
        ::operator delete(memory);
    else
        ::munmap(memory, MappedBytes(bytes));
}

} // namespace LargeTables

namespace ScratchTables {

namespace {

// Below this a table comes from the heap.
constexpr std::size_t MappedFrom = 16 * 4096;

std::size_t PageRounded(std::size_t bytes)
{
    return (bytes + 4095) / 4096 * 4096;
}

} // namespace

void* Allocate(std::size_t bytes)
{
    if (bytes < MappedFrom || bytes >= LargeTables::MappedFrom)
        return LargeTables::Allocate(bytes);
    void* memory = ::mmap(nullptr, PageRounded(bytes), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED)
        throw std::bad_alloc();
    return memory;
}

void Free(void* memory, std::size_t bytes) noexcept
{
    if (!memory)
        return;
    if (bytes < MappedFrom || bytes >= LargeTables::MappedFrom)
        LargeTables::Free(memory, bytes);
    else
        ::munmap(memory, PageRounded(bytes));
}

} // namespace ScratchTables

namespace {

// Room for the block's bookkeeping at its start.
constexpr std::size_t HeadBytes = 64;

} // namespace

struct SlotPool::Block {
    Block* previous = nullptr;  // in the list of partial blocks
    Block* next = nullptr;
    void* freeSlots = nullptr;  // a list through the first word of each free slot
    std::size_t handedOut = 0;  // slots ever cut from the block (they are cut in order)
    std::size_t live = 0;       // slots in use
    bool listed = false;        // in the list of partial blocks
};

SlotPool::SlotPool(std::size_t slotBytes)
    : slotBytes((slotBytes + 7) / 8 * 8), slotsPerBlock((LargeBlocks::BlockBytes - HeadBytes) / this->slotBytes)
{
    static_assert(sizeof(Block) <= HeadBytes);
}

SlotPool::Block* SlotPool::NewBlock()
{
    void* memory = LargeBlocks::Allocate();
    if (!memory)
        return nullptr;
    ++blocks;
    return new (memory) Block;
}

void* SlotPool::Take()
{
    std::lock_guard<std::mutex> hold(lock);
    if (!current || (!current->freeSlots && current->handedOut == slotsPerBlock)) {
        if (partial) {
            current = partial;
            partial = current->next;
            if (partial)
                partial->previous = nullptr;
            current->next = current->previous = nullptr;
            current->listed = false;
        } else {
            Block* fresh = NewBlock();
            if (!fresh)
                return nullptr;
            current = fresh;
        }
    }
    void* slot;
    if (current->freeSlots) {
        slot = current->freeSlots;
        current->freeSlots = *static_cast<void**>(slot);
    } else {
        slot = reinterpret_cast<char*>(current) + HeadBytes + current->handedOut * slotBytes;
        ++current->handedOut;
    }
    ++current->live;
    ++inUse;
    return slot;
}

void SlotPool::Give(void* slot)
{
    if (!slot)
        return;
    auto* block = reinterpret_cast<Block*>(reinterpret_cast<std::uintptr_t>(slot) &
                                           ~(std::uintptr_t(LargeBlocks::BlockBytes) - 1));
    std::lock_guard<std::mutex> hold(lock);
    *static_cast<void**>(slot) = block->freeSlots;
    block->freeSlots = slot;
    --block->live;
    --inUse;
    if (block == current)
        return;
    if (block->live == 0) {
        if (block->listed) {
            if (block->previous)
                block->previous->next = block->next;
            else
                partial = block->next;
            if (block->next)
                block->next->previous = block->previous;
        }
        block->~Block();
        LargeBlocks::Free(block);
        --blocks;
    } else if (!block->listed) {
        block->listed = true;
        block->previous = nullptr;
        block->next = partial;
        if (partial)
            partial->previous = block;
        partial = block;
    }
}

std::size_t SlotPool::Blocks() const
{
    std::lock_guard<std::mutex> hold(lock);
    return blocks;
}

std::size_t SlotPool::InUse() const
{
    std::lock_guard<std::mutex> hold(lock);
    return inUse;
}

std::size_t SlotPool::BlocksFor(std::size_t count) const
{
    std::lock_guard<std::mutex> hold(lock);
    std::size_t room = 0;
    if (current)
        room = slotsPerBlock - current->handedOut;
    return count > room ? (count - room + slotsPerBlock - 1) / slotsPerBlock : 0;
}
