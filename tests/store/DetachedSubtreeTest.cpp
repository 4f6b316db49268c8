// The tree's reversible changes: a subtree detached with its nodes kept and
// put back, detached nodes freed, whole contents traded between trees.
#include "store/tree/DetachedSubtree.h"
#include "TreeOutline.h"
#include "TreeRecorder.h"
#include "store/Failure.h"
#include "store/tree/PolygonTree.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace quorvel {
namespace {

const std::string kLong(40, 'L'); // a label whose bytes live on the heap

// R ( A ( a0, a1 ( a10 ) ), B ( b0 ), C ), S: a top-level node with a long label.
struct SmallTree {
    PolygonTree tree;
    TreeNode* R = tree.appendTopLevel("R");
    TreeNode* A = tree.appendChild(R, "A");
    TreeNode* a0 = tree.appendChild(A, "a0");
    TreeNode* a1 = tree.appendChild(A, "a1");
    TreeNode* a10 = tree.appendChild(a1, kLong);
    TreeNode* B = tree.appendChild(R, "B");
    TreeNode* b0 = tree.appendChild(B, "b0");
    TreeNode* C = tree.appendChild(R, "C");
    TreeNode* S = tree.appendTopLevel("S");
    const std::string whole = outline(tree);
};

struct DetachCase {
    const char* name;
    TreeNode* SmallTree::*node;
    std::size_t nodes;
    std::string outlineWithout;
    const char* parentAndRow; // as the recorder names them
};

void PrintTo(const DetachCase& c, std::ostream* os) { *os << c.name; }

class DetachTest : public testing::TestWithParam<DetachCase> {};

// Each place a node can be taken from: first, middle and last of a list, the
// only child (whose list goes with it), a top-level node.
const std::string kA = "\tA\n\t\ta0\n\t\ta1\n\t\t\t" + kLong + "\n";
const DetachCase kDetachCases[] = {
    {"first_child_with_subtree", &SmallTree::A, 4, "R\n\tB\n\t\tb0\n\tC\nS\n", "R:0"},
    {"middle_child", &SmallTree::B, 2, "R\n" + kA + "\tC\nS\n", "R:1"},
    {"last_child", &SmallTree::C, 1, "R\n" + kA + "\tB\n\t\tb0\nS\n", "R:2"},
    {"only_child_with_a_heap_label", &SmallTree::a10, 1, "R\n\tA\n\t\ta0\n\t\ta1\n\tB\n\t\tb0\n\tC\nS\n", "a1:0"},
    {"top_level", &SmallTree::R, 8, "S\n", "-:0"},
    {"last_top_level", &SmallTree::S, 1, "R\n" + kA + "\tB\n\t\tb0\n\tC\n", "-:1"},
};

TEST_P(DetachTest, PutsTheSameNodesBackWhereTheyWere)
{
    const DetachCase& c = GetParam();
    SmallTree t;
    TreeNode* node = t.*c.node;
    const std::size_t total = t.tree.nodeCount();
    const std::vector<TreeNode*> children = [&] {
        std::vector<TreeNode*> list;
        for (int i = 0; i < node->childCount(); ++i)
            list.push_back(node->child(i));
        return list;
    }();
    Recorder recorder;
    t.tree.addObserver(&recorder);

    DetachedSubtree held;
    t.tree.detach(node, held);
    EXPECT_TRUE(held.holdsNodes());
    EXPECT_EQ(held.top(), node);
    EXPECT_EQ(held.nodeCount(), c.nodes);
    EXPECT_EQ(t.tree.nodeCount(), total - c.nodes);
    EXPECT_EQ(t.tree.detachedNodeCount(), c.nodes);
    EXPECT_EQ(outline(t.tree), c.outlineWithout);

    EXPECT_EQ(t.tree.reattach(held), node);
    EXPECT_FALSE(held.holdsNodes());
    EXPECT_EQ(outline(t.tree), t.whole);
    EXPECT_EQ(t.tree.nodeCount(), total);
    EXPECT_EQ(t.tree.detachedNodeCount(), 0u);
    // The same nodes: pointers, labels and children as they were.
    for (int i = 0; i < node->childCount(); ++i)
        EXPECT_EQ(node->child(i), children[std::size_t(i)]);
    const std::string place = c.parentAndRow;
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"-?" + place, "-" + place, "+?" + place, "+" + place}));
    t.tree.removeObserver(&recorder);
}

