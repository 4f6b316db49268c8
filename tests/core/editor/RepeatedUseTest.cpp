// A session's worth of work, over and over: pictures of every kind loaded and
// restored, polygons captured, stored, saved, loaded back and redrawn. Nothing
// may pile up between rounds; in the sanitizer build LeakSanitizer checks at
// exit that nothing was lost on the way either.
#include "core/editor/Editor.h"
#include "core/editor/registry/RegistryPictureFiles.h"
#include "FakeView.h"
#include "store/tree/PolygonTree.h"
#include "store/format/TreeShape.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <string>

namespace quorvel {
namespace {

std::string dataFile(const std::string& relative) { return std::string(QUORVEL_SOURCE_DIR) + "/tests/data/" + relative; }

TEST(RepeatedUseTest, LoadRestoreCaptureSaveLoadRedrawKeepsNothingBehind)
{
    const std::string pictures[] = {
        dataFile("bmp/g/rgb24.bmp"),
        dataFile("bmp/g/pal8rle.bmp"),
        dataFile("ico/ico-bmp-32bpp/ico-size-32x32-32bpp.ico"),
        dataFile("ico/ico-png/ico-size-256x256-png.ico"),
        dataFile("jpeg/testorig.jpg"),
        dataFile("metafile/drawing.emf"),
        dataFile("metafile/drawing.wmf"),
    };
    const std::string plg = testing::TempDir() + "quorvel-repeated-" + std::to_string(::getpid()) + ".plg";

    FakeView view;
    PolygonTree tree;
    Editor editor(view, tree, registryPictureFiles());
    editor.FormCreate();
    createRoot(tree);
    for (int round = 0; round < 3; ++round) {
        for (const std::string& picture : pictures) {
            SCOPED_TRACE(picture);
            view.fileAnswers = {picture};
            editor.btnLoadBitmapClick();
            ASSERT_NE(editor.Image1.raster(), nullptr);
            editor.btnNewPolClick();
            editor.Image1MouseDown(1, 1);
            editor.Image1MouseDown(9, 2);
            editor.Image1DblClick();
            editor.btnToTreeClick();
            editor.SpeedButton2Click();

            view.fileAnswers = {plg};
            editor.btnGuardarClick();
            view.fileAnswers = {plg};
            editor.SpeedButton1Click(); // replaces the tree, then redraws
            editor.btnRefreshClick();
        }
        // One polygon of two points (seven nodes) stored per picture, kept
        // across every save and load.
        EXPECT_EQ(tree.nodeCount(), 1u + 7u * std::size(pictures) * std::size_t(round + 1));
    }
    std::remove(plg.c_str());
}

} // namespace
} // namespace quorvel
