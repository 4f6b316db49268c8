// The history keeps within its memory budget: a load keeps the tree it
// replaced, and reloading a large file again and again drops the oldest loads
// instead of growing without end.
#include "core/editor/EditHistory.h"
#include "store/tree/PolygonTree.h"
#include "store/format/TreeShape.h"
#include "tests/store/TreeOutline.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quorvel {
namespace {

// A root and polygons of ten corners; the n-th fill's corners say n.
void fill(PolygonTree& tree, int n)
{
    createRoot(tree);
    for (int p = 0; p < 30; ++p)
        appendCorners(tree, tree.appendChild(tree.rootNode(), polygonLabel(p)), std::vector<TPoint>(10, TPoint{n, p}));
}

TEST(HistoryBudgetTest, ReloadsDropTheOldestStepsBeyondTheBudget)
{
    PolygonTree tree;
    EditHistory history(tree);
    history.setMinimumBudget(0); // the budget is the tree's own size
    std::vector<std::string> trees;
    for (int n = 0; n < 8; ++n) {
        trees.push_back(outline(tree));
        history.replaceTree([n](PolygonTree& t) { fill(t, n); });
        EXPECT_LE(history.heldBytes(), history.memoryBudget() + 2 * sizeof(PolygonTree)) << n;
    }
    // Each load keeps a tree as large as the one shown: one load fits.
    EXPECT_EQ(history.stepsDone(), 1);
    const std::string last = outline(tree);
    ASSERT_TRUE(history.undo());
    EXPECT_EQ(outline(tree), trees.back());
    EXPECT_FALSE(history.canUndo());
    ASSERT_TRUE(history.redo());
    EXPECT_EQ(outline(tree), last);
}

TEST(HistoryBudgetTest, StepsWithinTheBudgetAllStay)
{
    PolygonTree tree;
    EditHistory history(tree);
    std::vector<std::string> trees;
    for (int n = 0; n < 8; ++n) {
        trees.push_back(outline(tree));
        history.replaceTree([n](PolygonTree& t) { fill(t, n); });
    }
    EXPECT_EQ(history.stepsDone(), 8);
    for (int n = 7; n >= 0; --n) {
        ASSERT_TRUE(history.undo());
        EXPECT_EQ(outline(tree), trees[std::size_t(n)]);
    }
}

} // namespace
} // namespace quorvel
