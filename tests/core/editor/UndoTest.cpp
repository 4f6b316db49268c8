// Undo and redo of the tree's changes through the editor: each kind of change
// taken back and made again, with the tree, the saved file and the redraw
// exactly as they were.
#include "../../store/TreeOutline.h"
#include "../RasterText.h"
#include "FailingAllocation.h"
#include "FakeView.h"
#include "core/editor/Editor.h"
#include "NoPictureFiles.h"
#include "store/Failure.h"
#include "store/tree/PolygonTree.h"
#include "store/format/TreeShape.h"
#include "tests/support/TempFolder.h"
#include "tests/core/BlankPicture.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <new>
#include <sstream>
#include <string>
#include <vector>

namespace quorvel {
namespace {

namespace fs = std::filesystem;

// What a user sees of the tree: its outline, the file a save writes, and the
// picture a redraw shows.
struct Look {
    std::string outline;
    std::string file;
    std::string picture;
    bool operator==(const Look&) const = default;
};

void PrintTo(const Look& look, std::ostream* os) { *os << look.outline << "---\n" << look.picture; }

// An editor after start-up with a picture and polygons 0 and 1 stored, the
// second with a single point.
class UndoFixture {
public:
    FakeView view;
    PolygonTree tree;
    Editor editor{view, tree, noPictureFiles()};
    testing_support::TempFolder folder{"undo"};
    const fs::path& dir = folder.dir();

    UndoFixture()
    {
        editor.FormCreate();
        createRoot(tree);
        editor.SourcePicture.assign(std::make_unique<BlankPicture>(40, 30));
        editor.pictureRestore();
        store({{5, 5}, {30, 6}, {20, 25}});
        store({{8, 20}});
    }

    void store(const std::vector<TPoint>& corners)
    {
        editor.btnNewPolClick();
        for (const TPoint& p : corners)
            editor.Image1MouseDown(p.X, p.Y);
        editor.Image1DblClick();
        editor.btnToTreeClick();
    }

    // "0/1/0" is the first top-level node's child 1's child 0.
    TreeNode* node(const std::string& path) const
    {
        std::istringstream steps(path);
        std::string step;
        TreeNode* node = nullptr;
        while (std::getline(steps, step, '/'))
            node = node == nullptr ? tree.topLevel(std::stoi(step)) : node->child(std::stoi(step));
        return node;
    }

