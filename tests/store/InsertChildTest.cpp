// A node inserted among its siblings: the rows after it move down, the nodes
// keep their identity, and observers hear the insertion at its row.
#include "TreeOutline.h"
#include "TreeRecorder.h"
#include "store/Failure.h"
#include "store/tree/PolygonTree.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quorvel {
namespace {

TEST(InsertChildTest, PutsTheNodeAtItsRowAndKeepsTheOthers)
{
    struct Case {
        int row;
        const char* outline;
    };
    for (const Case& c :
         {Case{0, "P\n\tnew\n\ta\n\tb\n"}, Case{1, "P\n\ta\n\tnew\n\tb\n"}, Case{2, "P\n\ta\n\tb\n\tnew\n"}}) {
        PolygonTree tree;
        TreeNode* parent = tree.appendTopLevel("P");
        TreeNode* a = tree.appendChild(parent, "a");
        TreeNode* b = tree.appendChild(parent, "b");
        Recorder recorder;
        tree.addObserver(&recorder);
        TreeNode* inserted = tree.insertChild(parent, c.row, "new");
        EXPECT_EQ(outline(tree), c.outline) << c.row;
        EXPECT_EQ(inserted->row(), c.row);
        EXPECT_EQ(inserted->parent(), parent);
        EXPECT_EQ(parent->child(a->row()), a);
        EXPECT_EQ(parent->child(b->row()), b);
        EXPECT_EQ(tree.nodeCount(), 4U);
        const std::string row = std::to_string(c.row);
        EXPECT_EQ(recorder.events, (std::vector<std::string>{"+?P:" + row, "+P:" + row}));
        tree.removeObserver(&recorder);
    }
}

TEST(InsertChildTest, MakesTheFirstChildAndTopLevelNodes)
{
    PolygonTree tree;
    TreeNode* second = tree.insertChild(nullptr, 0, "second");
    tree.insertChild(nullptr, 0, "first");
    tree.insertChild(second, 0, "child");
    EXPECT_EQ(outline(tree), "first\nsecond\n\tchild\n");
}

TEST(InsertChildTest, RefusesARowOutsideTheChildrenAndChangesNothing)
{
    PolygonTree tree;
    TreeNode* parent = tree.appendTopLevel("P");
    tree.appendChild(parent, "a");
    for (const int row : {-1, 2}) {
        try {
            tree.insertChild(parent, row, "x");
            ADD_FAILURE() << row;
        } catch (const Failure& failure) {
            EXPECT_EQ(std::string(failure.what()), "List index out of bounds (" + std::to_string(row) + ")");
        }
    }
    EXPECT_EQ(outline(tree), "P\n\ta\n");
}

} // namespace
} // namespace quorvel
