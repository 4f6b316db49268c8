// The reduced copy a window shows a picture with far out: each pixel the mean
// of the block it covers, and after any marks, restores and redraws, once the
// changed tiles are taken, the same as a copy made afresh.
#include "core/raster/ReducedPicture.h"
#include "core/raster/Canvas.h"
#include "core/redraw/PolygonBatch.h"
#include "core/raster/Raster.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace quorvel {
namespace {

void paintPattern(Raster& raster)
{
    const PixelWrite rows = raster.writeAll();
    for (std::int32_t y = 0; y < raster.height(); ++y)
        for (std::int32_t x = 0; x < raster.width(); ++x)
            rows.row(y)[x] = 0xFF000000u | (std::uint32_t(x * 7919 + y * 104729) & 0xFFFFFFu);
}

// The reference for the change tests: a copy built from the raster as it is now, with nothing to
// follow. makeMore returns true once the copy is complete. The pixels are copied out because the
// ReducedPicture ends with this function.
std::vector<Pixel> madeWhole(const Raster& raster)
{
    ReducedPicture copy(raster);
    while (!copy.makeMore(64)) {
    }
    return {copy.pixels(), copy.pixels() + std::size_t(copy.width()) * std::size_t(copy.height())};
}

TEST(ReducedPictureTest, EachPixelIsTheRoundedMeanOfItsBlockAlsoAtTheEdges)
{
    Raster raster(21, 13); // blocks of 8 x 8, 5 x 8, 8 x 5 and 5 x 5
    paintPattern(raster);
    ReducedPicture copy(raster);
    EXPECT_FALSE(copy.ready());
    EXPECT_FALSE(copy.makeMore(8)); // one row of blocks at a time
    // The second call covers the remaining rows 8 to 12, a shorter row of blocks, and reports the
    // copy complete.
    EXPECT_TRUE(copy.makeMore(8));
    ASSERT_EQ(copy.width(), 3);
    ASSERT_EQ(copy.height(), 2);
    for (std::int32_t by = 0; by < copy.height(); ++by) {
        for (std::int32_t bx = 0; bx < copy.width(); ++bx) {
            std::uint32_t sums[3] = {};
            std::uint32_t count = 0;
            // The limits cut the block at the raster's edge, so count is 64 inside but 25 in the
            // bottom right corner; dividing by 64 there would darken it.
            for (std::int32_t y = by * 8; y < std::min(by * 8 + 8, raster.height()); ++y)
                for (std::int32_t x = bx * 8; x < std::min(bx * 8 + 8, raster.width()); ++x, ++count)
                    for (int c = 0; c < 3; ++c)
                        sums[c] += (raster.pixel(x, y) >> (16 - 8 * c)) & 0xFF;
            Pixel expected = 0xFF000000u;
            // Adding half the count before dividing rounds to nearest. In a block of 25, a sum of
            // 113 gives (113 + 12) / 25 = 5 for an exact mean of 4.52.
            for (int c = 0; c < 3; ++c)
                expected |= ((sums[c] + count / 2) / count) << (16 - 8 * c);
            EXPECT_EQ(copy.pixels()[by * copy.width() + bx], expected) << bx << ", " << by;
        }
    }
}

struct ChangeRow {
    const char* name;
    std::function<void(Raster&)> change;
};

void PrintTo(const ChangeRow& row, std::ostream* os) { *os << row.name; }

class ReducedPictureChangeTest : public ::testing::TestWithParam<ChangeRow> {};

// Marks drawn while the copy is whole or only half made, then the changed
// tiles taken and averaged again, as the window does after each handler.
TEST_P(ReducedPictureChangeTest, FollowsTheRasterWhereItChanged)
{
    for (const bool halfMade : {false, true}) {
        SCOPED_TRACE(halfMade ? "half made" : "whole");
        Raster raster(300, 200);
        paintPattern(raster);
        raster.keepOriginals();
        drawPointMarker(raster.canvas(), {40, 40}); // before the copy: in it from the start
        // Drops the area of the marker just drawn, so that the later take is about the change
        // under test.
        raster.changes().take([](std::int32_t, std::int32_t, std::int32_t, std::int32_t) {});
        ReducedPicture copy(raster);
        // The raster has 200 rows, so 100 leaves the copy unfinished and the change meets both
        // averaged and untouched parts.
        copy.makeMore(halfMade ? 100 : 200);

        GetParam().change(raster);
        raster.changes().take([&copy](std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom) {
            copy.redo(left, top, right, bottom);
        });
        // Run to the end in both cases before comparing, as the half made copy still lacks its
        // lower rows.
        while (!copy.makeMore(64)) {
        }
        const std::vector<Pixel> fresh = madeWhole(raster);
        // Both copies come from the same 300 x 200 raster and hold 38 x 25 pixels, so the size of
        // one serves for both.
        EXPECT_EQ(std::vector<Pixel>(copy.pixels(), copy.pixels() + fresh.size()), fresh);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Changes, ReducedPictureChangeTest,
    ::testing::Values(ChangeRow{"a marker",
                                [](Raster& r) { drawPointMarker(r.canvas(), {150, 90}); }},
                      ChangeRow{"a long inverting line across tiles",
                                [](Raster& r) {
                                    r.canvas().Pen.Mode = TPenMode::pmNot;
                                    r.canvas().MoveTo(3, 197);
                                    r.canvas().LineTo(296, 2);
                                }},
                      ChangeRow{"a restore after marks",
                                [](Raster& r) {
                                    drawPointMarker(r.canvas(), {250, 150});
                                    r.restoreOriginals();
                                }},
                      ChangeRow{"a redraw in bands",
                                [](Raster& r) {
                                    PolygonBatch batch;
                                    for (int i = 0; i < 40; ++i) {
                                        const TPoint points[] = {{i * 7, 5}, {290 - i * 5, 100 + i}, {20, 190 - i}};
                                        batch.add(points);
                                    }
                                    batch.draw(r, 16);
                                }},
                      ChangeRow{"a change that does not say where",
                                [](Raster& r) {
                                    r.writeAll().row(100)[100] = 0xFF123456u;
                                }}),
    [](const ::testing::TestParamInfo<ChangeRow>& info) {
        std::string name;
        for (const char c : std::string(info.param.name))
            name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return name;
    });

} // namespace
} // namespace quorvel