    std::string saved()
    {
        const fs::path path = dir / "saved.plg";
        view.fileAnswers = {path.string()};
        editor.btnGuardarClick();
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    // Loads a polygon file through ODP; the failure, or "".
    std::string load(const std::string& bytes)
    {
        const fs::path path = dir / "load.plg";
        std::ofstream(path, std::ios::binary) << bytes;
        view.fileAnswers = {path.string()};
        try {
            editor.SpeedButton1Click();
        } catch (const Failure& failure) {
            return failure.what();
        }
        return "";
    }

    Look look()
    {
        Look look{outline(tree), saved(), ""};
        editor.btnRefreshClick();
        look.picture = rasterText(*editor.Image1.raster());
        return look;
    }
};

struct ChangeCase {
    const char* name;
    std::function<void(UndoFixture&)> change;
};

void PrintTo(const ChangeCase& c, std::ostream* os) { *os << c.name; }

class UndoChangeTest : public testing::TestWithParam<ChangeCase> {};

TEST_P(UndoChangeTest, UndoAndRedoGiveBackTheTreeTheFileAndThePicture)
{
    UndoFixture f;
    const Look before = f.look();
    GetParam().change(f);
    const Look after = f.look();
    ASSERT_NE(after.outline, before.outline);
    ASSERT_TRUE(f.editor.state().DataSaved);

    f.editor.undoTreeChange();
    EXPECT_FALSE(f.editor.state().DataSaved);
    EXPECT_EQ(f.look(), before);
    f.editor.redoTreeChange();
    EXPECT_FALSE(f.editor.state().DataSaved);
    EXPECT_EQ(f.look(), after);
    f.editor.undoTreeChange();
    EXPECT_EQ(f.look(), before);
    EXPECT_EQ(f.editor.history().stepsDone(), 2) << "one step for the whole change";
}

const ChangeCase kChanges[] = {
    {"store_a_polygon",
     [](UndoFixture& f) {
         f.store({{2, 2}, {35, 28}});
     }},
    {"delete_a_polygon", [](UndoFixture& f) { EXPECT_TRUE(f.editor.deleteTreeNode(f.node("0/0"))); }},
    {"delete_a_point", [](UndoFixture& f) { f.editor.deleteTreeNode(f.node("0/0/1")); }},
    {"delete_the_only_point", [](UndoFixture& f) { f.editor.deleteTreeNode(f.node("0/1/0")); }},
    {"relabel_a_coordinate", [](UndoFixture& f) { f.editor.setTreeLabel(f.node("0/0/2/1"), "Y=3"); }},
    {"relabel_with_a_long_label", [](UndoFixture& f) { f.editor.setTreeLabel(f.node("0/1"), std::string(50, 'L')); }},
    {"load_a_file",
     [](UndoFixture& f) {
         EXPECT_EQ(f.load("Polygons\r\n\tPolygon 7\r\n\t\tPoint 0\r\n\t\t\tX=1\r\n\t\t\tY=2\r\n"), "");
     }},
    {"load_stopped_by_a_level_error",
     [](UndoFixture& f) {
         EXPECT_EQ(f.load("Polygons\r\n\tPolygon 7\r\n\t\t\t\tX=1\r\n"), "Invalid level (4) for item \"X=1\"");
     }},
};

INSTANTIATE_TEST_SUITE_P(Changes, UndoChangeTest, testing::ValuesIn(kChanges),
                         [](const auto& info) { return std::string(info.param.name); });

// A deleted subtree comes back as the same nodes, and a store into an empty
// tree takes back the root made for it.
TEST(UndoTest, StepsKeepNodesAndTakeBackAMadeRoot)
{
    UndoFixture f;
    TreeNode* polygon = f.node("0/0");
    TreeNode* point = f.node("0/0/2");
    f.editor.deleteTreeNode(polygon);
    f.editor.undoTreeChange();
    EXPECT_EQ(f.node("0/0"), polygon);
    EXPECT_EQ(point->parent(), polygon);

    const std::string full = outline(f.tree);
    EXPECT_EQ(f.load(""), "Invalid index") << "the redraw of an empty tree";
    f.store({{3, 3}});
    EXPECT_EQ(outline(f.tree), "Polygons\n\tPolygon 2\n\t\tPoint 0\n\t\t\tX=3\n\t\t\tY=3\n");
    f.editor.undoTreeChange();
    EXPECT_TRUE(f.tree.empty());
    f.editor.undoTreeChange();
    EXPECT_EQ(outline(f.tree), full);
    EXPECT_EQ(f.tree.rootNode()->child(0), polygon);
}

// Deletions kept across a load, its undo and its redo: each subtree stays with
// the contents it came from, whichever tree holds them.
TEST(UndoTest, DeletionsOnBothSidesOfALoad)
{
    UndoFixture f;
    const std::string original = outline(f.tree);
    f.editor.deleteTreeNode(f.node("0/1"));
    EXPECT_EQ(f.load("Polygons\r\n\tPolygon 7\r\n\tPolygon 8\r\n"), "");
    const std::string loaded = outline(f.tree);
    f.editor.deleteTreeNode(f.node("0/0"));
    const std::string last = outline(f.tree);

    for (int i = 0; i < 3; ++i)
        f.editor.undoTreeChange();
    EXPECT_EQ(outline(f.tree), original);
    f.editor.redoTreeChange();
    f.editor.redoTreeChange();
    EXPECT_EQ(outline(f.tree), loaded);
    f.editor.redoTreeChange();
    EXPECT_EQ(outline(f.tree), last);
    // A new change drops the steps not done, here none; then undo the load
    // with deletions in both contents, and leave it all to the destructors.
    f.editor.undoTreeChange();
    f.editor.undoTreeChange();
    f.editor.deleteTreeNode(f.node("0/0"));
    EXPECT_FALSE(f.editor.history().canRedo());
    EXPECT_EQ(f.tree.detachedNodeCount(), 1u + 3 * 3 + 1u + 3);
}

// Anything that changes the tree outside the history, here the tree cleared,
// leaves nothing to take back, as no step could be taken back exactly.
TEST(UndoTest, AChangeOutsideTheHistoryEmptiesIt)
{
    UndoFixture f;
    f.editor.deleteTreeNode(f.node("0/0"));
    ASSERT_TRUE(f.editor.history().canUndo());
    f.tree.clear();
    EXPECT_FALSE(f.editor.history().canUndo());
    f.saved();
    f.editor.undoTreeChange();
    EXPECT_TRUE(f.editor.state().DataSaved) << "no step, no change";
    EXPECT_TRUE(f.tree.empty());
}

TEST(UndoTest, NothingToTakeChangesNothing)
{
    UndoFixture f;
    f.saved();
    while (f.editor.history().canUndo())
        f.editor.undoTreeChange();
    f.saved();
    f.editor.undoTreeChange();
    f.editor.redoTreeChange();
    f.editor.redoTreeChange();
    EXPECT_FALSE(f.editor.state().DataSaved);
    f.saved();
    f.editor.redoTreeChange(); // nothing left to redo
    EXPECT_TRUE(f.editor.state().DataSaved);
    // The delete rule keeps the root, and that is no step.
    EXPECT_FALSE(f.editor.deleteTreeNode(f.tree.rootNode()));
    EXPECT_FALSE(f.editor.history().canRedo());
    EXPECT_EQ(f.editor.history().stepsDone(), 2);
}

// Without memory, a change or a step fails before changing anything, and the
// history stays where the tree is.
TEST(UndoTest, RunningOutOfMemoryLosesNothing)
{
    UndoFixture f;
    const std::string before = outline(f.tree);
    for (const std::function<void()>& change : std::vector<std::function<void()>>{
             [&] { f.editor.deleteTreeNode(f.node("0/0")); },
             [&] { f.editor.setTreeLabel(f.node("0/0"), "Polygon 9"); },
         }) {
        NextAllocationFails outOfMemory;
        EXPECT_THROW(change(), std::bad_alloc);
        EXPECT_EQ(outline(f.tree), before);
        EXPECT_EQ(f.editor.history().stepsDone(), 2);
    }

    // Putting back a long label takes memory for its bytes.
    f.editor.setTreeLabel(f.node("0/1"), std::string(60, 'L'));
    const std::string longLabel = outline(f.tree);
    f.editor.setTreeLabel(f.node("0/1"), "Polygon 5");
    const std::string relabelled = outline(f.tree);
    {
        NextAllocationFails outOfMemory;
        EXPECT_THROW(f.editor.undoTreeChange(), std::bad_alloc);
        ASSERT_TRUE(outOfMemory.failed());
    }
    EXPECT_EQ(outline(f.tree), relabelled);
    EXPECT_EQ(f.editor.history().stepsDone(), 4);
    EXPECT_FALSE(f.editor.history().canRedo());
    f.editor.undoTreeChange();
    EXPECT_EQ(outline(f.tree), longLabel);
    f.editor.undoTreeChange();
    EXPECT_EQ(outline(f.tree), before);
}

} // namespace
} // namespace quorvel
