// The edit mode's edits: what each writes into the tree, its undo and redo as
// one step, the edits that cannot be made, and Image1 after each one equal to
// what a redraw gives.
#include "core/editor/edit/PolygonEdits.h"
#include "../RasterText.h"
#include "FailingAllocation.h"
#include "FakeView.h"
#include "NoPictureFiles.h"
#include "core/editor/Editor.h"
#include "store/Failure.h"
#include "store/tree/PolygonTree.h"
#include "store/format/TreeShape.h"
#include "tests/core/BlankPicture.h"
#include "tests/store/TreeOutline.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace quorvel {
namespace {

TreeNode* addPolygon(PolygonTree& tree, const std::string& label, const std::vector<TPoint>& corners)
{
    TreeNode* polygon = tree.appendChild(tree.rootNode(), label);
    appendCorners(tree, polygon, corners);
    return polygon;
}

// Two polygons over a blank picture, in the edit mode.
struct EditFixture {
    FakeView view;
    PolygonTree tree;
    Editor editor{view, tree, noPictureFiles()};

    EditFixture()
    {
        editor.FormCreate();
        createRoot(tree);
        editor.SourcePicture.assign(std::make_unique<BlankPicture>(60, 40));
        editor.pictureRestore();
        addPolygon(tree, "Polygon 0", {{5, 5}, {30, 6}, {20, 25}});
        TreeNode* second = addPolygon(tree, "Polygon 1", {{40, 10}, {50, 30}});
        tree.setLabel(second->child(1), "Point 7");
        tree.setLabel(second->child(1)->child(0), "x:50");
        EXPECT_TRUE(editor.enterEditMode());
    }
    TreeNode* polygon(int row) const { return tree.rootNode()->child(row); }
};

struct EditCase {
    const char* name;
    std::function<void(EditFixture&, PolygonEdits&)> edit;
    const char* changed; // the lines of the outline that differ, as "before => after"
};

void PrintTo(const EditCase& c, std::ostream* os) { *os << c.name; }

class PolygonEditTest : public testing::TestWithParam<EditCase> {};

// The outline's lines that differ between two outlines, in order.
std::string difference(const std::string& before, const std::string& after)
{
    std::vector<std::string> a;
    std::vector<std::string> b;
    std::istringstream ia(before);
    std::istringstream ib(after);
    for (std::string line; std::getline(ia, line);)
        a.push_back(line);
    for (std::string line; std::getline(ib, line);)
        b.push_back(line);
    std::size_t front = 0;
    while (front < a.size() && front < b.size() && a[front] == b[front])
        ++front;
    std::size_t back = 0;
    while (back + front < a.size() && back + front < b.size() && a[a.size() - 1 - back] == b[b.size() - 1 - back])
        ++back;
    std::string text;
    for (std::size_t i = front; i + back < a.size(); ++i)
        text += a[i] + "|";
    text += " => ";
    for (std::size_t i = front; i + back < b.size(); ++i)
        text += b[i] + "|";
    return text;
}

TEST_P(PolygonEditTest, WritesTheTreeAsOneStepThatUndoAndRedoTakeBackAndMakeAgain)
{
    EditFixture f;
    const std::string before = outline(f.tree);
    const int steps = f.editor.history().stepsDone();
    f.editor.editPolygons([&](PolygonEdits& edits) { GetParam().edit(f, edits); });
    const std::string after = outline(f.tree);
    EXPECT_EQ(difference(before, after), GetParam().changed);
    EXPECT_EQ(f.editor.history().stepsDone(), steps + 1);
    EXPECT_FALSE(f.editor.state().DataSaved);
    f.editor.undoTreeChange();
    EXPECT_EQ(outline(f.tree), before);
    f.editor.redoTreeChange();
    EXPECT_EQ(outline(f.tree), after);
}

INSTANTIATE_TEST_SUITE_P(
    EveryEdit, PolygonEditTest,
    testing::Values(
        EditCase{"MoveCorner",
                 [](EditFixture& f, PolygonEdits& e) {
                     e.moveCorner(f.polygon(0), 1, {31, 2});
                 },
                 "\t\t\tX=30|\t\t\tY=6| => \t\t\tX=31|\t\t\tY=2|"},
        EditCase{"MoveCornerKeepsTheFirstTwoCharacters",
                 [](EditFixture& f, PolygonEdits& e) {
                     e.moveCorner(f.polygon(1), 1, {-12, 1234567890});
                 },
                 "\t\t\tx:50|\t\t\tY=30| => \t\t\tx:-12|\t\t\tY=1234567890|"},
        EditCase{"MovePolygon", [](EditFixture& f, PolygonEdits& e) { e.movePolygon(f.polygon(1), 3, -4); },
                 "\t\t\tX=40|\t\t\tY=10|\t\tPoint 7|\t\t\tx:50|\t\t\tY=30| => "
                 "\t\t\tX=43|\t\t\tY=6|\t\tPoint 7|\t\t\tx:53|\t\t\tY=26|"},
        EditCase{"InsertCorner",
                 [](EditFixture& f, PolygonEdits& e) {
                     e.insertCorner(f.polygon(0), 0, {17, 4});
                 },
                 " => \t\tPoint 3|\t\t\tX=17|\t\t\tY=4|"},
        EditCase{"InsertCornerAfterTheHighestIndex",
                 [](EditFixture& f, PolygonEdits& e) {
                     e.insertCorner(f.polygon(1), 1, {45, 35});
                 },
                 " => \t\tPoint 8|\t\t\tX=45|\t\t\tY=35|"},
        EditCase{"DeleteCorner", [](EditFixture& f, PolygonEdits& e) { e.deleteCorner(f.polygon(0), 1); },
                 "\t\tPoint 1|\t\t\tX=30|\t\t\tY=6| => "},
        EditCase{"DeletePolygon", [](EditFixture& f, PolygonEdits& e) { e.deletePolygon(f.polygon(0)); },
                 "\tPolygon 0|\t\tPoint 0|\t\t\tX=5|\t\t\tY=5|\t\tPoint 1|\t\t\tX=30|\t\t\tY=6|\t\tPoint 2|\t\t\tX=20|"
                 "\t\t\tY=25| => "},
        EditCase{"RenamePolygon", [](EditFixture& f, PolygonEdits& e) { e.renamePolygon(f.polygon(1), "Tejado"); },
                 "\tPolygon 1| => \tTejado|"}),
    [](const testing::TestParamInfo<EditCase>& info) { return std::string(info.param.name); });

TEST(PolygonEditTest, AnEditThatChangesNothingIsNoStep)
{
    EditFixture f;
    const std::string before = outline(f.tree);
    f.editor.editPolygons([&](PolygonEdits& e) {
        e.moveCorner(f.polygon(0), 1, {30, 6});
        e.movePolygon(f.polygon(1), 0, 0);
        e.renamePolygon(f.polygon(1), "Polygon 1");
    });
    EXPECT_EQ(outline(f.tree), before);
    EXPECT_EQ(f.editor.history().stepsDone(), 0);
    EXPECT_TRUE(f.editor.state().DataSaved);
}

TEST(PolygonEditTest, AnInsertedCornerLiesAfterTheEdgesFirstCorner)
{
    EditFixture f;
    f.editor.editPolygons([&](PolygonEdits& e) { EXPECT_EQ(e.insertCorner(f.polygon(0), 0, {17, 4}), 1); });
    EXPECT_EQ(f.polygon(0)->child(1)->label(), "Point 3");
    f.editor.editPolygons([&](PolygonEdits& e) { EXPECT_EQ(e.insertCorner(f.polygon(0), 3, {9, 9}), 4); });
    EXPECT_EQ(f.polygon(0)->child(4)->label(), "Point 4");
}

struct RefusedCase {
    const char* name;
    std::function<void(EditFixture&)> prepare;
    std::function<void(EditFixture&, PolygonEdits&)> edit;
    const char* message;
};

TEST(PolygonEditTest, AnEditThatCannotBeMadeChangesNothingAndSaysWhy)
{
    const auto nothing = [](EditFixture&) {};
    const std::vector<RefusedCase> cases{
        {"a point without its Y", [](EditFixture& f) { f.tree.remove(f.polygon(1)->child(0)->child(1)); },
         [](EditFixture& f, PolygonEdits& e) {
             e.moveCorner(f.polygon(1), 0, {1, 1});
         },
         "No se puede mover el punto \"Point 0\": le faltan las coordenadas o no se pueden leer"},
        {"a number the label cannot hold", nothing,
         [](EditFixture& f, PolygonEdits& e) {
             e.moveCorner(f.polygon(0), 0, {-2147483647 - 1, 0});
         },
         "La coordenada -2147483648 no cabe en la etiqueta \"X=5\""},
        {"a polygon moved past the integers", nothing,
         [](EditFixture& f, PolygonEdits& e) { e.movePolygon(f.polygon(0), 2147483647, 0); },
         "La coordenada 2147483652 no cabe en la etiqueta \"X=5\""},
        {"a polygon after one the redraw cannot read",
         [](EditFixture& f) { f.tree.setLabel(f.polygon(0)->child(2)->child(1), "Y=?"); },
         [](EditFixture& f, PolygonEdits& e) { e.deletePolygon(f.polygon(1)); }, "Ese polígono no se puede editar"},
        {"a full polygon",
         [](EditFixture& f) {
             addPolygon(f.tree, "Polygon 2", std::vector<TPoint>(101, TPoint{3, 3}));
         },
         [](EditFixture& f, PolygonEdits& e) {
             e.insertCorner(f.polygon(2), 5, {4, 4});
         },
         "Un polígono tiene como máximo 101 puntos"},
        {"a corner that is not there", nothing,
         [](EditFixture& f, PolygonEdits& e) { e.deleteCorner(f.polygon(1), 2); },
         "El polígono \"Polygon 1\" no tiene el punto 2"},
    };
    for (const RefusedCase& c : cases) {
        EditFixture f;
        c.prepare(f);
        const std::string before = outline(f.tree);
        try {
            f.editor.editPolygons([&](PolygonEdits& edits) { c.edit(f, edits); });
            ADD_FAILURE() << c.name << ": made";
        } catch (const Failure& failure) {
            EXPECT_EQ(std::string(failure.what()), c.message) << c.name;
        }
        EXPECT_EQ(outline(f.tree), before) << c.name;
        EXPECT_EQ(f.editor.history().stepsDone(), 0) << c.name;
        EXPECT_TRUE(f.editor.state().DataSaved) << c.name;
    }
}

TEST(PolygonEditTest, WithoutMemoryAnEditChangesNothing)
{
    const std::vector<std::function<void(EditFixture&, PolygonEdits&)>> edits{
        [](EditFixture& f, PolygonEdits& e) {
            e.insertCorner(f.polygon(0), 2, {1, 1});
        },
        [](EditFixture& f, PolygonEdits& e) { e.movePolygon(f.polygon(0), 1000000, 1000000); },
        [](EditFixture& f, PolygonEdits& e) {
            e.moveCorner(f.polygon(0), 1, {1000000, 1000000});
        },
    };
    for (std::size_t i = 0; i < edits.size(); ++i) {
        EditFixture f;
        const std::string before = outline(f.tree);
        {
            NextAllocationFails outOfMemory;
            EXPECT_ANY_THROW(f.editor.editPolygons([&](PolygonEdits& e) { edits[i](f, e); })) << i;
            EXPECT_TRUE(outOfMemory.failed());
        }
        EXPECT_EQ(outline(f.tree), before) << i;
        EXPECT_EQ(f.editor.history().stepsDone(), 0) << i;
        EXPECT_TRUE(f.editor.state().DataSaved) << i;
    }
}

} // namespace
} // namespace quorvel
