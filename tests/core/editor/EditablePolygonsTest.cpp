// Picking a polygon and its part on the picture, and the index following the
// tree's changes.
#include "core/editor/edit/EditablePolygons.h"
#include "core/editor/edit/OutlineGeometry.h"
#include "store/format/PointReading.h"
#include "store/tree/PolygonTree.h"
#include "store/format/TreeShape.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <random>
#include <string>
#include <variant>
#include <vector>

namespace quorvel {
namespace {

TreeNode* addPolygon(PolygonTree& tree, const std::vector<TPoint>& corners, int row = -1)
{
    TreeNode* root = tree.rootNode();
    TreeNode* polygon = tree.insertChild(root, row < 0 ? root->childCount() : row, "Polygon");
    appendCorners(tree, polygon, corners);
    return polygon;
}

// Two overlapping squares, a triangle, a polygon the redraw cannot read and
// one after it.
struct Scene {
    PolygonTree tree;
    EditablePolygons polygons{tree};
    Scene()
    {
        createRoot(tree);
        addPolygon(tree, {{10, 10}, {50, 10}, {50, 50}, {10, 50}});
        addPolygon(tree, {{30, 30}, {70, 30}, {70, 70}, {30, 70}});
        addPolygon(tree, {{100, 100}, {140, 100}, {120, 140}});
        TreeNode* bad = addPolygon(tree, {{300, 300}});
        tree.setLabel(bad->child(0)->child(0), "X=abc");
        addPolygon(tree, {{200, 200}, {240, 200}, {220, 240}});
    }
};

struct PickCase {
    const char* what;
    TPoint at;
    std::optional<PolygonHit> expected; // polygon left out: compared by row
};

PolygonHit hit(int row, PolygonPart part, int index) { return {nullptr, row, part, index}; }

void expectPick(EditablePolygons& polygons, const PickCase& c)
{
    std::optional<PolygonHit> got = polygons.pick(c.at, 3);
    if (got)
        got->polygon = nullptr;
    EXPECT_EQ(got, c.expected) << c.what;
}

TEST(EditablePolygonsTest, PicksTheNearestOutlineElseTheLastDrawnThatContainsThePoint)
{
    Scene s;
    const std::vector<PickCase> cases{
        {"a corner", {10, 10}, hit(0, PolygonPart::Corner, 0)},
        {"near a corner", {52, 48}, hit(0, PolygonPart::Corner, 2)},
        {"an edge's midpoint", {30, 10}, hit(0, PolygonPart::Midpoint, 0)},
        {"an edge", {20, 11}, hit(0, PolygonPart::Edge, 0)},
        {"the closing edge", {11, 20}, hit(0, PolygonPart::Edge, 3)},
        {"inside one", {20, 20}, hit(0, PolygonPart::Inside, 0)},
        {"inside two: the last drawn", {40, 40}, hit(1, PolygonPart::Inside, 0)},
        {"an outline before an inside", {51, 40}, hit(0, PolygonPart::Edge, 1)},
        {"equally near outlines: the last drawn", {30, 50}, hit(1, PolygonPart::Midpoint, 3)},
        {"a triangle's slanted edge", {137, 108}, hit(2, PolygonPart::Edge, 1)},
        {"nowhere", {90, 90}, std::nullopt},
        {"past the tolerance", {10, 6}, std::nullopt},
        {"the unreadable polygon", {300, 300}, std::nullopt},
        {"a polygon after it", {200, 200}, std::nullopt},
    };
    for (const PickCase& c : cases)
        expectPick(s.polygons, c);
    EXPECT_EQ(s.polygons.editableCount(), 3);
}

TEST(EditablePolygonsTest, FollowsTheTreesChanges)
{
    Scene s;
    TreeNode* root = s.tree.rootNode();
    // A corner moved by its label.
    s.tree.setLabel(root->child(0)->child(0)->child(0), "X=0");
    expectPick(s.polygons, {"moved corner", {0, 10}, hit(0, PolygonPart::Corner, 0)});
    expectPick(s.polygons, {"its old place", {10, 10}, hit(0, PolygonPart::Edge, 0)});
    // A corner taken away and one put in.
    s.tree.remove(root->child(2)->child(2));
    expectPick(s.polygons, {"a corner gone", {120, 140}, std::nullopt});
    TreeNode* point = s.tree.insertChild(root->child(2), 1, "Point 9");
    s.tree.appendChild(point, "X=120");
    s.tree.appendChild(point, "Y=80");
    expectPick(s.polygons, {"a corner put in", {120, 80}, hit(2, PolygonPart::Corner, 1)});
    // A polygon in front of the others, and one taken away.
    addPolygon(s.tree, {{32, 32}, {48, 32}, {48, 48}}, 0);
    expectPick(s.polygons, {"the rows move", {44, 38}, hit(2, PolygonPart::Inside, 0)});
    s.tree.remove(root->child(2));
    expectPick(s.polygons, {"the top one gone", {44, 38}, hit(1, PolygonPart::Inside, 0)});
    // The unreadable one mended: those after it become editable.
    s.tree.setLabel(root->child(3)->child(0)->child(0), "X=300");
    expectPick(s.polygons, {"mended", {300, 300}, hit(3, PolygonPart::Corner, 0)});
    expectPick(s.polygons, {"after it", {200, 200}, hit(4, PolygonPart::Corner, 0)});
    // Made unreadable again, then taken away.
    s.tree.remove(root->child(3)->child(0)->child(1));
    expectPick(s.polygons, {"unreadable again", {200, 200}, std::nullopt});
    s.tree.remove(root->child(3));
    expectPick(s.polygons, {"unreadable one gone", {200, 200}, hit(3, PolygonPart::Corner, 0)});
    // The whole tree anew.
    s.tree.clear();
    expectPick(s.polygons, {"empty tree", {40, 40}, std::nullopt});
    createRoot(s.tree);
    addPolygon(s.tree, {{40, 40}});
    expectPick(s.polygons, {"new root", {40, 40}, hit(0, PolygonPart::Corner, 0)});
}

// The pick by looking at every polygon, as the rule says.
std::optional<PolygonHit> pickByLookingAtAll(const PolygonTree& tree, EditablePolygons& polygons, TPoint p,
                                             double tolerance)
{
    const TreeNode* root = tree.rootNode();
    int editable = 0;
    std::vector<std::vector<TPoint>> read;
    for (; root != nullptr && editable < root->childCount(); ++editable) {
        const TreeNode* polygon = root->child(editable);
        std::vector<TPoint> corners;
        for (int i = 0; i < polygon->childCount(); ++i) {
            const PointOrFailure point = readPointOrFailure(*polygon->child(i));
            if (!std::holds_alternative<TPoint>(point))
                break;
            corners.push_back(std::get<TPoint>(point));
        }
        if (int(corners.size()) != polygon->childCount())
            break;
        read.push_back(std::move(corners));
    }
    EXPECT_EQ(polygons.editableCount(), editable);
    int best = -1;
    double bestDistance = std::numeric_limits<double>::infinity();
    for (int i = 0; i < editable; ++i) {
        const double d = nearestEdge(read[std::size_t(i)], p).distance;
        if (d <= tolerance && d <= bestDistance) {
            best = i;
            bestDistance = d;
        }
    }
    for (int i = 0; best < 0 && i < editable; ++i)
        if (containsPoint(read[std::size_t(i)], p))
            best = -2 - i;
    for (int i = editable - 1; best < -1 && i >= 0; --i)
        if (containsPoint(read[std::size_t(i)], p))
            best = i;
    if (best < 0)
        return std::nullopt;
    return polygons.partAt(root->child(best), p, tolerance);
}

TEST(EditablePolygonsTest, PicksAsLookingAtEveryPolygonWouldThroughRandomChanges)
{
    std::mt19937 random(27);
    const auto number = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    PolygonTree tree;
    EditablePolygons polygons(tree);
    createRoot(tree);
    const auto randomCorners = [&] {
        std::vector<TPoint> corners(std::size_t(number(1, 7)));
        const int x = number(0, 180);
        const int y = number(0, 180);
        for (TPoint& c : corners)
            c = {x + number(0, 40), y + number(0, 40)};
        return corners;
    };
    for (int i = 0; i < 60; ++i)
        addPolygon(tree, randomCorners());
    for (int round = 0; round < 400; ++round) {
        TreeNode* root = tree.rootNode();
        TreeNode* polygon = root->childCount() > 0 ? root->child(number(0, root->childCount() - 1)) : nullptr;
        switch (number(0, 5)) {
        case 0: addPolygon(tree, randomCorners(), number(0, root->childCount())); break;
        case 1:
            if (polygon != nullptr)
                tree.remove(polygon);
            break;
        case 2:
            if (polygon != nullptr && polygon->childCount() > 0)
                tree.setLabel(polygon->child(number(0, polygon->childCount() - 1))->child(number(0, 1)),
                              (number(0, 1) != 0 ? "X=" : "Y=") + std::to_string(number(0, 220)));
            break;
        case 3:
            if (polygon != nullptr && polygon->childCount() > 1)
                tree.remove(polygon->child(number(0, polygon->childCount() - 1)));
            break;
        case 4: // now and then a coordinate the redraw cannot read, or one mended
            if (polygon != nullptr && polygon->childCount() > 0 && number(0, 5) == 0)
                tree.setLabel(polygon->child(0)->child(0), number(0, 1) != 0 ? "X=?" : "X=5");
            break;
        default: break; // only picks
        }
        for (int pick = 0; pick < 20; ++pick) {
            const TPoint p{number(-5, 225), number(-5, 225)};
            const double tolerance = number(0, 6) / 2.0;
            EXPECT_EQ(polygons.pick(p, tolerance), pickByLookingAtAll(tree, polygons, p, tolerance))
                << "round " << round << " at " << p.X << "," << p.Y;
        }
    }
}

} // namespace
} // namespace quorvel
