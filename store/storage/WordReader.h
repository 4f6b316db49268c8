#pragma once

#include <cstddef>
#include <cstdint>
#include <new>

namespace quorvel {

// The reading half of the tree's word space (WordSpace.h): how an address
// names a word, and how an object placed in the space finds its space again.
// It is apart so that the tree's header can read nodes inline, in the loops
// of the views that walk millions of them, while only the tree's own sources
// see how the space allocates.

using WordAddress = std::uint32_t;
// No allocation starts at address 0 (a header word): it stands for none.
inline constexpr WordAddress kNoWordAddress = 0;

// One entry per block number; words is null for a number not in use. A run's
// blocks all name its first block and its one allocation's size.
// allocationWords is (byThree ? 3 : 1) << indexShift, or for a run, whose one
// allocation has index 0, indexShift is 32.
struct WordBlock {
    std::uint32_t* words;
    std::uint32_t allocationWords;
    std::uint32_t firstBlock;
    std::uint8_t indexShift;
    bool byThree;
};

// The first words of every block: the space's table of blocks and the
// block's own number.
struct WordBlockHeader {
    const WordBlock* blocks;
    std::uint32_t number;
    std::uint32_t unused;
};

// What reading a space takes: its table of blocks. Found from any object
// placed in the space through its block's header (of), so that the objects
// need not point at their space.
class WordReader {
public:
    static constexpr unsigned kBlockShift = 19;
    static constexpr std::size_t kBlockWords = std::size_t{1} << kBlockShift;
    static constexpr std::size_t kBlockBytes = kBlockWords * sizeof(std::uint32_t);
    static constexpr WordAddress kOffsetMask = kBlockWords - 1;
    static constexpr std::size_t kHeaderWords = 4;
    static_assert(sizeof(WordBlockHeader) == kHeaderWords * sizeof(std::uint32_t));

    explicit WordReader(const WordBlock* blocks) noexcept : blocks_(blocks) {}

    // The reader of the space an object lies in, and the object's address.
    static WordReader of(const void* object) noexcept { return WordReader(headerOf(object).blocks); }
    static WordAddress addressOf(const void* object) noexcept
    {
        const WordBlockHeader& header = headerOf(object);
        const auto offset = static_cast<WordAddress>(
            (reinterpret_cast<std::uintptr_t>(object) - reinterpret_cast<std::uintptr_t>(&header))
            / sizeof(std::uint32_t));
        return (header.number << kBlockShift) + offset;
    }

    // The words the allocation at start holds.
    std::size_t capacity(WordAddress start) const noexcept { return blocks_[start >> kBlockShift].allocationWords; }
    // The start of the allocation the word at address lies in.
    WordAddress allocationStart(WordAddress address) const noexcept
    {
        const WordBlock& block = blocks_[address >> kBlockShift];
        const WordAddress first = (WordAddress{block.firstBlock} << kBlockShift) + kHeaderWords;
        // The index of the allocation, (address - first) / allocationWords,
        // without a division: the sizes are 2^k or 3 * 2^k.
        std::uint64_t index = std::uint64_t{address - first} >> block.indexShift;
        if (block.byThree)
            index /= 3;
        return first + static_cast<WordAddress>(index) * block.allocationWords;
    }
    std::uint32_t* words(WordAddress address) const noexcept
    {
        return blocks_[address >> kBlockShift].words + (address & kOffsetMask);
    }
    // An object of type T placed at address.
    template <typename T>
    T* at(WordAddress address) const noexcept
    {
        return std::launder(reinterpret_cast<T*>(words(address)));
    }

private:
    static const WordBlockHeader& headerOf(const void* object) noexcept
    {
        return *std::launder(
            reinterpret_cast<const WordBlockHeader*>(reinterpret_cast<std::uintptr_t>(object) & ~(kBlockBytes - 1)));
    }

    const WordBlock* blocks_;
};

} // namespace quorvel
