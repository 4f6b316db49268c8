#include "store/Failure.h"
#include "store/format/PointReading.h"
#include "store/tree/PolygonTree.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace quorvel {
namespace {

struct CoordinateCase {
    const char* name;
    std::string label;
    std::optional<std::int32_t> value;
    // Empty for rows with a value, where it goes unused, and also where nothing is left of the
    // label after its first two characters.
    std::string quoted; // the text the failure quotes
};

// Test names already say which row; print just that.
void PrintTo(const CoordinateCase& row, std::ostream* os) { *os << row.name; }

class CoordinateTextTest : public testing::TestWithParam<CoordinateCase> {};

// The X child's label is read; a valid Y child follows it.
TEST_P(CoordinateTextTest, ReadsCharactersThreeToTwelve)
{
    const CoordinateCase& c = GetParam();
    PolygonTree tree;
    TreeNode* point = tree.appendTopLevel("Point 0");
    tree.appendChild(point, c.label);
    tree.appendChild(point, "Y=1");
    if (c.value) {
        EXPECT_EQ(readPoint(*point), (TPoint{*c.value, 1}));
        return;
    }
    try {
        readPoint(*point);
        FAIL() << "no failure for " << c.label;
    } catch (const Failure& failure) {
        EXPECT_EQ(std::string(failure.what()), "'" + c.quoted + "' is not a valid integer value");
    }
}

// The first two characters are skipped whatever they are, and at most ten after them are
// converted. X=12345678901 thus reads 1234567890 and drops the last 1, while X=123456789 x is cut
// to 123456789 and a blank, and fails on that trailing blank.
const CoordinateCase kCoordinateCases[] = {
    {"written", "X=12", 12, ""},
    {"negative", "X=-7", -7, ""},
    {"leading_blank", "X= 12", 12, ""},
    {"trailing_blank", "X=12 ", std::nullopt, "12 "},
    {"cut_after_ten", "X=12345678901", 1234567890, ""},
    {"any_prefix", "ab5", 5, ""},
    {"dollar", "X=$1F", 31, ""},
    {"x", "X=x1F", 31, ""},
    {"X", "X=X1F", 31, ""},
    {"0x", "X=0x1F", 31, ""},
    {"minus_hex", "X=-$1F", std::nullopt, "-$1F"},
    {"plus", "X=+7", 7, ""},
    {"only_prefix", "X=", std::nullopt, ""},
    {"short", "X", std::nullopt, ""},
    {"empty", "", std::nullopt, ""},
    {"letters", "X=abc", std::nullopt, "abc"},
    {"eleven_chars_cut_into_bad", "X=123456789 x", std::nullopt, "123456789 "},
};

INSTANTIATE_TEST_SUITE_P(Cases, CoordinateTextTest, testing::ValuesIn(kCoordinateCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PointReadingTest, GoesByPositionNotByLabel)
{
    PolygonTree tree;
    TreeNode* point = tree.appendTopLevel("Point 0");
    tree.appendChild(point, "Y=5");
    tree.appendChild(point, "X=7");
    tree.appendChild(point, "Z=oops"); // further children are ignored
    // The first child gives the first coordinate even though its label says Y.
    EXPECT_EQ(readPoint(*point), (TPoint{5, 7}));
}

TEST(PointReadingTest, MissingChildrenReportIndexZero)
{
    PolygonTree tree;
    TreeNode* none = tree.appendTopLevel("Point 0");
    TreeNode* one = tree.appendTopLevel("Point 1");
    tree.appendChild(one, "X=1");
    TreeNode* badXnoY = tree.appendTopLevel("Point 2");
    tree.appendChild(badXnoY, "X=z");
    // The node with one child also reports index 0, not 1, so the message does not tell which
    // child is missing.
    for (TreeNode* node : {none, one}) {
        try {
            readPoint(*node);
            FAIL();
        } catch (const Failure& failure) {
            EXPECT_STREQ(failure.what(), "List index out of bounds (0)");
        }
    }
    // X is converted before Y is looked for.
    try {
        readPoint(*badXnoY);
        FAIL();
    } catch (const Failure& failure) {
        // A check for both children up front would report the list index here instead.
        EXPECT_STREQ(failure.what(), "'z' is not a valid integer value");
    }
}

} // namespace
} // namespace quorvel
