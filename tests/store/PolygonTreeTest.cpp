#include "store/format/DeleteRule.h"
#include "store/Failure.h"
#include "store/storage/Label.h"
#include "store/tree/PolygonTree.h"
#include "store/format/TreeShape.h"
#include "TreeOutline.h"
#include "TreeRecorder.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <string>
#include <vector>

namespace quorvel {
namespace {

TEST(LabelTest, HoldsShortAndLongBytes)
{
    // Lengths 15 and 16 sit on either side of a power of two. The four-byte text is built with an
    // explicit length, because its embedded NUL would otherwise end it after "a".
    for (std::string text : {std::string(), std::string("Polygons"), std::string(15, 'a'), std::string(16, 'b'),
                             std::string("a\0b\xff", 4), std::string(100000, 'c')}) {
        Label label(text);
        EXPECT_EQ(label.view(), text);
        EXPECT_EQ(label.size(), text.size());
    }
    Label label(std::string(40, 'x'));
    // The view points into the bytes being replaced, so assign must still read them correctly
    // while it overwrites or releases them. Here 20 of 40 bytes are kept, then 3 of those 20.
    label.assign(label.view().substr(1, 20)); // from its own bytes
    EXPECT_EQ(label.view(), std::string(20, 'x'));
    label.assign(label.view().substr(0, 3));
    EXPECT_EQ(label.view(), "xxx");
}

TEST(PolygonTreeTest, AppendsInOrderWithParentAndRow)
{
    PolygonTree tree;
    TreeNode* a = tree.appendTopLevel("A");
    TreeNode* b = tree.appendTopLevel("B");
    TreeNode* a0 = tree.appendChild(a, "a0");
    TreeNode* a1 = tree.appendChild(a, "a1");
    TreeNode* a10 = tree.appendChild(a1, "a10");
    EXPECT_EQ(outline(tree), "A\n\ta0\n\ta1\n\t\ta10\nB\n");
    EXPECT_EQ(a->parent(), nullptr);
    EXPECT_EQ(b->row(), 1);
    EXPECT_EQ(a1->parent(), a);
    EXPECT_EQ(a1->row(), 1);
    EXPECT_EQ(a10->depth(), 2);
    EXPECT_EQ(a0->childCount(), 0);
    EXPECT_EQ(PolygonTree::childAt(a, 1), a1);
    EXPECT_EQ(tree.nodeCount(), 5u);
    try {
        // Node a has children at rows 0 and 1, so 2 is the first row past the end, and the message
        // repeats that row.
        PolygonTree::childAt(a, 2);
        FAIL();
    } catch (const Failure& failure) {
        EXPECT_STREQ(failure.what(), "List index out of bounds (2)");
    }
}

TEST(PolygonTreeTest, RemoveTakesTheSubtreeAndRenumbersRows)
{
    PolygonTree tree;
    TreeNode* root = tree.appendTopLevel("Polygons");
    std::vector<TreeNode*> polygons;
    for (int i = 0; i < 4; ++i) {
        polygons.push_back(tree.appendChild(root, polygonLabel(i)));
        TreeNode* point = tree.appendChild(polygons.back(), pointLabel(0));
        tree.appendChild(point, xLabel(i));
        tree.appendChild(point, yLabel(-i));
    }
    tree.remove(polygons[1]);
    // Each polygon brings four nodes: itself, one point, X and Y. The root and four polygons make
    // 17, and removing one polygon leaves 13.
    EXPECT_EQ(tree.nodeCount(), 1u + 3 * 4);
    EXPECT_EQ(root->childCount(), 3);
    EXPECT_EQ(polygons[2]->row(), 1);
    EXPECT_EQ(polygons[3]->row(), 2);
    EXPECT_EQ(outline(tree), "Polygons\n"
                             "\tPolygon 0\n\t\tPoint 0\n\t\t\tX=0\n\t\t\tY=0\n"
                             "\tPolygon 2\n\t\tPoint 0\n\t\t\tX=2\n\t\t\tY=-2\n"
                             "\tPolygon 3\n\t\tPoint 0\n\t\t\tX=3\n\t\t\tY=-3\n");
    // Freed nodes are reused by later appends.
    tree.appendChild(root, "Polygon 4");
    EXPECT_EQ(tree.nodeCount(), 14u);
    tree.clear();
    EXPECT_TRUE(tree.empty());
    EXPECT_EQ(tree.nodeCount(), 0u);
    EXPECT_EQ(outline(tree), "");
}

TEST(PolygonTreeTest, FirstTopLevelAndRootNode)
{
    PolygonTree tree;
    EXPECT_EQ(tree.rootNode(), nullptr);
    try {
        // With no nodes, rootNode answers null while firstTopLevel throws, so callers of the
        // latter need a tree that has a top-level node.
        tree.firstTopLevel();
        FAIL();
    } catch (const Failure& failure) {
        EXPECT_STREQ(failure.what(), "Invalid index");
    }
    createRoot(tree);
    TreeNode* second = tree.appendTopLevel("Other");
    EXPECT_EQ(tree.rootNode()->label(), "Polygons");
    EXPECT_EQ(tree.firstTopLevel(), tree.rootNode());
    // The root reference follows the first top-level node when it goes.
    tree.setLabel(tree.rootNode(), "Pretty");
    EXPECT_TRUE(applyDeleteRule(tree, tree.rootNode()));
    EXPECT_EQ(tree.rootNode(), second);
    tree.setLabel(second, "P");
    EXPECT_TRUE(applyDeleteRule(tree, second));
    EXPECT_EQ(tree.rootNode(), nullptr);
}

// One row of the table: name becomes the test's suffix, label goes on the selected node, and
// deleted is the answer expected from applyDeleteRule.
struct DeleteCase {
    const char* name;
    const char* label;
    bool deleted;
};

// Test names already say which row; print just that.
void PrintTo(const DeleteCase& row, std::ostream* os) { *os << row.name; }

class DeleteRuleTest : public testing::TestWithParam<DeleteCase> {};

TEST_P(DeleteRuleTest, JudgesTheSelectedLabel)
{
    PolygonTree tree;
    createRoot(tree);
    TreeNode* node = tree.appendChild(tree.rootNode(), GetParam().label);
    // The extra child shows that a deletion takes the whole subtree: three nodes become one, or
    // all three stay when the rule refuses.
    tree.appendChild(node, "child");
    EXPECT_EQ(applyDeleteRule(tree, node), GetParam().deleted);
    EXPECT_EQ(tree.nodeCount(), GetParam().deleted ? 1u : 3u);
}

// A capital P at the start is enough for deletion, whatever follows, except when the label is
// exactly "Polygons". A lower-case p or a leading blank does not count.
const DeleteCase kDeleteCases[] = {
    {"polygon", "Polygon 3", true},
    {"point", "Point 0", true},
    {"single_P", "P", true},
    {"polygons_and_more", "Polygonsx", true},
    {"root_label", "Polygons", false},
    {"small_p", "polygon 1", false},
    {"coordinate", "X=10", false},
    {"empty", "", false},
    {"blank_first", " Polygon", false},
};

// GoogleTest needs these suffixes to be unique and made of letters, digits and underscores, which
// limits what a row's name may be.
INSTANTIATE_TEST_SUITE_P(Cases, DeleteRuleTest, testing::ValuesIn(kDeleteCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DeleteRuleTest, NoSelectionAndTheRootDoNothing)
{
    PolygonTree tree;
    EXPECT_FALSE(applyDeleteRule(tree, nullptr));
    createRoot(tree);
    EXPECT_FALSE(applyDeleteRule(tree, tree.rootNode()));
    EXPECT_EQ(tree.nodeCount(), 1u);
}

TEST(PolygonTreeTest, ObserversHearEveryChange)
{
    PolygonTree tree;
    Recorder recorder;
    tree.addObserver(&recorder);
    TreeNode* root = tree.appendTopLevel("R");
    TreeNode* child = tree.appendChild(root, "c");
    tree.setLabel(child, "d");
    tree.remove(child);
    {
        // Inside this scope the clear and the append send no events of their own; the observer
        // hears only "reset?" and, when bulk is destroyed, "reset".
        PolygonTree::BulkUpdate bulk(tree);
        tree.clear();
        tree.appendTopLevel("quiet");
    }
    // The recorder is declared after the tree and so is destroyed first. Detaching it here keeps
    // the tree from outliving an observer it still knows, and lets the next append show that
    // nothing more is heard.
    tree.removeObserver(&recorder);
    tree.appendTopLevel("unheard");
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"+?-:0", "+-:0", "+?R:0", "+R:0", "=d", "-?R:0", "-R:0",
                                                         "reset?", "reset"}));
}

