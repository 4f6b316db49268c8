// The polygon file's bytes: reading a text into a tree, writing a tree as text.
#include "store/Failure.h"
#include "store/format/PolygonText.h"
#include "store/tree/PolygonTree.h"
#include "store/format/TreeShape.h"
#include "TreeOutline.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quorvel {
namespace {

using namespace std::string_literals;

// Reads text into a tree that held something else; gives the message of the
// failure, or "" when the reading completed.
std::string parseInto(PolygonTree& tree, std::string_view text)
{
    // No expected outline holds this node, so each row also shows that reading drops the old
    // contents, even when it fails or the text is empty.
    tree.appendTopLevel("old");
    try {
        parsePolygonText(text, tree);
    } catch (const Failure& failure) {
        return failure.what();
    }
    return "";
}

struct ReadRow {
    const char* name;
    // A std::string rather than a C string, so that rows with a NUL keep the bytes behind it.
    std::string text;
    const char* outline; // the tree afterwards, as TreeOutline writes it
    const char* message; // "" when the reading completes
};

void PrintTo(const ReadRow& row, std::ostream* os) { *os << row.name; }

class PolygonFileReadTest : public testing::TestWithParam<ReadRow> {};

TEST_P(PolygonFileReadTest, GivesTreeAndMessage)
{
    const ReadRow& row = GetParam();
    PolygonTree tree;
    EXPECT_EQ(parseInto(tree, row.text), row.message);
    EXPECT_EQ(outline(tree), row.outline);
}

const char* const kOnePolygon = "Polygons\n\tPolygon 0\n\t\tPoint 0\n\t\t\tX=5\n\t\t\tY=7\n";

// A line's level is its number of leading TABs and spaces, and it may be at most one more than the
// level of the line before. After b at level 1, c at level 4 fails, and d behind it is never read.
// The first line counts as level 0 whatever its indent, so a second line with two TABs fails. An
// empty line is a level 0 node too, which limits the next line to level 1. CR LF is one ending but
// LF CR is two, and a NUL ends the text.
const ReadRow kReadRows[] = {
    {"empty_file_gives_no_node", "", "", ""},
    {"crlf", "Polygons\r\n\tPolygon 0\r\n\t\tPoint 0\r\n\t\t\tX=5\r\n\t\t\tY=7\r\n", kOnePolygon, ""},
    {"lf_only", "Polygons\n\tPolygon 0\n\t\tPoint 0\n\t\t\tX=5\n\t\t\tY=7\n", kOnePolygon, ""},
    {"cr_only", "Polygons\r\tPolygon 0\r\t\tPoint 0\r\t\t\tX=5\r\t\t\tY=7\r", kOnePolygon, ""},
    {"spaces_count_as_levels", "Polygons\n Polygon 0\n  Point 0\n   X=5\n   Y=7", kOnePolygon, ""},
    {"tabs_and_spaces_mixed", "Polygons\n\tPolygon 0\n \tPoint 0\n\t \tX=5\n  \tY=7\n", kOnePolygon, ""},
    {"last_line_without_ending", "a\r\n\tb", "a\n\tb\n", ""},
    {"line_ending_at_the_end_adds_no_line", "a\r\n", "a\n", ""},
    {"lf_cr_gives_an_empty_line", "a\n\rb\n\r", "a\n\nb\n\n", ""},
    {"cr_cr_gives_two_lines", "\r\r", "\n\n", ""},
    {"empty_line_is_a_top_level_node", "a\r\n\tb\r\n\r\n\tc\r\n", "a\n\tb\n\n\tc\n", ""},
    {"blank_line_is_an_empty_label_at_its_level", "a\r\n\t\r\n\t \r\n", "a\n\t\n\t\t\n", ""},
    {"trailing_blanks_stay_in_the_label", "a  \r\n\tb\t\r\n", "a  \n\tb\t\n", ""},
    {"tab_inside_a_label_stays", "a\tb\r\n", "a\tb\n", ""},
    {"bytes_are_kept_as_they_are", "Pol\xEDgono\r\n\t\xFF\x80\x01\r\n", "Pol\xEDgono\n\t\xFF\x80\x01\n", ""},
    {"byte_order_mark_is_part_of_the_first_label", "\xEF\xBB\xBFPolygons\r\n", "\xEF\xBB\xBFPolygons\n", ""},
    {"several_top_level_nodes", "a\r\n\tb\r\nc\r\n\td\r\n", "a\n\tb\nc\n\td\n", ""},
    {"going_up_several_levels", "a\n\tb\n\t\tc\n\t\t\td\n\te\nf", "a\n\tb\n\t\tc\n\t\t\td\n\te\nf\n", ""},
    {"nul_ends_the_text_inside_a_line", "a\r\n\tb\0c\r\nd\r\n"s, "a\n\tb\n", ""},
    {"nul_at_the_start_of_a_line_adds_no_line", "a\r\n\0b\r\n"s, "a\n", ""},
    {"nul_first_gives_no_node", "\0a"s, "", ""},
    {"first_line_is_top_level_whatever_its_indent", "\t\tPolygons\r\n\tPolygon 0\r\n", "Polygons\n\tPolygon 0\n", ""},
    {"all_lines_one_level_too_deep", "\tPolygons\r\n\t\tPolygon 0\r\n\t\t\tPoint 0\r\n", "Polygons\n",
     "Invalid level (2) for item \"Polygon 0\""},
    {"level_error_keeps_the_lines_before", "a\r\n\tb\r\n\t\t\t\tc\r\nd\r\n", "a\n\tb\n",
     "Invalid level (4) for item \"c\""},
    {"level_error_after_an_empty_line", "a\r\n\tb\r\n\r\n\t\tc\r\n", "a\n\tb\n\n", "Invalid level (2) for item \"c\""},
    {"level_error_quotes_an_empty_label", "a\r\n\t\t\r\n", "a\n", "Invalid level (2) for item \"\""},
    {"leading_tab_in_a_label_goes_one_deeper", "a\r\n\t\tb\r\n", "a\n", "Invalid level (2) for item \"b\""},
};

INSTANTIATE_TEST_SUITE_P(Rows, PolygonFileReadTest, testing::ValuesIn(kReadRows),
                         [](const auto& info) { return std::string(info.param.name); });

// Observers hear one reset for a whole load, whether it completes or not.
class ResetCounter : public TreeObserver {
public:
    int aboutToResets = 0;
    int resets = 0;
    int others = 0;
    void aboutToInsert(const TreeNode*, int) noexcept override { ++others; }
    void inserted(const TreeNode*, int) noexcept override { ++others; }
    void aboutToRemove(const TreeNode*, int) noexcept override { ++others; }
    void removed(const TreeNode*, int) noexcept override { ++others; }
    void aboutToReset() noexcept override { ++aboutToResets; }
    void reset() noexcept override { ++resets; }
};

TEST(PolygonFileReadTest, ObserversHearOneResetAlsoOnError)
{
    // The first text loads; the second fails on b, two levels deep after a top-level a. The
    // strings live until the loop ends, so the views stay valid.
    for (const std::string_view text : {"a\r\n\tb\r\n"s, "a\r\n\t\tb\r\n"s}) {
        PolygonTree tree;
        // Done before the counter is added, so that its notices are not counted.
        createRoot(tree);
        ResetCounter counter;
        tree.addObserver(&counter);
        try {
            parsePolygonText(text, tree);
        } catch (const Failure&) {
        }
        // The counter is destroyed before the tree, so it is taken off while both still exist.
        tree.removeObserver(&counter);
        EXPECT_EQ(counter.aboutToResets, 1) << text;
        EXPECT_EQ(counter.resets, 1) << text;
        EXPECT_EQ(counter.others, 0) << text;
    }
}

// The reader tells, about every megabyte, how many bytes it is done with: a
// place where a line starts, with every line before it in the tree and none
// after. Lines end in each of the ways a file may end them, and one line is
// longer than a megabyte.
TEST(PolygonFileReadTest, TellsWhereWholeLinesBeforeAreInTheTree)
{
    std::string text = "Polygons\r\n";
    const char* const endings[] = {"\r\n", "\n", "\r"};
    // The text grows to about 3.5 MB, of which the one long line added at p = 1000 takes 1.5 MB.
    for (int p = 0; text.size() < (std::size_t{7} << 20) / 2; ++p) {
        // The two lines of a round end differently: p = 0 gives CR LF then LF, p = 1 LF then CR, p
        // = 2 CR then CR LF. The next line begins with a TAB, so a lone CR never meets an LF that
        // would join it into one ending.
        text += "\t" + polygonLabel(p) + endings[p % 3];
        text += "\t\t" + pointLabel(0) + endings[(p + 1) % 3];
        if (p == 1000)
            text += "\t\t" + std::string((std::size_t{3} << 20) / 2, 'L') + "\r\n";
    }
    PolygonTree tree;
    std::vector<std::pair<std::size_t, std::size_t>> told; // bytes passed, nodes then
    // The node count is taken inside the callback, while the reading is under way; afterwards only
    // the final count would be left.
    parsePolygonText(text, tree, [&](std::size_t passed) { told.emplace_back(passed, tree.nodeCount()); });

    PolygonTree whole;
    parsePolygonText(text, whole);
    EXPECT_EQ(outline(tree), outline(whole));
    ASSERT_GE(told.size(), 2u);
    std::size_t before = 0;
    for (const auto& [passed, nodes] : told) {
        // A step may be longer than a megabyte, as a line is not split, but not shorter.
        EXPECT_GE(passed, before + (std::size_t{1} << 20));
        before = passed;
        ASSERT_LT(passed, text.size());
        EXPECT_TRUE(text[passed - 1] == '\r' || text[passed - 1] == '\n') << passed;
        PolygonTree upTo;
        // Parsing just the passed bytes gives the number of nodes the tree must have held at that
        // moment. Fewer would mean lines still pending, more would mean lines added too early.
        parsePolygonText(std::string_view(text).substr(0, passed), upTo);
        EXPECT_EQ(upTo.nodeCount(), nodes) << passed;
    }
}

// The tree of one polygon with two points, as the capture stores it.
void addTwoPointPolygon(PolygonTree& tree)
{
    // Needs the root to exist, so callers run createRoot first.
    TreeNode* root = tree.rootNode();
    TreeNode* polygon = tree.appendChild(root, polygonLabel(3));
    TreeNode* point = tree.appendChild(polygon, pointLabel(0));
    tree.appendChild(point, xLabel(10));
    tree.appendChild(point, yLabel(-20));
    point = tree.appendChild(polygon, pointLabel(1));
    tree.appendChild(point, xLabel(2147483647));
    tree.appendChild(point, yLabel(0));
}

TEST(PolygonFileWriteTest, WritesTabsLabelsAndCrLfOnEveryLine)
{
    PolygonTree tree;
    // An empty tree gives no bytes at all, unlike a top-level node with an empty label, which
    // gives a bare CR LF.
    EXPECT_EQ(formatPolygonText(tree), "");
    createRoot(tree);
    addTwoPointPolygon(tree);
    tree.appendTopLevel("");
    tree.appendChild(tree.topLevel(1), "Pol\xEDgono");
    EXPECT_EQ(formatPolygonText(tree), "Polygons\r\n"
                                       "\tPolygon 3\r\n"
                                       "\t\tPoint 0\r\n"
                                       "\t\t\tX=10\r\n"
                                       "\t\t\tY=-20\r\n"
                                       "\t\tPoint 1\r\n"
                                       "\t\t\tX=2147483647\r\n"
                                       "\t\t\tY=0\r\n"
                                       "\r\n"
                                       "\tPol\xEDgono\r\n");
}

TEST(PolygonFileWriteTest, SinkGetsPiecesThatJoinToTheFile)
{
    PolygonTree tree;
    createRoot(tree);
    // Each polygon takes 78 bytes, so these make 234000, and the long label brings the file to
    // about 434000.
    for (int i = 0; i < 3000; ++i)
        addTwoPointPolygon(tree);
    tree.appendChild(tree.rootNode(), std::string(200000, 'L')); // a line longer than a piece
    std::vector<std::size_t> sizes;
    std::string joined;
    writePolygonText(tree, [&](std::string_view piece) {
        sizes.push_back(piece.size());
        joined.append(piece);
    });
    EXPECT_GT(sizes.size(), 2u);
    EXPECT_EQ(joined, formatPolygonText(tree));
    PolygonTree back;
    parsePolygonText(joined, back);
    EXPECT_EQ(outline(back), outline(tree));
}

struct RoundTripRow {
    const char* name;
    std::string text; // as the writer writes it
};

void PrintTo(const RoundTripRow& row, std::ostream* os) { *os << row.name; }

class PolygonFileRoundTripTest : public testing::TestWithParam<RoundTripRow> {};

// Reading and writing again gives the same bytes, so saving and loading gives
// the same tree.
TEST_P(PolygonFileRoundTripTest, ReadThenWriteGivesTheSameBytes)
{
    PolygonTree tree;
    parsePolygonText(GetParam().text, tree);
    EXPECT_EQ(formatPolygonText(tree), GetParam().text);
}

// Each ending here is CR LF, as the writer puts that on every line and a bare LF would come back
// changed. Labels such as X=$1F, Y=abc and Polygon -1 pass through as they stand: reading the file
// checks levels, not what labels say.
const RoundTripRow kRoundTripRows[] = {
    {"empty", ""},
    {"root_only", "Polygons\r\n"},
    {"polygons", "Polygons\r\n\tPolygon 0\r\n\t\tPoint 0\r\n\t\t\tX=1\r\n\t\t\tY=2\r\n\tPolygon 1\r\n"
                 "\t\tPoint 0\r\n\t\t\tX=$1F\r\n\t\t\tY=abc\r\n\t\tPoint 5\r\n\tPolygon -1\r\n"},
    {"several_tops_and_empty_labels", "\r\n\t\r\nb\r\n\t\r\n\t\t\r\n\r\n"},
    {"long_and_odd_labels", "A label longer than fifteen bytes\r\n\ttrailing blanks  \r\n\t\t\xFF\xFEx\ty\r\n"},
};

INSTANTIATE_TEST_SUITE_P(Rows, PolygonFileRoundTripTest, testing::ValuesIn(kRoundTripRows),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PolygonFileRoundTripTest, LabelsBeginningWithBlanksComeBackDeeper)
{
    PolygonTree tree;
    createRoot(tree);
    tree.appendChild(tree.rootNode(), "a");
    // Written as TAB, space, b, this line is read as level 2, so b becomes a child of a and loses
    // its space. Without a before it, the reading would fail.
    tree.appendChild(tree.rootNode(), " b");
    PolygonTree back;
    parsePolygonText(formatPolygonText(tree), back);
    EXPECT_EQ(outline(back), "Polygons\n\ta\n\t\tb\n");
}

// Runs body on a thread whose stack is only 256 KB: deep trees must need none.
void runOnSmallStack(void (*body)(bool&), bool& ok)
{
    // A thread function takes a single pointer, so the function and its result travel together.
    // The struct lives on this function's stack and stays valid because the thread is joined
    // before the return.
    struct Call {
        void (*body)(bool&);
        bool* ok;
    } call{body, &ok};
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    // These 262144 bytes are under three for each of 100000 levels, so a walk or destructor that
    // recursed at each level would overflow.
    pthread_attr_setstacksize(&attr, 256 * 1024);
    pthread_t thread;
    // On failure the assertion returns from this function, ok stays false and the caller's own
    // check fails too.
    ASSERT_EQ(pthread_create(
                  &thread, &attr,
                  [](void* arg) -> void* {
                      auto* c = static_cast<Call*>(arg);
                      // Trees local to body are destroyed before it returns, so their destructors
                      // also run on the small stack.
                      c->body(*c->ok);
                      return nullptr;
                  },
                  &call),
              0);
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attr);
}