INSTANTIATE_TEST_SUITE_P(Places, DetachTest, testing::ValuesIn(kDetachCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Undo takes changes back in the reverse order: each reattach finds its
// parent's list as its detach left it, also when siblings came and went in
// between and lists grew and were emptied.
TEST(DetachedSubtreeTest, ReattachInReverseOrderRestoresTheTree)
{
    SmallTree t;
    DetachedSubtree first;
    DetachedSubtree second;
    DetachedSubtree third;
    t.tree.detach(t.a0, first);
    t.tree.detach(t.a1, second); // A loses its last child
    for (int i = 0; i < 40; ++i)
        t.tree.appendChild(t.A, "grown");
    while (t.A->childCount() > 0)
        t.tree.remove(t.A->child(0));
    t.tree.detach(t.A, third);
    EXPECT_EQ(outline(t.tree), "R\n\tB\n\t\tb0\n\tC\nS\n");

    t.tree.reattach(third);
    t.tree.reattach(second);
    t.tree.reattach(first);
    EXPECT_EQ(outline(t.tree), t.whole);
    EXPECT_EQ(t.a10->parent(), t.a1);
    EXPECT_EQ(t.a1->row(), 1);
}

TEST(DetachedSubtreeTest, ReattachWhereTheRowIsGoneFailsAndKeepsTheSubtree)
{
    SmallTree t;
    DetachedSubtree held;
    t.tree.detach(t.C, held);
    t.tree.remove(t.B);
    try {
        t.tree.reattach(held);
        FAIL();
    } catch (const Failure& failure) {
        EXPECT_STREQ(failure.what(), "List index out of bounds (2)");
    }
    EXPECT_TRUE(held.holdsNodes());
    EXPECT_EQ(outline(t.tree), "R\n" + kA + "S\n");
    EXPECT_THROW(t.tree.detach(t.A, held), std::invalid_argument);
}

// The removal notice comes once the change is made: the subtree is held
// already, so an observer hears a change that nothing can undo half way.
TEST(DetachedSubtreeTest, TheRemovedNoticeComesWithTheSubtreeHeld)
{
    SmallTree t;
    DetachedSubtree held;
    struct SeesTheHeldTop : TreeObserver {
        explicit SeesTheHeldTop(const DetachedSubtree& held) : held_(held) {}
        void removed(const TreeNode*, int) noexcept override { top = held_.top(); }
        const DetachedSubtree& held_;
        const TreeNode* top = nullptr;
    } observer(held);
    t.tree.addObserver(&observer);
    t.tree.detach(t.B, held);
    t.tree.removeObserver(&observer);
    EXPECT_EQ(observer.top, t.B);
    EXPECT_EQ(held.top(), t.B);
    t.tree.reattach(held);
    EXPECT_EQ(outline(t.tree), t.whole);
}

TEST(DetachedSubtreeTest, FreedNodesAreTakenAgain)
{
    SmallTree t;
    TreeNode* a0 = t.a0;
    {
        DetachedSubtree held;
        t.tree.detach(a0, held);
    } // its destruction frees the node
    EXPECT_EQ(t.tree.detachedNodeCount(), 0u);
    EXPECT_EQ(t.tree.appendChild(t.C, "new"), a0);

    DetachedSubtree held;
    t.tree.detach(t.A, held);
    t.tree.discard(held);
    EXPECT_FALSE(held.holdsNodes());
    EXPECT_EQ(t.tree.nodeCount(), 6u);
    EXPECT_EQ(outline(t.tree), "R\n\tB\n\t\tb0\n\tC\n\t\tnew\nS\n");
}

TEST(DetachedSubtreeTest, SwapContentsTradesNodesAndKeepsThemValid)
{
    SmallTree t;
    PolygonTree other;
    TreeNode* x = other.appendTopLevel("X");
    Recorder mine;
    Recorder theirs;
    t.tree.addObserver(&mine);
    other.addObserver(&theirs);

    t.tree.swapContents(other);
    EXPECT_EQ(outline(t.tree), "X\n");
    EXPECT_EQ(outline(other), t.whole);
    EXPECT_EQ(t.tree.nodeCount(), 1u);
    EXPECT_EQ(other.nodeCount(), 9u);
    EXPECT_EQ(other.rootNode(), t.R);
    EXPECT_EQ(t.a10->parent(), t.a1);
    EXPECT_EQ(t.a10->label(), kLong);
    EXPECT_EQ(mine.events, (std::vector<std::string>{"reset?", "reset"}));
    EXPECT_EQ(theirs.events, (std::vector<std::string>{"reset?", "reset"}));

    // Each tree goes on allocating in its own contents.
    other.appendChild(t.C, "c0");
    t.tree.appendChild(x, "x0");
    t.tree.swapContents(other);
    EXPECT_EQ(outline(t.tree), "R\n" + kA + "\tB\n\t\tb0\n\tC\n\t\tc0\nS\n");
    EXPECT_EQ(outline(other), "X\n\tx0\n");
    EXPECT_EQ(t.C->child(0)->label(), "c0");
    t.tree.removeObserver(&mine);
    other.removeObserver(&theirs);
}

// A history holds detached subtrees of contents that a load then traded
// away: they are freed into whichever tree holds those contents, or not at
// all once the contents are gone.
TEST(DetachedSubtreeTest, DetachedSubtreesGoWithTheirContents)
{
    auto t = std::make_unique<SmallTree>();
    auto held = std::make_unique<DetachedSubtree>();
    t->tree.detach(t->a1, *held); // with the heap label
    PolygonTree stash;
    t->tree.swapContents(stash);
    EXPECT_EQ(stash.detachedNodeCount(), 2u);
    EXPECT_EQ(t->tree.detachedNodeCount(), 0u);

    // Put back in the contents it came from, now the stash's.
    stash.reattach(*held);
    EXPECT_EQ(outline(stash), t->whole);
    stash.detach(t->a1, *held);
    t->tree.swapContents(stash);
    held.reset(); // freed into the tree that holds its contents again
    EXPECT_EQ(t->tree.detachedNodeCount(), 0u);
    EXPECT_EQ(t->tree.nodeCount(), 7u);

    // Contents cleared, or destroyed with their tree, first: the subtree then
    // holds nothing, and its destruction touches nothing.
    DetachedSubtree cleared;
    t->tree.detach(t->B, cleared);
    t->tree.clear();
    EXPECT_FALSE(cleared.holdsNodes());
    TreeNode* kept = t->tree.appendTopLevel(kLong);
    DetachedSubtree orphan;
    t->tree.detach(kept, orphan);
    t.reset();
    EXPECT_FALSE(orphan.holdsNodes());
}

} // namespace
} // namespace quorvel
