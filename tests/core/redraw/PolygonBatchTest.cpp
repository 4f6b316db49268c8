// Drawing gathered polygons band by band against drawing them one after
// another on the canvas: the two must agree on every pixel, whatever the
// bands, overlaps, far coordinates or point counts.
#include "core/redraw/PolygonBatch.h"

#include "core/raster/Canvas.h"
#include "core/raster/Raster.h"
#include "tests/core/RasterText.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

namespace quorvel {
namespace {

using Polygons = std::vector<std::vector<TPoint>>;

// Deterministic numbers for the scenes.
struct Numbers {
    std::uint32_t state;
    std::int32_t below(std::int32_t range)
    {
        state = state * 1664525u + 1013904223u;
        return std::int32_t((state >> 8) % std::uint32_t(range));
    }
};

// Polygons of 0 to 7 points, mostly over a width x height picture and around
// its edges, some reaching to the ends of the coordinate range.
Polygons randomScene(std::uint32_t seed, std::int32_t width, std::int32_t height, int count)
{
    Numbers numbers{seed};
    Polygons polygons;
    for (int i = 0; i < count; ++i) {
        std::vector<TPoint> points;
        const int size = numbers.below(8);
        const std::int32_t x0 = numbers.below(width + 12) - 6, y0 = numbers.below(height + 12) - 6;
        for (int j = 0; j < size; ++j) {
            TPoint point{x0 + numbers.below(31) - 15, y0 + numbers.below(31) - 15};
            if (numbers.below(20) == 0)
                point = {numbers.below(2) == 0 ? INT32_MIN : INT32_MAX, numbers.below(height)};
            if (numbers.below(20) == 0)
                point.Y = numbers.below(2) == 0 ? INT32_MIN : INT32_MAX;
            points.push_back(point);
        }
        polygons.push_back(points);
    }
    return polygons;
}

// A picture with something in every pixel, so that inversions show.
void paintPattern(Raster& raster)
{
    const PixelWrite rows = raster.writeAll();
    for (std::int32_t y = 0; y < raster.height(); ++y)
        for (std::int32_t x = 0; x < raster.width(); ++x)
            rows.row(y)[x] = pixelFromRgb(std::uint8_t(x * 7), std::uint8_t(y * 5), std::uint8_t(x ^ y));
}

// The reference: each polygon's outline inverted on the canvas, then its markers.
void drawOneByOne(Raster& raster, const Polygons& polygons)
{
    TCanvas& canvas = raster.canvas();
    for (const std::vector<TPoint>& points : polygons) {
        canvas.Pen.Mode = TPenMode::pmNot;
        canvas.Brush.Style = TBrushStyle::bsClear;
        canvas.Polygon(points);
        for (const TPoint& point : points)
            drawPointMarker(canvas, point);
    }
}

// Draws polygons as one batch over the pattern in bands of each of the given
// heights, and checks each result against drawing them one by one.
void expectBandsMatchOneByOne(const Polygons& polygons, std::int32_t width, std::int32_t height,
                              std::initializer_list<std::int32_t> bandHeights)
{
    Raster expected(width, height);
    paintPattern(expected);
    drawOneByOne(expected, polygons);
    PolygonBatch batch;
    for (const std::vector<TPoint>& points : polygons)
        batch.add(points);
    ASSERT_EQ(batch.size(), polygons.size());
    for (const std::int32_t rowsPerBand : bandHeights) {
        Raster banded(width, height);
        paintPattern(banded);
        batch.draw(banded, rowsPerBand);
        EXPECT_TRUE(pixelsOf(banded) == pixelsOf(expected)) << "bands of " << rowsPerBand;
    }
}

TEST(PolygonBatchTest, DrawsBandByBandExactlyAsOneByOne)
{
    const struct {
        std::int32_t width, height;
        int polygons;
    } pictures[] = {{40, 30, 60}, {17, 53, 80}, {64, 9, 40}, {1, 25, 10}, {25, 1, 10}};
    for (std::uint32_t seed = 1; seed <= 6; ++seed) {
        for (const auto& picture : pictures) {
            SCOPED_TRACE("seed " + std::to_string(seed) + ", " + std::to_string(picture.width) + " x "
                         + std::to_string(picture.height));
            expectBandsMatchOneByOne(randomScene(seed, picture.width, picture.height, picture.polygons), picture.width,
                                     picture.height, {1, 2, 3, 7, 0});
        }
    }
}

// Enough polygons for the batch to draw with two threads, each its own bands.
TEST(PolygonBatchTest, LargeBatchesDrawnByTwoThreadsMatchToo)
{
    expectBandsMatchOneByOne(randomScene(99, 300, 900, 30000), 300, 900, {5, 0});
}

// Outlines that cross each other, markers drawn over outlines and outlines
// over markers of earlier polygons: the order of changes to each pixel counts.
TEST(PolygonBatchTest, KeepsTheOrderOfPolygonsWithinEachBand)
{
    const Polygons polygons = {{{2, 2}, {20, 2}, {20, 14}, {2, 14}},
                               {{2, 2}, {20, 2}, {20, 14}, {2, 14}},
                               {{0, 8}, {22, 8}},
                               {{11, 0}, {11, 15}, {3, 15}},
                               {{5, 5}}};
    expectBandsMatchOneByOne(polygons, 24, 16, {1, 4, 5, 16});
}

// The batch draws on canvases of its own; the canvas it was asked for must
// still end as drawing the polygons one by one on it leaves it, from any state
// it had before: here polygons with and without points, in every order that
// matters, over a canvas as new and one a capture left.
TEST(PolygonBatchTest, LeavesThePenAndBrushAsDrawingOneByOne)
{
    const std::vector<TPoint> none;
    const std::vector<TPoint> some = {{3, 4}, {9, 1}};
    const Polygons scenes[] = {
        {}, {none}, {some}, {none, none}, {some, none}, {none, some}, {some, none, none}, {none, some, none, some},
    };
    for (const bool captureState : {false, true}) {
        for (std::size_t scene = 0; scene < std::size(scenes); ++scene) {
            SCOPED_TRACE("scene " + std::to_string(scene) + (captureState ? " after a capture" : ""));
            Raster drawn(12, 8), left(12, 8);
            for (TCanvas* canvas : {&drawn.canvas(), &left.canvas()}) {
                if (!captureState)
                    continue;
                canvas->Pen.Mode = TPenMode::pmCopy;
                canvas->Brush = {clBlack, TBrushStyle::bsSolid};
                canvas->MoveTo(5, 6);
            }
            drawOneByOne(drawn, scenes[scene]);
            PolygonBatch batch;
            for (const std::vector<TPoint>& points : scenes[scene])
                batch.add(points);
            batch.leaveAsDrawn(left.canvas());
            EXPECT_EQ(left.canvas().Pen.Mode, drawn.canvas().Pen.Mode);
            EXPECT_EQ(left.canvas().Brush.Color, drawn.canvas().Brush.Color);
            EXPECT_EQ(left.canvas().Brush.Style, drawn.canvas().Brush.Style);
            EXPECT_EQ(left.canvas().PenPos(), drawn.canvas().PenPos());
            EXPECT_TRUE(pixelsOf(left) == pixelsOf(Raster(12, 8))) << "leaving the state draws nothing";
        }
    }
}

TEST(PolygonBatchTest, BandsHoldAboutHalfAMegabyte)
{
    EXPECT_EQ(PolygonBatch::bandRows(4000), 32);
    EXPECT_EQ(PolygonBatch::bandRows(1), 131072);
    EXPECT_EQ(PolygonBatch::bandRows(200000), 1);
}

} // namespace
} // namespace quorvel
