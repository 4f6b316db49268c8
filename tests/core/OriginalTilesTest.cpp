// A raster that keeps its originals gives back exactly its painted pixels
// after any marks, keeping no more than the tiles the marks touched.
#include "core/raster/OriginalTiles.h"
#include "core/raster/Canvas.h"
#include "core/raster/Raster.h"
#include "core/redraw/PolygonBatch.h"
#include "tests/core/RasterText.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <functional>
#include <vector>

namespace quorvel {
namespace {

// A picture no mark can leave unchanged by chance: every pixel differs.
void paintPattern(Raster& raster)
{
    const PixelWrite rows = raster.writeAll();
    for (std::int32_t y = 0; y < raster.height(); ++y)
        for (std::int32_t x = 0; x < raster.width(); ++x)
            rows.row(y)[x] = 0xFF000000u | (std::uint32_t(x * 7919 + y * 104729) & 0xFFFFFFu);
}

struct MarkRow {
    const char* name;
    std::function<void(Raster&)> mark;
    // Most bytes the marks may keep: the tiles they touch, not the picture.
    std::size_t mostKeptBytes;
};

void PrintTo(const MarkRow& row, std::ostream* os) { *os << row.name; }

constexpr std::size_t kTileBytes = 64 * 64 * sizeof(Pixel);

const MarkRow kMarkRows[] = {
    {"marker_in_a_corner",
     [](Raster& r) {
         drawPointMarker(r.canvas(), {0, 0});
     },
     kTileBytes},
    {"marker_across_four_tiles",
     [](Raster& r) {
         drawPointMarker(r.canvas(), {64, 64});
     },
     4 * kTileBytes},
    {"marker_at_the_far_edge",
     [](Raster& r) {
         drawPointMarker(r.canvas(), {r.width() - 1, r.height() - 1});
     },
     kTileBytes},
    {"long_slanted_line",
     [](Raster& r) {
         r.canvas().MoveTo(0, 0);
         r.canvas().LineTo(r.width() - 1, r.height() - 1);
     },
     // A diagonal crosses about two tiles per tile of its length, not all.
     3 * (1000 / 64 + 2) * kTileBytes},
    {"crossing_inverting_lines",
     [](Raster& r) {
         r.canvas().Pen.Mode = TPenMode::pmNot;
         r.canvas().MoveTo(3, 900);
         r.canvas().LineTo(997, 5);
         r.canvas().MoveTo(0, 5);
         r.canvas().LineTo(999, 969);
     },
     6 * (1000 / 64 + 2) * kTileBytes},
    {"line_from_far_outside",
     [](Raster& r) {
         r.canvas().MoveTo(INT32_MIN, INT32_MIN + 7);
         r.canvas().LineTo(INT32_MAX, INT32_MAX - 3);
         r.canvas().MoveTo(-5000000, 300);
         r.canvas().LineTo(5000000, 310);
     },
     6 * (1000 / 64 + 2) * kTileBytes},
    {"polygons_in_two_threads",
     [](Raster& r) {
         PolygonBatch batch;
         for (std::int32_t i = 0; i < 4000; ++i) {
             const std::int32_t x = (i * 37) % 990, y = (i * 53) % 960;
             const TPoint points[] = {{x, y}, {x + 9, y + 2}, {x + 4, y + 30}};
             batch.add(points);
         }
         batch.draw(r, 16);
     },
     SIZE_MAX},
    {"fill_over_several_tiles",
     [](Raster& r) {
         r.canvas().Brush.Color = clRed;
         r.canvas().FillRect({100, 100, 300, 170});
     },
     5 * 3 * kTileBytes},
};

class OriginalTilesTest : public testing::TestWithParam<MarkRow> {};

TEST_P(OriginalTilesTest, RestoreGivesBackThePaintedPixels)
{
    Raster raster(1000, 970); // neither side a whole number of tiles
    paintPattern(raster);
    const std::vector<Pixel> painted = pixelsOf(raster);
    raster.keepOriginals();
    std::size_t keptInFirstRound = 0;
    for (int round = 0; round < 2; ++round) {
        GetParam().mark(raster);
        EXPECT_FALSE(pixelsOf(raster) == painted) << "the marks changed nothing";
        EXPECT_LE(raster.originalBytes(), GetParam().mostKeptBytes);
        ASSERT_TRUE(raster.canRestoreOriginals());
        raster.restoreOriginals();
        ASSERT_TRUE(pixelsOf(raster) == painted) << "round " << round;
        // The same marks again keep nothing more: their tiles stay kept.
        if (round == 0)
            keptInFirstRound = raster.originalBytes();
        else
            EXPECT_EQ(raster.originalBytes(), keptInFirstRound);
    }
}

INSTANTIATE_TEST_SUITE_P(Marks, OriginalTilesTest, testing::ValuesIn(kMarkRows),
                         [](const auto& info) { return std::string(info.param.name); });

// Marks over every tile make the raster stop asking where drawings go; a
// restore then writes back every tile, and later marks are undone too.
TEST(OriginalTilesRasterTest, OnceEveryTileIsKeptEveryTileIsRestored)
{
    Raster raster(130, 70);
    paintPattern(raster);
    const std::vector<Pixel> painted = pixelsOf(raster);
    raster.keepOriginals();
    raster.canvas().Brush.Color = clRed;
    raster.canvas().FillRect({0, 0, 130, 70});
    EXPECT_FALSE(raster.drawingNeedsItsPlace());
    raster.restoreOriginals();
    EXPECT_TRUE(pixelsOf(raster) == painted);
    drawPointMarker(raster.canvas(), {128, 68});
    raster.canvas().MoveTo(0, 69);
    raster.canvas().LineTo(129, 0);
    raster.restoreOriginals();
    EXPECT_TRUE(pixelsOf(raster) == painted);
}

TEST(OriginalTilesRasterTest, ARasterKeepsNothingUntilAsked)
{
    Raster raster(100, 100);
    drawPointMarker(raster.canvas(), {50, 50});
    EXPECT_FALSE(raster.keepsOriginals());
    EXPECT_FALSE(raster.canRestoreOriginals());
    EXPECT_FALSE(raster.drawingNeedsItsPlace());
    EXPECT_EQ(raster.originalBytes(), 0u);
    // A copy is a raster of its own, keeping nothing either.
    raster.keepOriginals();
    EXPECT_FALSE(raster.copy()->keepsOriginals());
}

} // namespace
} // namespace quorvel
