// Backspace while capturing: the last corner taken back, its line and marker
// gone from the picture pixel for pixel.
#include "../RasterText.h"
#include "FakeView.h"
#include "core/editor/Editor.h"
#include "store/tree/PolygonTree.h"
#include "store/format/TreeShape.h"
#include "NoPictureFiles.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace quorvel {
namespace {

// A picture of stripes, so that a pixel put back wrong shows.
class StripedPicture : public Graphic {
public:
    std::int32_t width() override { return 48; }
    std::int32_t height() override { return 32; }
    void paint(TrackedPixels& raster) override
    {
        const PixelWrite rows = raster.writeAll();
        for (std::int32_t y = 0; y < raster.height(); ++y)
            for (std::int32_t x = 0; x < raster.width(); ++x)
                rows.row(y)[x] = (x + y) % 3 == 0 ? 0xFF00FFFF : 0xFFFFFFFF;
    }
};

// A capture under way on the striped picture, painted with its original tiles kept.
struct CornerFixture {
    FakeView view;
    PolygonTree tree;
    Editor editor{view, tree, noPictureFiles()};

    CornerFixture()
    {
        editor.FormCreate();
        createRoot(tree);
        editor.SourcePicture.assign(std::make_unique<StripedPicture>());
        editor.pictureRestore();
        editor.btnNewPolClick();
    }

    std::vector<Pixel> pixels() const { return pixelsOf(*editor.Image1.raster()); }
    void press(TPoint p) { editor.Image1MouseDown(p.X, p.Y); }
};

struct CornersCase {
    const char* name;
    std::vector<TPoint> corners;
};

void PrintTo(const CornersCase& c, std::ostream* os) { *os << c.name; }

class TakeBackCornerTest : public testing::TestWithParam<CornersCase> {};

// Every corner taken back in turn gives back the picture, the pen and the
// pending count as they were before it: the next corner then draws exactly
// what it would have drawn had the corner never been pressed.
TEST_P(TakeBackCornerTest, EachCornerLeavesThePictureAsBeforeIt)
{
    const std::vector<TPoint>& corners = GetParam().corners;
    CornerFixture f;
    std::vector<std::vector<Pixel>> before;
    std::vector<TPoint> pens;
    for (const TPoint& corner : corners) {
        before.push_back(f.pixels());
        pens.push_back(f.editor.Image1.Canvas().PenPos());
        f.press(corner);
    }
    for (std::size_t i = corners.size(); i-- > 0;) {
        f.editor.takeBackLastCorner();
        EXPECT_EQ(f.pixels(), before[i]) << "after taking back corner " << i;
        EXPECT_EQ(f.editor.Image1.Canvas().PenPos(), pens[i]);
        EXPECT_EQ(f.editor.state().PointCount, std::int32_t(i));
        EXPECT_EQ(f.editor.state().Points[i], (TPoint{0, 0}));
        EXPECT_EQ(f.view.panels[kPanelPending], pendingPointsText(100 - std::int32_t(i)));
    }
    f.editor.takeBackLastCorner(); // none left: nothing happens
    EXPECT_EQ(f.editor.state().PointCount, 0);
    EXPECT_EQ(f.editor.state().EditState, EditPhase::Capturing);

    // A corner pressed, taken back, and the capture going on.
    CornerFixture g;
    CornerFixture straight;
    for (std::size_t i = 0; i < corners.size(); ++i) {
        g.press(corners[i]);
        g.press({47 - corners[i].X, 31 - corners[i].Y});
        g.editor.takeBackLastCorner();
        straight.press(corners[i]);
    }
    EXPECT_EQ(g.pixels(), straight.pixels());
    g.editor.Image1DblClick();
    straight.editor.Image1DblClick();
    EXPECT_EQ(g.pixels(), straight.pixels()) << "the closing line";

    // The original tiles saw every pixel the take-back wrote.
    g.editor.SpeedButton2Click();
    EXPECT_EQ(g.pixels(), before[0]);
}

const CornersCase kCornerCases[] = {
    {"first_corner_only_a_marker", {{10, 10}}},
    {"line_leaving_the_previous_marker", {{10, 10}, {25, 14}}},
    {"line_crossing_an_earlier_marker", {{10, 10}, {30, 10}, {2, 11}}},
    {"steep_and_short_lines", {{20, 5}, {21, 28}, {22, 27}, {22, 27}}},
    {"markers_cut_by_the_edges", {{0, 0}, {47, 1}, {46, 31}, {1, 30}}},
    {"overlapping_markers", {{10, 10}, {11, 11}, {12, 10}, {10, 12}}},
};

INSTANTIATE_TEST_SUITE_P(Corners, TakeBackCornerTest, testing::ValuesIn(kCornerCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A restore, a redraw or a new picture wipes the marks the kept pixels
// belong to: a corner from before it is still taken back from the polygon,
// and the picture is left as it is.
TEST(TakeBackCornerTest, MarksWipedSinceAreLeftAlone)
{
    const std::vector<std::pair<const char*, std::function<void(Editor&)>>> wipes{
        {"restore", [](Editor& e) { e.SpeedButton2Click(); }},
        {"redraw", [](Editor& e) { e.btnRefreshClick(); }},
        {"new picture",
         [](Editor& e) {
             e.SourcePicture.assign(std::make_unique<StripedPicture>());
             e.paintSourcePicture();
         }},
    };
    for (const auto& [name, wipe] : wipes) {
        SCOPED_TRACE(name);
        CornerFixture f;
        f.press({10, 10});
        f.press({30, 20});
        wipe(f.editor);
        const std::vector<Pixel> wiped = f.pixels();
        const TPoint pen = f.editor.Image1.Canvas().PenPos();
        f.press({20, 5}); // drawn after the wipe: taken back as drawn
        f.editor.takeBackLastCorner();
        EXPECT_EQ(f.pixels(), wiped);
        f.editor.takeBackLastCorner();
        f.editor.takeBackLastCorner();
        EXPECT_EQ(f.pixels(), wiped);
        EXPECT_EQ(f.editor.Image1.Canvas().PenPos(), pen);
        EXPECT_EQ(f.editor.state().PointCount, 0);
        EXPECT_EQ(f.view.panels[kPanelPending], pendingPointsText(100));
    }
}

// Only a capture under way has corners to take back: once the polygon is
// closed (or stored), Backspace does nothing.
TEST(TakeBackCornerTest, OnlyWhileCapturing)
{
    CornerFixture f;
    f.press({10, 10});
    f.press({20, 20});
    f.editor.Image1DblClick();
    const std::vector<Pixel> closed = f.pixels();
    f.editor.takeBackLastCorner();
    EXPECT_EQ(f.editor.state().PointCount, 2);
    EXPECT_EQ(f.pixels(), closed);
    f.editor.btnToTreeClick();
    f.editor.takeBackLastCorner();
    EXPECT_EQ(f.editor.state().EditState, EditPhase::Waiting);
    EXPECT_EQ(f.tree.rootNode()->child(0)->childCount(), 2);
}

} // namespace
} // namespace quorvel
