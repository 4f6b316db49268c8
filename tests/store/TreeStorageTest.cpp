// How the tree keeps its nodes: labels of every length in and out of the node,
// child lists that grow and shrink under nodes that never move, freed memory
// taken again, several trees at once, and running out of memory.
#include "TreeOutline.h"
#include "store/Failure.h"
#include "store/tree/PolygonTree.h"
#include "store/format/TreeShape.h"
#include "tests/support/ChildProcess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace quorvel {
namespace {

using namespace std::string_literals;

// Labels on both sides of each place the storage changes: 7 bytes in the
// node, up to 15 in a box, longer on the heap; with NUL and 0xFF bytes.
const std::vector<std::string> kLabels = {
    "",
    "X=5",
    "\xFF\xFF\xFF\xFF\xFF\xFF\xFF",
    "Point 10",
    "a\0b\0c\0d\0"s,
    "Polygon 123456",
    "fifteen bytes.."s,
    "sixteen bytes..."s,
    std::string(1000, '\0'),
    std::string(100000, '\xFF'),
};

TEST(TreeStorageTest, LabelsOfEveryLengthKeepTheirBytes)
{
    PolygonTree tree;
    TreeNode* root = tree.appendTopLevel("root");
    for (const std::string& label : kLabels)
        EXPECT_EQ(tree.appendChild(root, label)->label(), label);
    for (int i = 0; i < root->childCount(); ++i)
        EXPECT_EQ(root->child(i)->label(), kLabels[std::size_t(i)]) << i;
}

// Every kind of label replaced by every other, and by a part of itself.
TEST(TreeStorageTest, SetLabelGoesFromAnyLengthToAny)
{
    PolygonTree tree;
    TreeNode* root = tree.appendTopLevel("root");
    for (const std::string& before : kLabels) {
        for (const std::string& after : kLabels) {
            TreeNode* node = tree.appendChild(root, before);
            tree.setLabel(node, after);
            EXPECT_EQ(node->label(), after) << before.size() << " to " << after.size();
        }
        TreeNode* node = tree.appendChild(root, before);
        for (const std::size_t keep : {before.size(), before.size() / 2, std::size_t{1}, std::size_t{0}}) {
            const std::string expected = before.substr(0, keep);
            tree.setLabel(node, node->label().substr(0, keep));
            EXPECT_EQ(node->label(), expected) << before.size() << " cut to " << keep;
        }
    }
    EXPECT_EQ(tree.nodeCount(), 1 + kLabels.size() * (kLabels.size() + 1));
}

// Every child of parent is at its row, under parent, at the place saved.
bool childrenAreInPlace(const TreeNode* parent, const std::vector<TreeNode*>& saved)
{
    if (parent->childCount() != int(saved.size()))
        return false;
    for (int i = 0; i < parent->childCount(); ++i) {
        const TreeNode* child = parent->child(i);
        if (child != saved[std::size_t(i)] || child->row() != i || child->parent() != parent)
            return false;
    }
    return true;
}

// A quarter of a million children: the list moves many times as it grows,
// at last into a run of blocks of its own, and the nodes stay where they are.
TEST(TreeStorageTest, ChildListsGrowAndShrinkUnderNodesThatStay)
{
    PolygonTree tree;
    TreeNode* root = tree.appendTopLevel("root");
    std::vector<TreeNode*> saved;
    for (int i = 0; i < 250000; ++i) {
        saved.push_back(tree.appendChild(root, "n"));
        if (i % 1000 == 7)
            tree.appendChild(saved.back(), "child");
    }
    EXPECT_TRUE(childrenAreInPlace(root, saved));
    // The first, one in the middle, the last and one near the start.
    for (const auto rowOf : {+[](std::size_t) { return std::size_t{0}; }, +[](std::size_t n) { return n / 2; },
                             +[](std::size_t n) { return n - 1; }, +[](std::size_t) { return std::size_t{1000}; }}) {
        const std::size_t row = rowOf(saved.size());
        tree.remove(saved[row]);
        saved.erase(saved.begin() + std::ptrdiff_t(row));
        EXPECT_TRUE(childrenAreInPlace(root, saved)) << row;
    }
    const auto parents
        = std::count_if(saved.begin(), saved.end(), [](const TreeNode* n) { return n->childCount() == 1; });
    EXPECT_EQ(parents, 250);
    EXPECT_EQ(tree.nodeCount(), 1 + saved.size() + 250);
}

// A subtree removed and built again takes the memory it had: nodes, lists and
// boxed labels go back for reuse instead of piling up, so the nodes of the
// later builds lie where nodes, lists and labels of the first one lay.
TEST(TreeStorageTest, RemovedNodesAreTakenAgain)
{
    PolygonTree tree;
    createRoot(tree);
    const auto build = [&tree] {
        std::set<const TreeNode*> nodes;
        for (int p = 0; p < 500; ++p) {
            TreeNode* polygon = tree.appendChild(tree.rootNode(), polygonLabel(p + 1000000));
            nodes.insert(polygon);
            for (int i = 0; i < 10; ++i)
                nodes.insert(tree.appendChild(polygon, pointLabel(i)));
        }
        return nodes;
    };
    const std::set<const TreeNode*> first = build();
    std::set<const TreeNode*> all = first;
    for (int round = 0; round < 3; ++round) {
        while (tree.rootNode()->childCount() > 0)
            tree.remove(tree.rootNode()->child(tree.rootNode()->childCount() - 1));
        const std::set<const TreeNode*> again = build();
        all.insert(again.begin(), again.end());
    }
    // Without reuse the four builds would take four times the places.
    EXPECT_LE(all.size(), first.size() + 50);
    EXPECT_EQ(tree.rootNode()->child(499)->label(), "Polygon 1000499");
}

// Two trees built in turn: each node answers from its own tree.
TEST(TreeStorageTest, TreesBuiltInTurnStayApart)
{
    PolygonTree one;
    PolygonTree other;
    TreeNode* a = one.appendTopLevel("one");
    TreeNode* b = other.appendTopLevel("other");
    for (int i = 0; i < 3; ++i) {
        a = one.appendChild(a, "a" + std::to_string(i) + " long enough for a box");
        b = other.appendChild(b, "b" + std::to_string(i));
    }
    EXPECT_EQ(outline(one),
              "one\n\ta0 long enough for a box\n\t\ta1 long enough for a box\n"
              "\t\t\ta2 long enough for a box\n");
    EXPECT_EQ(outline(other), "other\n\tb0\n\t\tb1\n\t\t\tb2\n");
    EXPECT_EQ(a->parent()->parent()->parent(), one.topLevel(0));
    EXPECT_EQ(b->parent()->parent()->parent(), other.topLevel(0));
}

// Clearing, removing and destroying let go of labels kept on the heap (the
// sanitizer build finds a leak), and a tree cleared is built again.
TEST(TreeStorageTest, LongLabelsGoWithTheirNodes)
{
    const std::string longLabel(300, 'L');
    {
        PolygonTree tree;
        TreeNode* top = tree.appendTopLevel(longLabel);
        tree.appendChild(tree.appendChild(top, longLabel), longLabel);
        tree.remove(top->child(0));
        tree.clear();
        EXPECT_TRUE(tree.empty());
        top = tree.appendTopLevel("short");
        tree.appendChild(top, longLabel + "!");
        EXPECT_EQ(outline(tree), "short\n\t" + longLabel + "!\n");
    }
    PolygonTree tree;
    tree.appendChild(tree.appendTopLevel(longLabel), longLabel);
}

TEST(TreeStorageTest, VisitInPreorderGivesEachNodeWithItsDepth)
{
    PolygonTree tree;
    TreeNode* a = tree.appendTopLevel("a");
    tree.appendChild(tree.appendChild(tree.appendChild(a, "b"), "c"), "d");
    tree.appendChild(a, "e");
    tree.appendChild(tree.appendTopLevel("f"), "g");
    tree.appendTopLevel("h");
    std::string visited;
    tree.visitInPreorder([&visited](const TreeNode& node, std::size_t depth) {
        visited.append(depth, '\t');
        visited.append(node.label());
        visited += '\n';
    });
    EXPECT_EQ(visited, outline(tree));
    EXPECT_EQ(visited, "a\n\tb\n\t\tc\n\t\t\td\n\te\nf\n\tg\nh\n");
}

// Appending until memory runs out ends in "Unable to insert an item" with the
// tree whole and usable: run in a child under an address-space limit.
TEST(TreeStorageTest, RunningOutOfMemoryKeepsTheTree)
{
    if (!testing_support::kAddressSpaceCanBeLimited)
        GTEST_SKIP() << "no address-space limit under AddressSanitizer";
    const std::string outcome = testing_support::runInChild([] {
        PolygonTree tree;
        createRoot(tree);
        testing_support::limitAddressSpaceToHeadroom(rlim_t{128} << 20);
        std::size_t appended = 1;
        std::string message;
        try {
            for (int p = 0;; ++p) {
                TreeNode* polygon = tree.appendChild(tree.rootNode(), polygonLabel(p));
                ++appended;
                for (int i = 0; i < 10; ++i) {
                    TreeNode* point = tree.appendChild(polygon, pointLabel(i));
                    ++appended;
                    tree.appendChild(point, xLabel(p));
                    ++appended;
                }
            }
        } catch (const Failure& failure) {
            message = failure.what();
        }
        std::size_t walked = 0;
        bool inPlace = true;
        tree.visitInPreorder([&](const TreeNode& node, std::size_t) {
            ++walked;
            const TreeNode* parent = node.parent();
            inPlace = inPlace && (parent == nullptr || parent->child(node.row()) == &node);
        });
        tree.remove(tree.rootNode()->child(0));
        tree.appendChild(tree.rootNode(), "after");
        return message + (appended > 100000 ? " after many" : " too early")
            + (walked == appended && tree.nodeCount() == appended - 21 + 1 && inPlace ? ", whole" : ", broken");
    });
    EXPECT_EQ(outcome, "Unable to insert an item after many, whole");
}

} // namespace
} // namespace quorvel
