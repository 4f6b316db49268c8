// Ctrl+Z in the main window: while a capture runs it takes back the last
// corner, as Backspace does, and leaves the tree's history alone; otherwise it
// undoes the last change to the tree.
#include "FakeView.h"
#include "NoPictureFiles.h"
#include "core/editor/Editor.h"
#include "store/tree/PolygonTree.h"
#include "store/format/TreeShape.h"
#include "tests/core/BlankPicture.h"
#include "tests/store/TreeOutline.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace quorvel {
namespace {

struct UndoKeyFixture {
    FakeView view;
    PolygonTree tree;
    Editor editor{view, tree, noPictureFiles()};

    UndoKeyFixture()
    {
        editor.FormCreate();
        createRoot(tree);
        editor.SourcePicture.assign(std::make_unique<BlankPicture>(40, 30));
        editor.pictureRestore();
        editor.btnNewPolClick();
        editor.Image1MouseDown(5, 5);
        editor.Image1MouseDown(30, 6);
        editor.Image1DblClick();
        editor.btnToTreeClick();
    }
};

TEST(UndoKeyTest, WhileCapturingTakesBackTheLastCornerAndLeavesTheTree)
{
    UndoKeyFixture f;
    const std::string stored = outline(f.tree);
    f.editor.btnNewPolClick();
    f.editor.Image1MouseDown(10, 10);
    f.editor.Image1MouseDown(20, 20);
    f.editor.undoKey();
    EXPECT_EQ(f.editor.state().PointCount, 1);
    EXPECT_EQ(outline(f.tree), stored);
    EXPECT_EQ(f.editor.history().stepsDone(), 1);
    f.editor.undoKey();
    f.editor.undoKey(); // no corner left: nothing
    EXPECT_EQ(f.editor.state().PointCount, 0);
    EXPECT_EQ(outline(f.tree), stored);
}

TEST(UndoKeyTest, WithoutACaptureUndoesTheLastChange)
{
    UndoKeyFixture f;
    f.editor.undoKey();
    EXPECT_EQ(outline(f.tree), "Polygons\n");
    // A closed polygon not yet stored is no capture running.
    f.editor.btnNewPolClick();
    f.editor.Image1MouseDown(10, 10);
    f.editor.Image1DblClick();
    f.editor.redoTreeChange();
    f.editor.undoKey();
    EXPECT_EQ(outline(f.tree), "Polygons\n");
}

TEST(UndoKeyTest, TheEditModeIsEnteredOnlyWhileNoCaptureRunsAndANewPolygonLeavesIt)
{
    UndoKeyFixture f;
    EXPECT_TRUE(f.editor.enterEditMode());
    EXPECT_TRUE(f.editor.editMode().on());
    f.editor.btnNewPolClick();
    EXPECT_FALSE(f.editor.editMode().on());
    EXPECT_FALSE(f.editor.enterEditMode());
    f.editor.Image1MouseDown(10, 10);
    f.editor.Image1DblClick();
    EXPECT_TRUE(f.editor.enterEditMode());
}

} // namespace
} // namespace quorvel