TEST(PolygonFileDeepTest, ChainOf100000LevelsIsWrittenAndDestroyed)
{
    bool ok = false;
    runOnSmallStack(
        [](bool& result) {
            constexpr std::size_t kDepth = 100000;
            PolygonTree tree;
            TreeNode* node = tree.appendTopLevel("top");
            for (std::size_t i = 0; i < kDepth; ++i)
                node = tree.appendChild(node, "n");
            // Line d holds d TABs, so the file is long; only its size and end are kept.
            std::size_t bytes = 0;
            std::string tail;
            writePolygonText(tree, [&](std::string_view piece) {
                bytes += piece.size();
                // Eight bytes hold five TABs, n, CR and LF. Each piece replaces the tail kept
                // before, so the end of the last piece remains.
                tail = std::string(piece.substr(piece.size() > 8 ? piece.size() - 8 : 0));
            });
            // The top line takes 5 bytes, and line d takes d TABs plus 3 bytes. For 100000 levels
            // that is 5 + 5000050000 + 300000 = 5000350005, more than 32 bits can count.
            result = bytes == 5 + kDepth * (kDepth + 1) / 2 + kDepth * 3 && tail == "\t\t\t\t\tn\r\n";
        },
        ok);
    EXPECT_TRUE(ok);
}

TEST(PolygonFileDeepTest, FileNested20000LevelsIsReadAndDestroyed)
{
    bool ok = false;
    runOnSmallStack(
        [](bool& result) {
            constexpr std::size_t kDepth = 20000;
            std::string text;
            // Room for 200070003 bytes, slightly more than the 200050002 used, so the text is not
            // moved while it grows.
            text.reserve(kDepth * (kDepth + 1) / 2 + 3 * (kDepth + 1));
            for (std::size_t d = 0; d <= kDepth; ++d) {
                // Odd levels are indented with TABs and even ones with spaces; both count one
                // level a character, so line d lies at level d.
                text.append(d, d % 2 ? '\t' : ' ');
                text += "n\n";
            }
            PolygonTree tree;
            parsePolygonText(text, tree);
            const TreeNode* node = tree.topLevel(0);
            while (node->childCount() > 0)
                node = node->child(0);
            // A top-level node has depth 0, so the innermost of the 20001 nodes is at 20000.
            result = tree.nodeCount() == kDepth + 1 && node->depth() == int(kDepth);
        },
        ok);
    EXPECT_TRUE(ok);
}

} // namespace
} // namespace quorvel
