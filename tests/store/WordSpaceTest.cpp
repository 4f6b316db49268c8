// The word space the tree lives in: allocations that never move, found again
// from any word inside them, reused when released.
#include "store/storage/WordSpace.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace quorvel {
namespace {

using Address = WordSpace::Address;

// Fills an allocation with words derived from its start, so that any overlap
// or move shows.
void fill(const WordSpace& space, Address start, std::size_t count)
{
    std::uint32_t* words = space.words(start);
    for (std::size_t i = 0; i < count; ++i)
        words[i] = start * 7 + static_cast<std::uint32_t>(i);
}

bool holdsItsFill(const WordSpace& space, Address start, std::size_t count)
{
    const std::uint32_t* words = space.words(start);
    for (std::size_t i = 0; i < count; ++i)
        if (words[i] != start * 7 + static_cast<std::uint32_t>(i))
            return false;
    return true;
}

struct SizeRow {
    const char* name;
    std::size_t words;
};

void PrintTo(const SizeRow& row, std::ostream* os) { *os << row.name; }

class WordSpaceSizeTest : public testing::TestWithParam<SizeRow> {};

// Allocations of one size side by side: each holds at least what was asked,
// none overlaps another, and every word leads back to its allocation's start.
TEST_P(WordSpaceSizeTest, AllocationsHoldTheirWordsAndAreFoundFromEachWord)
{
    WordSpace space;
    const std::size_t asked = GetParam().words;
    std::vector<Address> starts;
    for (int i = 0; i < 3; ++i) {
        starts.push_back(space.allocate(asked));
        ASSERT_NE(starts.back(), WordSpace::kNone);
        ASSERT_GE(space.capacity(starts.back()), asked);
        fill(space, starts.back(), space.capacity(starts.back()));
    }
    for (const Address start : starts) {
        EXPECT_TRUE(holdsItsFill(space, start, space.capacity(start)));
        const std::size_t capacity = space.capacity(start);
        for (const std::size_t offset : {std::size_t{0}, std::size_t{1}, capacity / 2, capacity - 1})
            EXPECT_EQ(space.reader().allocationStart(static_cast<Address>(start + offset)), start) << offset;
    }
}

const SizeRow kSizeRows[] = {
    {"one_word", 1},
    {"a_node", 4},
    {"between_sizes", 5},
    {"three_times_a_power_of_two", 6},
    {"just_above_a_power_of_two", 17},
    {"thousands", 5000},
    {"largest_within_a_block", 3 << 16},
    {"just_too_large_for_a_block", (3 << 16) + 1},
    {"a_run_of_blocks", 600000},
};

INSTANTIATE_TEST_SUITE_P(Sizes, WordSpaceSizeTest, testing::ValuesIn(kSizeRows),
                         [](const auto& info) { return std::string(info.param.name); });

// Pointers into the space stay valid while it grows by many blocks, and a
// pointer leads back to its address and to a reader of its space.
TEST(WordSpaceTest, NothingMovesAsTheSpaceGrows)
{
    WordSpace space;
    const Address first = space.allocate(4);
    fill(space, first, 4);
    const std::uint32_t* firstWords = space.words(first);
    std::vector<Address> more;
    for (int i = 0; i < 300000; ++i) // about 5 MiB of 4-word allocations
        more.push_back(space.allocate(4));
    EXPECT_EQ(space.words(first), firstWords);
    EXPECT_TRUE(holdsItsFill(space, first, 4));
    for (const Address address : {first, more[123456], more.back()}) {
        const std::uint32_t* words = space.words(address);
        EXPECT_EQ(WordSpace::addressOf(words), address);
        EXPECT_EQ(WordSpace::readerOf(words).words(address), words);
    }
}

// A released allocation is what the next one of its size gets; a released
// run gives its block numbers back, so a new run of that length takes them.
TEST(WordSpaceTest, ReleasedAllocationsAreReused)
{
    WordSpace space;
    const Address keep = space.allocate(12);
    const Address released = space.allocate(12);
    space.release(released);
    EXPECT_EQ(space.allocate(10), released);

    const Address run = space.allocate(500000);
    fill(space, keep, 12);
    space.release(run);
    const Address again = space.allocate(500000);
    EXPECT_EQ(again, run);
    fill(space, again, 500000);
    EXPECT_TRUE(holdsItsFill(space, keep, 12));

    space.releaseAll();
    const Address fresh = space.allocate(4);
    fill(space, fresh, 4);
    EXPECT_TRUE(holdsItsFill(space, fresh, 4));
}

// Two spaces at once: each object leads back to its own space.
TEST(WordSpaceTest, SpacesAreToldApart)
{
    WordSpace one;
    WordSpace other;
    const Address a = one.allocate(4);
    const Address b = other.allocate(4);
    fill(one, a, 4);
    fill(other, b, 4);
    EXPECT_EQ(WordSpace::readerOf(one.words(a)).words(a), one.words(a));
    EXPECT_EQ(WordSpace::readerOf(other.words(b)).words(b), other.words(b));
    EXPECT_NE(one.words(a), other.words(b));
}

} // namespace
} // namespace quorvel
