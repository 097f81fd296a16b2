#include "model/LargeBlocks.h"

#include <cstdlib>
#include <new>

#include <sys/mman.h>

namespace LargeBlocks {

void* Allocate()
{
    // Map twice the size and keep the aligned middle, so that the block can
    // be found from any address in it and the system can use one large page.
    const std::size_t span = 2 * BlockBytes;
    void* mapped = ::mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        return nullptr;
    const auto start = reinterpret_cast<std::uintptr_t>(mapped);
    const std::uintptr_t aligned = (start + BlockBytes - 1) & ~(std::uintptr_t(BlockBytes) - 1);
    if (aligned > start)
        ::munmap(mapped, aligned - start);
    const std::uintptr_t end = start + span;
    if (end > aligned + BlockBytes)
        ::munmap(reinterpret_cast<void*>(aligned + BlockBytes), end - (aligned + BlockBytes));
    void* block = reinterpret_cast<void*>(aligned);
#ifdef MADV_HUGEPAGE
    ::madvise(block, BlockBytes, MADV_HUGEPAGE);
#endif
    return block;
}

void Free(void* block)
{
    if (block)
        ::munmap(block, BlockBytes);
}

} // namespace LargeBlocks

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
