#pragma once

#include "store/storage/WordReader.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>

namespace quorvel {

class SpareBlocks;

// The memory the polygon tree keeps its nodes, child lists and longer labels
// in: 32-bit words, named by 32-bit addresses instead of 8-byte pointers, so
// that a node and its entry in its parent's list take 20 bytes instead of 56.
//
// Blocks. The space is cut into blocks of 2 MiB (2^19 words), each allocated
// on its own and aligned to its size, so that nothing ever moves: an address
// names the same word for as long as its allocation lives, and a pointer handed
// out stays valid as the space grows. Block b holds the addresses b * 2^19 to
// (b + 1) * 2^19 - 1. Its first four words are a header naming the space and
// the block, so a pointer into a block leads back to its address and its space
// by masking its low bits (addressOf, of): nodes need not store either.
//
// Sizes. Allocations come in a few sizes (kSizes, 1.33 to 1.5 times apart); a
// block holds allocations of one size, back to back after its header, and a
// freed one goes on a list per size for reuse. So the start of the allocation
// any word lies in is a matter of arithmetic (allocationStart): that is how a
// node finds the child list that holds its entry. An allocation larger than
// the largest size takes a run of consecutive blocks allocated as one piece,
// and is returned to the system when released.
//
// Memory is touched only as allocations are used, so a block's unused end
// costs address space only. A size's first block stays so; from its second
// on, a size is known to be in bulk use, and its blocks go on huge pages
// (core/platform/HugePages.h), which a large tree fills at a fraction of the cost of
// small pages. Blocks let go of are kept for a while for the
// next ones taken (SpareBlocks in WordSpace.cpp). 2^32 words make 16 GiB: when they are taken, or
// memory runs out, allocate throws std::bad_alloc.
class WordSpace {
public:
    using Address = WordAddress;
    // No allocation starts at address 0 (a header word): it stands for none.
    static constexpr Address kNone = kNoWordAddress;

    // What reading a space takes (WordReader.h).
    using Reader = WordReader;

    WordSpace() = default;
    ~WordSpace();
    WordSpace(const WordSpace&) = delete;
    WordSpace& operator=(const WordSpace&) = delete;

    // An allocation of at least words words (capacity() tells how many), left
    // as it was last used: its contents are not set.
    Address allocate(std::size_t words);
    void release(Address start) noexcept;
    // Releases every allocation at once.
    void releaseAll() noexcept;
    // Trades every allocation with other, in constant time. Objects stay where
    // they are and keep their addresses: their blocks' headers name the table
    // of blocks, which goes with the allocations, so readerOf finds the space
    // that holds them now.
    void swap(WordSpace& other) noexcept;

    Reader reader() const noexcept { return Reader(blocks_.get()); }
    std::size_t capacity(Address start) const noexcept { return reader().capacity(start); }
    std::uint32_t* words(Address address) const noexcept { return reader().words(address); }
    template <typename T>
    T* at(Address address) const noexcept
    {
        return reader().at<T>(address);
    }

    // The address of an object placed in a space, and a reader of that space.
    static Address addressOf(const void* object) noexcept { return WordReader::addressOf(object); }
    static Reader readerOf(const void* object) noexcept { return WordReader::of(object); }

    // Gives the blocks kept for the next spaces back to the system, so that
    // the next block any space takes is allocated anew (as a test of running
    // out of memory needs).
    static void releaseSpareBlocks() noexcept;

private:
    static constexpr unsigned kBlockShift = WordReader::kBlockShift;
    static constexpr std::size_t kBlockWords = WordReader::kBlockWords;
    static constexpr std::size_t kBlockBytes = WordReader::kBlockBytes;
    static constexpr std::size_t kHeaderWords = WordReader::kHeaderWords;
    static constexpr std::size_t kMaxBlocks = (std::size_t{1} << 32) >> kBlockShift;
    static constexpr std::size_t kSizeCount = 32;
    static constexpr std::array<std::uint32_t, kSizeCount> kSizes = [] {
        // 4, 6, 8, 12, 16, 24, ... up to 3 * 2^16, the last below a block.
        std::array<std::uint32_t, kSizeCount> sizes{};
        for (std::size_t i = 0; i < kSizeCount; ++i)
            sizes[i] = (i % 2 == 0 ? 4u : 6u) << (i / 2);
        return sizes;
    }();
    static_assert(kSizes.back() <= kBlockWords - kHeaderWords);

    using Block = WordBlock;
    using BlockHeader = WordBlockHeader;
    static Block slabBlock(std::uint32_t* words, std::uint32_t size, std::size_t number) noexcept;

    // Per size: freed allocations chained through their first word, and the
    // unused rest of the block last opened for that size.
    struct SizeState {
        Address freed = kNone;
        Address next = kNone;
        std::size_t left = 0; // words from next to the end of its block
        bool inBulk = false;  // a block of this size has been opened before
    };

    static std::size_t sizeIndex(std::size_t words) noexcept;
    Address allocateOfSize(std::size_t index);
    Address allocateRun(std::size_t words);
    // The first of count consecutive block numbers not in use.
    std::size_t unusedBlockNumbers(std::size_t count);
    // Memory for count blocks from number on, the first one's header written;
    // on huge pages where bulk says they will be filled.
    std::uint32_t* newBlocks(std::size_t count, std::size_t number, bool bulk) const;
    static bool isRun(const Block& block) noexcept { return block.allocationWords > kSizes.back(); }
    static SpareBlocks& spareBlocks();

    // Room for every block number, so that it never moves; entries from
    // blockCount_ on are not set.
    std::unique_ptr<Block[]> blocks_;
    std::size_t blockCount_ = 0;
    std::size_t firstUnused_ = 0; // every block number below it is in use
    std::array<SizeState, kSizeCount> sizes_{};
};

} // namespace quorvel
