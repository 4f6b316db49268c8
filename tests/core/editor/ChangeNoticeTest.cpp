// A change notice cannot fail: an observer that cannot keep up with a change
// for want of memory drops what it kept, and the change and its step stand.
#include "core/editor/EditHistory.h"
#include "core/redraw/StoredPolygons.h"
#include "store/tree/PolygonTree.h"

#include "FailingAllocation.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace quorvel {
namespace {

// Makes the next allocation fail once it hears a label change: the observers
// after it hear the change in a process out of memory.
class MemoryRunsOutOnLabelChange final : public TreeObserver {
public:
    explicit MemoryRunsOutOnLabelChange(PolygonTree& tree) : tree_(tree) { tree_.addObserver(this); }
    ~MemoryRunsOutOnLabelChange() override { tree_.removeObserver(this); }
    MemoryRunsOutOnLabelChange(const MemoryRunsOutOnLabelChange&) = delete;
    MemoryRunsOutOnLabelChange& operator=(const MemoryRunsOutOnLabelChange&) = delete;

    void labelChanged(const TreeNode* /*node*/) noexcept override { failing.emplace(); }

    std::optional<NextAllocationFails> failing;

private:
    PolygonTree& tree_;
};

std::vector<TPoint> pointsOf(const StoredPolygons::Reading& reading, std::size_t polygon)
{
    return {reading.batch.polygon(polygon).begin(), reading.batch.polygon(polygon).end()};
}

TEST(ChangeNoticeTest, AnObserverThatCannotKeepItsCacheReadsAgainAndTheStepStands)
{
    PolygonTree tree;
    TreeNode* polygons = tree.appendTopLevel("Polygons");
    TreeNode* polygon = tree.appendChild(polygons, "Polygon 1");
    TreeNode* x = nullptr;
    for (int i = 0; i < 3; ++i) {
        TreeNode* point = tree.appendChild(polygon, "Point");
        TreeNode* pointX = tree.appendChild(point, "X=" + std::to_string(i));
        tree.appendChild(point, "Y=7");
        if (i == 1)
            x = pointX;
    }
    EditHistory history(tree);
    MemoryRunsOutOnLabelChange memory(tree);
    StoredPolygons stored(tree); // hears the change after memory ran out
    ASSERT_EQ(pointsOf(stored.read(*polygons), 0), (std::vector<TPoint>{{0, 7}, {1, 7}, {2, 7}}));

    EXPECT_NO_THROW(history.setLabel(x, "X=40"));
    ASSERT_TRUE(memory.failing.has_value());
    EXPECT_TRUE(memory.failing->failed()) << "the stored polygons' note of the change took memory";
    memory.failing.reset();

    EXPECT_EQ(x->label(), "X=40");
    EXPECT_EQ(history.stepsDone(), 1);
    EXPECT_EQ(pointsOf(stored.read(*polygons), 0), (std::vector<TPoint>{{0, 7}, {40, 7}, {2, 7}}));
    history.undo();
    EXPECT_EQ(x->label(), "X=1");
    EXPECT_EQ(history.stepsDone(), 0);
    EXPECT_EQ(pointsOf(stored.read(*polygons), 0), (std::vector<TPoint>{{0, 7}, {1, 7}, {2, 7}}));
}

} // namespace
} // namespace quorvel