TEST(PolygonTreeTest, BulkUpdateResetsEvenWhenBuildingFails)
{
    PolygonTree tree;
    Recorder recorder;
    tree.addObserver(&recorder);
    try {
        PolygonTree::BulkUpdate bulk(tree);
        tree.appendTopLevel("a");
        throw Failure("stop");
    } catch (const Failure&) {
    }
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"reset?", "reset"}));
    // The node appended before the throw stays: a bulk update closes its notifications during
    // unwinding but does not roll back changes.
    EXPECT_EQ(tree.nodeCount(), 1u);
    tree.removeObserver(&recorder);
}

// Deep trees are taken apart without recursion: a chain 100,000 levels deep is
// removed and destroyed on a thread with a 256 KB stack.
void* buildAndDestroyDeepChain(void* result)
{
    bool ok = true;
    {
        // The inner block ends the tree's life on this thread, so its destructor also has to take
        // apart the remaining chain on the small stack.
        PolygonTree tree;
        TreeNode* node = tree.appendTopLevel("top");
        TreeNode* middle = nullptr;
        for (int i = 0; i < 100000; ++i) {
            node = tree.appendChild(node, "level");
            // The node made at step i has depth i + 1, so middle lies at depth 50001. Removing it
            // takes depths 50001 to 100000, which is 50000 nodes, and leaves 50001 of the 100001.
            if (i == 50000)
                middle = node;
        }
        ok = node->depth() == 100000 && tree.nodeCount() == 100001;
        tree.remove(middle);
        ok = ok && tree.nodeCount() == 50001;
    }
    *static_cast<bool*>(result) = ok;
    return nullptr;
}

TEST(PolygonTreeTest, DeepChainNeedsNoStack)
{
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setstacksize(&attr, 256 * 1024);
    pthread_t thread;
    bool ok = false;
    ASSERT_EQ(pthread_create(&thread, &attr, buildAndDestroyDeepChain, &ok), 0);
    // The thread writes through a pointer to ok in this frame, so it must have finished before ok
    // is read or the frame ends.
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attr);
    EXPECT_TRUE(ok);
}

} // namespace
} // namespace quorvel
