// An edit, undo or redo redraws only the rows of tiles the changed polygon
// reaches, before and after, and leaves Image1 exactly as the full redraw
// does: polygons sharing those rows, crossing the picture's edge, lying on
// tile borders.
#include "FakeView.h"
#include "NoPictureFiles.h"
#include "ShownImage.h"
#include "core/editor/Editor.h"
#include "core/editor/edit/PolygonEdits.h"
#include "store/format/TreeShape.h"
#include "store/tree/PolygonTree.h"
#include "tests/core/BlankPicture.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace quorvel {
namespace {

constexpr std::int32_t kSide = 320; // five tiles a side

// The rows of tiles a window would have to copy again.
std::set<std::int32_t> changedTileRows(Editor& editor)
{
    std::set<std::int32_t> rows;
    editor.Image1.raster()->changes().take([&](std::int32_t, std::int32_t top, std::int32_t, std::int32_t bottom) {
        for (std::int32_t y = top; y < bottom; y += TileMarks::kTileSide)
            rows.insert(y / TileMarks::kTileSide);
    });
    return rows;
}

struct Case {
    std::string name;
    // Polygon 0 is the one edited, 1 to 3 overlap it or lie far below.
    std::vector<std::vector<TPoint>> polygons;
    std::function<void(Editor&, TreeNode& root)> edit;
    std::set<std::int32_t> tileRowsAllowed;
};

TEST(PartialRedrawTest, RedrawsOnlyTheRowsTheChangeReachesAndEqualsTheFullRedraw)
{
    const std::vector<TPoint> far = {{10, 280}, {300, 270}, {150, 310}};
    const std::vector<TPoint> sharing = {{5, 10}, {200, 40}, {60, 50}};
    const auto edit = [](const std::function<void(PolygonEdits&, TreeNode&)>& change) {
        return [change](Editor& editor, TreeNode& root) {
            editor.editPolygons([&](PolygonEdits& edits) { change(edits, root); });
        };
    };
    const std::vector<Case> cases = {
        {"moveCornerOverAnother",
         {{{20, 20}, {100, 30}, {40, 60}}, sharing, far},
         edit([](PolygonEdits& e, TreeNode& root) {
             e.moveCorner(root.child(0), 1, {90, 45});
         }),
         {0}},
        {"moveCornerAcrossTileBorder",
         {{{20, 62}, {100, 63}, {40, 66}}, far},
         edit([](PolygonEdits& e, TreeNode& root) {
             e.moveCorner(root.child(0), 2, {41, 64});
         }),
         {0, 1}},
        {"moveCornerOutOfThePicture",
         {{{300, 100}, {319, 110}, {310, 120}}, far},
         edit([](PolygonEdits& e, TreeNode& root) {
             e.moveCorner(root.child(0), 1, {340, 70});
         }),
         {1}},
        {"movePolygonFarDown",
         {{{20, 20}, {100, 30}, {40, 40}}, sharing, far},
         edit([](PolygonEdits& e, TreeNode& root) { e.movePolygon(root.child(0), 0, 180); }),
         {0, 3}},
        {"insertCorner",
         {{{20, 20}, {100, 30}, {40, 40}}, sharing, far},
         edit([](PolygonEdits& e, TreeNode& root) {
             e.insertCorner(root.child(0), 1, {70, 5});
         }),
         {0}},
        {"deleteCorner",
         {{{20, 20}, {100, 30}, {40, 40}}, sharing, far},
         edit([](PolygonEdits& e, TreeNode& root) { e.deleteCorner(root.child(0), 0); }),
         {0}},
        {"deleteTheLastDrawn",
         {far, sharing, {{20, 20}, {100, 30}, {40, 40}}},
         edit([](PolygonEdits& e, TreeNode& root) { e.deletePolygon(root.child(2)); }),
         {0}},
        {"deleteTheFirstDrawn",
         {{{20, 20}, {100, 30}, {40, 40}}, sharing, far},
         edit([](PolygonEdits& e, TreeNode& root) { e.deletePolygon(root.child(0)); }),
         {0}},
        {"afterTheRestoreButtonDrawsAll",
         {{{20, 20}, {100, 30}, {40, 40}}, sharing, far},
         [](Editor& editor, TreeNode& root) {
             editor.SpeedButton2Click();
             editor.editPolygons([&](PolygonEdits& e) { e.moveCorner(root.child(0), 1, {90, 45}); });
         },
         {0, 4}},
        {"undoOfAnInsertedCorner",
         {{{20, 20}, {100, 30}, {40, 40}}, sharing, far},
         [](Editor& editor, TreeNode& root) {
             editor.editPolygons([&](PolygonEdits& e) { e.insertCorner(root.child(0), 1, {70, 5}); });
             editor.undoTreeChange();
             editor.redoTreeChange();
             editor.undoTreeChange();
         },
         {0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeView view;
        PolygonTree tree;
        Editor editor(view, tree, noPictureFiles());
        editor.FormCreate();
        createRoot(tree);
        editor.SourcePicture.assign(std::make_unique<BlankPicture>(kSide, kSide));
        editor.pictureRestore();
        for (std::size_t p = 0; p < c.polygons.size(); ++p)
            appendCorners(tree, tree.appendChild(tree.rootNode(), polygonLabel(std::int32_t(p))), c.polygons[p]);
        editor.btnRefreshClick();
        ASSERT_TRUE(editor.enterEditMode());
        changedTileRows(editor);

        c.edit(editor, *tree.rootNode());
        const Shown afterEdit = shown(editor);
        EXPECT_EQ(changedTileRows(editor), c.tileRowsAllowed);
        editor.btnRefreshClick();
        EXPECT_TRUE(afterEdit == shown(editor));
    }
}

} // namespace
} // namespace quorvel
