// The kept points of the stored polygons against a fresh reading of the tree,
// through every kind of change the tree and its windows make.
#include "core/redraw/StoredPolygons.h"

#include "store/tree/PolygonTree.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

namespace quorvel {
namespace {

// What a reading gives, in a form to compare.
struct ReadingText {
    std::vector<std::vector<TPoint>> polygons;
    std::string failure;
    bool operator==(const ReadingText&) const = default;
};

ReadingText textOf(const StoredPolygons::Reading& reading)
{
    ReadingText text;
    for (std::size_t i = 0; i < reading.batch.size(); ++i)
        text.polygons.emplace_back(reading.batch.polygon(i).begin(), reading.batch.polygon(i).end());
    text.failure = reading.failure ? reading.failure->what() : "";
    return text;
}

ReadingText freshReading(PolygonTree& tree)
{
    StoredPolygons fresh(tree);
    return textOf(fresh.read(*tree.firstTopLevel()));
}

std::vector<TreeNode*> allNodes(const PolygonTree& tree)
{
    std::vector<TreeNode*> nodes;
    std::vector<TreeNode*> pending;
    for (int i = 0; i < tree.topLevelCount(); ++i)
        pending.push_back(tree.topLevel(i));
    while (!pending.empty()) {
        TreeNode* node = pending.back();
        pending.pop_back();
        nodes.push_back(node);
        for (int i = 0; i < node->childCount(); ++i)
            pending.push_back(node->child(i));
    }
    return nodes;
}

// After every step of a long random run of appends, label changes and
// removals anywhere in a tree shaped like stored polygons, reading through
// the kept points gives what reading the tree afresh gives.
TEST(StoredPolygonsTest, FollowsEveryChangeOfTheTree)
{
    const char* const labels[] = {"X=1", "Y=-5", "X=abc", "Point 0", "", "X=$1F", "X=2147483647", "Y= 3"};
    std::uint32_t state = 7;
    const auto below = [&state](std::size_t range) {
        state = state * 1664525u + 1013904223u;
        return static_cast<std::size_t>((state >> 8) % range);
    };
    PolygonTree tree;
    StoredPolygons stored(tree);
    TreeNode* root = tree.appendTopLevel("Polygons");
    for (int polygon = 0; polygon < 6; ++polygon) {
        TreeNode* node = tree.appendChild(root, "Polygon");
        for (int point = 0; point < 3; ++point) {
            TreeNode* p = tree.appendChild(node, "Point");
            tree.appendChild(p, "X=" + std::to_string(point));
            tree.appendChild(p, "Y=" + std::to_string(polygon));
        }
    }
    for (int step = 0; step < 3000; ++step) {
        std::vector<TreeNode*> nodes = allNodes(tree);
        const char* label = labels[below(std::size(labels))];
        const std::size_t action = nodes.empty() ? 0 : below(10);
        if (action < 5)
            tree.appendChild(nodes.empty() || below(16) == 0 ? nullptr : nodes[below(nodes.size())], label);
        else if (action < 9)
            tree.setLabel(nodes[below(nodes.size())], label);
        else
            tree.remove(nodes[below(nodes.size())]);
        if (tree.empty())
            continue;
        // Not every step reads, so that changes pile up between readings.
        if (below(3) == 0) {
            ASSERT_EQ(textOf(stored.read(*tree.firstTopLevel())), freshReading(tree)) << "after step " << step;
        }
    }
}

// Three polygons of three good points each under "Polygons"; polygon p's
// point i is (i, p).
void buildPolygons(PolygonTree& tree)
{
    TreeNode* root = tree.appendTopLevel("Polygons");
    for (int polygon = 0; polygon < 3; ++polygon) {
        TreeNode* node = tree.appendChild(root, "Polygon " + std::to_string(polygon));
        for (int point = 0; point < 3; ++point) {
            TreeNode* p = tree.appendChild(node, "Point " + std::to_string(point));
            tree.appendChild(p, "X=" + std::to_string(point));
            tree.appendChild(p, "Y=" + std::to_string(polygon));
        }
    }
}

// A node by its rows from the top level: "0/1/2" is point 2 of polygon 1.
TreeNode* nodeAt(const PolygonTree& tree, const std::string& path)
{
    TreeNode* node = tree.topLevel(path[0] - '0');
    for (std::size_t i = 2; i < path.size(); i += 2)
        node = node->child(path[i] - '0');
    return node;
}

struct ChangeCase {
    const char* name;
    void (*change)(PolygonTree&);
};

void PrintTo(const ChangeCase& row, std::ostream* os) { *os << row.name; }

class StoredPolygonsChangeTest : public testing::TestWithParam<ChangeCase> {};

// Read once, changed once, read again: the same as a fresh reading.
TEST_P(StoredPolygonsChangeTest, ReadsAgainWhatTheChangeTouched)
{
    PolygonTree tree;
    buildPolygons(tree);
    StoredPolygons stored(tree);
    ASSERT_EQ(textOf(stored.read(*tree.firstTopLevel())), freshReading(tree));
    GetParam().change(tree);
    ASSERT_FALSE(tree.empty());
    EXPECT_EQ(textOf(stored.read(*tree.firstTopLevel())), freshReading(tree));
}

const ChangeCase kChanges[] = {
    {"x_label", [](PolygonTree& t) { t.setLabel(nodeAt(t, "0/1/2/0"), "X=9"); }},
    {"y_label_made_bad", [](PolygonTree& t) { t.setLabel(nodeAt(t, "0/0/1/1"), "Y=z"); }},
    {"x_removed", [](PolygonTree& t) { t.remove(nodeAt(t, "0/1/0/0")); }},
    {"third_coordinate_removed_then_x",
     [](PolygonTree& t) {
         t.appendChild(nodeAt(t, "0/2/2"), "X=5");
         t.remove(nodeAt(t, "0/2/2/0"));
     }},
    {"point_added", [](PolygonTree& t) { t.appendChild(nodeAt(t, "0/0"), "Point 3"); }},
    {"point_removed", [](PolygonTree& t) { t.remove(nodeAt(t, "0/1/1")); }},
    {"polygon_removed", [](PolygonTree& t) { t.remove(nodeAt(t, "0/0")); }},
    {"polygon_added", [](PolygonTree& t) { t.appendChild(nodeAt(t, "0"), "Polygon 3"); }},
    {"first_top_level_removed",
     [](PolygonTree& t) {
         buildPolygons(t);
         t.setLabel(nodeAt(t, "1/0/0/0"), "X=7");
         t.remove(nodeAt(t, "0"));
     }},
    {"other_top_level_changed",
     [](PolygonTree& t) {
         t.appendTopLevel("More");
         t.setLabel(t.topLevel(1), "X=1");
     }},
    {"below_a_coordinate", [](PolygonTree& t) { t.appendChild(nodeAt(t, "0/0/0/0"), "X=4"); }},
};

INSTANTIATE_TEST_SUITE_P(Changes, StoredPolygonsChangeTest, testing::ValuesIn(kChanges),
                         [](const testing::TestParamInfo<ChangeCase>& info) { return std::string(info.param.name); });

// A load replaces the tree in one go; nothing kept from before survives.
TEST(StoredPolygonsTest, ForgetsEverythingOnABulkReplacement)
{
    PolygonTree tree;
    StoredPolygons stored(tree);
    TreeNode* root = tree.appendTopLevel("Polygons");
    TreeNode* point = tree.appendChild(tree.appendChild(root, "Polygon 0"), "Point 0");
    tree.appendChild(point, "X=1");
    tree.appendChild(point, "Y=2");
    ASSERT_EQ(stored.read(*tree.firstTopLevel()).batch.size(), 1u);
    {
        PolygonTree::BulkUpdate bulk(tree);
        tree.setLabel(point->child(0), "X=7");
    }
    const StoredPolygons::Reading reading = stored.read(*tree.firstTopLevel());
    ASSERT_EQ(reading.batch.size(), 1u);
    EXPECT_EQ(reading.batch.polygon(0)[0], (TPoint{7, 2}));
}

} // namespace
} // namespace quorvel
