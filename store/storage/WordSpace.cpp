#include "store/storage/WordSpace.h"

#include "core/platform/HugePages.h"

#include <algorithm>
#include <bit>
#include <mutex>
#include <utility>

namespace quorvel {

// Blocks that spaces let go of (a tree cleared or destroyed), kept for the
// next blocks the spaces of the process take, as a heap keeps freed memory: a
// tree built again then takes memory the process already has instead of
// paying a page fault for each new page. Beyond kKept they go back to the
// system. The table of blocks of a space destroyed is kept the same way, one
// at a time: a process that makes many small trees (the fuzzers do) then
// takes none anew. Never destroyed, as a tree may outlive it otherwise.
class SpareBlocks {
public:
    static constexpr std::size_t kKept = 32; // 64 MiB

    explicit SpareBlocks(std::align_val_t alignment) : alignment_(alignment) {}

    void* take() noexcept
    {
        const std::lock_guard lock(mutex_);
        return count_ == 0 ? nullptr : blocks_[--count_];
    }
    void give(void* block) noexcept
    {
        {
            const std::lock_guard lock(mutex_);
            if (count_ < kKept) {
                blocks_[count_++] = block;
                return;
            }
        }
        ::operator delete(block, alignment_);
    }

    void releaseAll() noexcept
    {
        const std::lock_guard lock(mutex_);
        for (; count_ > 0; --count_)
            ::operator delete(blocks_[count_ - 1], alignment_);
    }

    // A table of blocks (WordSpace::Block[kMaxBlocks]), or null.
    void* takeTable() noexcept
    {
        const std::lock_guard lock(mutex_);
        return std::exchange(table_, nullptr);
    }
    // Keeps table unless one is kept already: false then, and the caller
    // still owns it.
    bool giveTable(void* table) noexcept
    {
        const std::lock_guard lock(mutex_);
        if (table_ != nullptr)
            return false;
        table_ = table;
        return true;
    }

private:
    std::align_val_t alignment_;
    std::mutex mutex_;
    std::array<void*, kKept> blocks_{};
    std::size_t count_ = 0;
    void* table_ = nullptr;
};

SpareBlocks& WordSpace::spareBlocks()
{
    static SpareBlocks* const spare = new SpareBlocks(std::align_val_t{kBlockBytes});
    return *spare;
}

void WordSpace::releaseSpareBlocks() noexcept { spareBlocks().releaseAll(); }

WordSpace::~WordSpace()
{
    releaseAll();
    if (blocks_ && spareBlocks().giveTable(blocks_.get()))
        (void)blocks_.release();
}

std::size_t WordSpace::sizeIndex(std::size_t words) noexcept
{
    std::size_t index = 0;
    while (kSizes[index] < words)
        ++index;
    return index;
}

WordSpace::Block WordSpace::slabBlock(std::uint32_t* words, std::uint32_t size, std::size_t number) noexcept
{
    const bool byThree = size % 3 == 0;
    const auto indexShift = static_cast<std::uint8_t>(std::countr_zero(size));
    return {words, size, static_cast<std::uint32_t>(number), indexShift, byThree};
}

WordSpace::Address WordSpace::allocate(std::size_t words)
{
    if (words <= kSizes.back())
        return allocateOfSize(sizeIndex(words));
    return allocateRun(words);
}

WordSpace::Address WordSpace::allocateOfSize(std::size_t index)
{
    SizeState& state = sizes_[index];
    const std::uint32_t size = kSizes[index];
    if (state.freed != kNone) {
        const Address start = state.freed;
        state.freed = *words(start);
        return start;
    }
    if (state.left < size) {
        const std::size_t number = unusedBlockNumbers(1);
        blocks_[number] = slabBlock(newBlocks(1, number, state.inBulk), size, number);
        state.inBulk = true;
        state.next = (static_cast<Address>(number) << kBlockShift) + kHeaderWords;
        state.left = kBlockWords - kHeaderWords;
    }
    const Address start = state.next;
    state.next += size;
    state.left -= size;
    return start;
}

WordSpace::Address WordSpace::allocateRun(std::size_t words)
{
    if (words > kMaxBlocks * kBlockWords - kHeaderWords)
        throw std::bad_alloc();
    const std::size_t count = (words + kHeaderWords + kBlockWords - 1) / kBlockWords;
    const std::size_t number = unusedBlockNumbers(count);
    std::uint32_t* memory = newBlocks(count, number, true);
    const auto allocationWords = static_cast<std::uint32_t>(count * kBlockWords - kHeaderWords);
    // Its one allocation has index 0: an index shift of 32 gives that.
    for (std::size_t i = 0; i < count; ++i)
        blocks_[number + i]
            = {memory + i * kBlockWords, allocationWords, static_cast<std::uint32_t>(number), 32, false};
    return (static_cast<Address>(number) << kBlockShift) + kHeaderWords;
}

std::size_t WordSpace::unusedBlockNumbers(std::size_t count)
{
    if (!blocks_) {
        blocks_.reset(static_cast<Block*>(spareBlocks().takeTable()));
        if (!blocks_)
            blocks_ = std::make_unique_for_overwrite<Block[]>(kMaxBlocks);
    }
    while (firstUnused_ < blockCount_ && blocks_[firstUnused_].words != nullptr)
        ++firstUnused_;
    std::size_t first = firstUnused_;
    for (std::size_t n = first; n < blockCount_ && n - first < count; ++n)
        if (blocks_[n].words != nullptr)
            first = n + 1;
    if (first + count > kMaxBlocks)
        throw std::bad_alloc();
    for (; blockCount_ < first + count; ++blockCount_)
        blocks_[blockCount_] = Block{};
    return first;
}

std::uint32_t* WordSpace::newBlocks(std::size_t count, std::size_t number, bool bulk) const
{
    const std::size_t bytes = count * kBlockBytes;
    void* memory = count == 1 ? spareBlocks().take() : nullptr;
    if (memory == nullptr) {
        memory = ::operator new (bytes, std::align_val_t{kBlockBytes});
        if (bulk)
            adviseHugePages(memory, bytes);
    }
    new (memory) BlockHeader{blocks_.get(), static_cast<std::uint32_t>(number), 0};
    return static_cast<std::uint32_t*>(memory);
}

void WordSpace::release(Address start) noexcept
{
    const Block& block = blocks_[start >> kBlockShift];
    if (!isRun(block)) {
        SizeState& state = sizes_[sizeIndex(block.allocationWords)];
        *words(start) = state.freed;
        state.freed = start;
        return;
    }
    const std::size_t first = block.firstBlock;
    const std::size_t count = (block.allocationWords + kHeaderWords) / kBlockWords;
    ::operator delete (blocks_[first].words, std::align_val_t{kBlockBytes});
    std::fill_n(blocks_.get() + first, count, Block{});
    firstUnused_ = std::min(firstUnused_, first);
}

void WordSpace::swap(WordSpace& other) noexcept
{
    blocks_.swap(other.blocks_);
    std::swap(blockCount_, other.blockCount_);
    std::swap(firstUnused_, other.firstUnused_);
    std::swap(sizes_, other.sizes_);
}

void WordSpace::releaseAll() noexcept
{
    for (std::size_t number = 0; number < blockCount_; ++number) {
        const Block& block = blocks_[number];
        if (block.words == nullptr || block.firstBlock != number)
            continue;
        if (isRun(block))
            ::operator delete (block.words, std::align_val_t{kBlockBytes});
        else
            spareBlocks().give(block.words);
    }
    blockCount_ = 0;
    firstUnused_ = 0;
    sizes_ = {};
}

} // namespace quorvel
