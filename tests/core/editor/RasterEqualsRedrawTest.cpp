// After every edit of the edit mode, and every undo and redo while no capture
// runs, Image1 is what a redraw of the same tree gives: the pixels, and the
// canvas's pen, brush and pen position.
#include "FakeView.h"
#include "NoPictureFiles.h"
#include "ShownImage.h"
#include "core/editor/Editor.h"
#include "core/editor/edit/PolygonEdits.h"
#include "store/Failure.h"
#include "store/tree/PolygonTree.h"
#include "store/format/TreeShape.h"
#include "tests/core/BlankPicture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace quorvel {
namespace {

constexpr std::int32_t kWidth = 90;
constexpr std::int32_t kHeight = 70;

void copyChildren(PolygonTree& into, TreeNode* to, const TreeNode& from)
{
    for (int i = 0; i < from.childCount(); ++i)
        copyChildren(into, into.appendChild(to, from.child(i)->label()), *from.child(i));
}

// A fresh editor on a copy of tree, after btnRefreshClick.
Shown redrawn(const PolygonTree& tree)
{
    FakeView view;
    PolygonTree copy;
    Editor editor(view, copy, noPictureFiles());
    editor.FormCreate();
    for (int i = 0; i < tree.topLevelCount(); ++i)
        copyChildren(copy, copy.appendTopLevel(tree.topLevel(i)->label()), *tree.topLevel(i));
    editor.SourcePicture.assign(std::make_unique<BlankPicture>(kWidth, kHeight));
    editor.pictureRestore();
    try {
        editor.btnRefreshClick();
    } catch (const Failure&) {
    }
    return shown(editor);
}

std::string describe(const Shown& a, const Shown& b)
{
    std::size_t differing = 0;
    for (std::size_t i = 0; i < a.pixels.size() && i < b.pixels.size(); ++i)
        differing += a.pixels[i] != b.pixels[i] ? 1 : 0;
    return std::to_string(differing) + " pixels differ; pen position " + std::to_string(a.penPos.X) + ","
        + std::to_string(a.penPos.Y) + " against " + std::to_string(b.penPos.X) + "," + std::to_string(b.penPos.Y);
}

TEST(RasterEqualsRedrawTest, AfterEveryEditUndoAndRedoOnRandomTrees)
{
    for (unsigned seed = 1; seed <= 12; ++seed) {
        std::mt19937 random(seed);
        const auto number = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
        const auto somewhere = [&] { return TPoint{number(-10, kWidth + 10), number(-10, kHeight + 10)}; };
        FakeView view;
        PolygonTree tree;
        Editor editor(view, tree, noPictureFiles());
        editor.FormCreate();
        createRoot(tree);
        editor.SourcePicture.assign(std::make_unique<BlankPicture>(kWidth, kHeight));
        editor.pictureRestore();
        for (int p = 0, count = number(1, 12); p < count; ++p) {
            std::vector<TPoint> corners(std::size_t(number(1, 6)));
            std::generate(corners.begin(), corners.end(), somewhere);
            TreeNode* polygon = tree.appendChild(tree.rootNode(), polygonLabel(p));
            appendCorners(tree, polygon, corners);
            if (number(0, 15) == 0) // one the redraw cannot read: it and those after it are not drawn
                tree.setLabel(polygon->child(0)->child(0), "X=?");
        }
        try {
            editor.btnRefreshClick();
        } catch (const Failure&) {
        }
        ASSERT_TRUE(editor.enterEditMode());
        for (int step = 0; step < 60; ++step) {
            const int editable = editor.editMode().polygons().editableCount();
            TreeNode* polygon = editable > 0 ? tree.rootNode()->child(number(0, editable - 1)) : nullptr;
            const int corners = polygon != nullptr ? polygon->childCount() : 0;
            const int corner = corners > 0 ? number(0, corners - 1) : 0;
            const int kind = polygon != nullptr ? number(0, 7) : number(6, 7);
            try {
                switch (kind) {
                case 0:
                    editor.editPolygons([&](PolygonEdits& e) { e.moveCorner(polygon, corner, somewhere()); });
                    break;
                case 1:
                    editor.editPolygons([&](PolygonEdits& e) { e.insertCorner(polygon, corner, somewhere()); });
                    break;
                case 2: editor.editPolygons([&](PolygonEdits& e) { e.deleteCorner(polygon, corner); }); break;
                case 3:
                    editor.editPolygons([&](PolygonEdits& e) { e.movePolygon(polygon, number(-9, 9), number(-9, 9)); });
                    break;
                case 4: editor.editPolygons([&](PolygonEdits& e) { e.deletePolygon(polygon); }); break;
                case 5: editor.editPolygons([&](PolygonEdits& e) { e.renamePolygon(polygon, "Renamed"); }); break;
                case 6: editor.undoTreeChange(); break;
                default: editor.redoTreeChange(); break;
                }
            } catch (const Failure&) {
                // refused (a full polygon, a corner not there): nothing changed
            }
            const Shown now = shown(editor);
            const Shown expected = redrawn(tree);
            ASSERT_TRUE(now == expected) << "seed " << seed << " step " << step << " kind " << kind << ": "
                                         << describe(now, expected);
        }
    }
}

} // namespace
} // namespace quorvel
