// The edit mode's selection: taken by a press, kept on its polygon and corner
// as the tree changes around them, dropped when they go.
#include "core/editor/edit/EditMode.h"
#include "FakeView.h"
#include "NoPictureFiles.h"
#include "core/editor/Editor.h"
#include "store/tree/PolygonTree.h"
#include "store/format/TreeShape.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace quorvel {
namespace {

struct ModeFixture {
    FakeView view;
    PolygonTree tree;
    Editor editor{view, tree, noPictureFiles()};
    EditMode& mode = editor.editMode();

    ModeFixture()
    {
        editor.FormCreate();
        createRoot(tree);
        for (const std::vector<TPoint>& corners : {std::vector<TPoint>{{10, 10}, {50, 10}, {50, 50}},
                                                   std::vector<TPoint>{{100, 100}, {140, 100}, {120, 140}}})
            appendCorners(tree, tree.appendChild(tree.rootNode(), "Polygon"), corners);
        EXPECT_TRUE(editor.enterEditMode());
    }
    TreeNode* polygon(int row) const { return tree.rootNode()->child(row); }
    using Selection = EditMode::Selection;
};

TEST(EditModeTest, APressSelectsACornerOrAPolygonOrNothing)
{
    ModeFixture f;
    f.mode.selectAt({50, 11}, 3);
    EXPECT_EQ(f.mode.selection(), (ModeFixture::Selection{f.polygon(0), 1}));
    f.mode.selectAt({120, 110}, 3);
    EXPECT_EQ(f.mode.selection(), (ModeFixture::Selection{f.polygon(1), -1}));
    f.mode.selectAt({300, 300}, 3);
    EXPECT_EQ(f.mode.selection(), std::nullopt);
    EXPECT_EQ(f.mode.hoverAt({10, 10}, 3)->polygon, f.polygon(0));
    f.editor.leaveEditMode();
    EXPECT_FALSE(f.mode.on());
    EXPECT_EQ(f.mode.hover(), std::nullopt);
}

TEST(EditModeTest, TheSelectedCornerKeepsItsPointAsCornersComeAndGo)
{
    ModeFixture f;
    f.mode.select(f.polygon(1), 2);
    f.editor.editPolygons([&](PolygonEdits& e) { e.insertCorner(f.polygon(1), 0, {120, 90}); });
    EXPECT_EQ(f.mode.selection(), (ModeFixture::Selection{f.polygon(1), 3}));
    f.editor.editPolygons([&](PolygonEdits& e) { e.deleteCorner(f.polygon(1), 0); });
    EXPECT_EQ(f.mode.selection(), (ModeFixture::Selection{f.polygon(1), 2}));
    f.editor.editPolygons([&](PolygonEdits& e) { e.deleteCorner(f.polygon(1), 2); });
    EXPECT_EQ(f.mode.selection(), (ModeFixture::Selection{f.polygon(1), -1}));
}

TEST(EditModeTest, TheSelectionGoesWithItsPolygonAndWhenItCannotBeEdited)
{
    ModeFixture f;
    TreeNode* second = f.polygon(1);
    f.mode.select(second);
    f.editor.editPolygons([&](PolygonEdits& e) { e.deletePolygon(f.polygon(0)); });
    EXPECT_EQ(f.mode.selection(), (ModeFixture::Selection{second, -1}));
    f.editor.editPolygons([&](PolygonEdits& e) { e.deletePolygon(second); });
    EXPECT_EQ(f.mode.selection(), std::nullopt);
    f.editor.undoTreeChange();
    f.mode.select(second);
    f.tree.setLabel(second->child(0)->child(0), "X=?"); // the redraw cannot read it
    EXPECT_EQ(f.mode.selection(), std::nullopt);
    f.mode.select(second);
    EXPECT_EQ(f.mode.selection(), std::nullopt);
}

} // namespace
} // namespace quorvel
