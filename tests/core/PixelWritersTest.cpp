// Every way the raster library writes pixels leaves both readers of changes
// right, and no mutable pixel is reachable but through the raster's guard.
#include "core/raster/Canvas.h"
#include "core/raster/Graphic.h"
#include "core/raster/PixelPatch.h"
#include "core/raster/PixelWrite.h"
#include "core/redraw/PolygonBatch.h"
#include "core/raster/Raster.h"
#include "tests/core/ChangeReaders.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>
#include <utility>

namespace quorvel {
namespace {

// Reading a raster gives const pixels; rows to write come only from the
// raster, which marks them first.
static_assert(std::is_same_v<decltype(std::declval<Raster&>().pixels()), const Pixel*>);
static_assert(std::is_same_v<decltype(std::declval<Raster&>().scanLine(0)), const Pixel*>);
static_assert(!std::is_constructible_v<PixelWrite, Pixel*, std::size_t>);
static_assert(!std::is_default_constructible_v<PixelWrite>);

// A picture that paints every pixel it covers with a colour of its place.
class Gradient : public Graphic {
public:
    Gradient(std::int32_t width, std::int32_t height) : width_(width), height_(height) {}
    std::int32_t width() override { return width_; }
    std::int32_t height() override { return height_; }
    void paint(TrackedPixels& target) override
    {
        const std::int32_t width = std::min(width_, target.width());
        const std::int32_t height = std::min(height_, target.height());
        const PixelWrite rows = target.write(0, 0, width, height);
        for (std::int32_t y = 0; y < height; ++y)
            for (std::int32_t x = 0; x < width; ++x)
                rows.row(y)[x] = pixelFromRgb(std::uint8_t(x), std::uint8_t(y), 7);
    }

private:
    std::int32_t width_;
    std::int32_t height_;
};

struct WriterRow {
    const char* name;
    std::function<void(Raster&)> write;
};

void PrintTo(const WriterRow& row, std::ostream* os) { *os << row.name; }

const WriterRow kWriters[] = {
    {"fill_across_tiles",
     [](Raster& r) {
         r.canvas().Brush.Color = clRed;
         r.canvas().FillRect({50, 30, 140, 100});
     }},
    {"marker",
     [](Raster& r) {
         drawPointMarker(r.canvas(), {64, 64});
     }},
    {"short_line",
     [](Raster& r) {
         r.canvas().MoveTo(10, 10);
         r.canvas().LineTo(40, 20);
     }},
    {"long_slanted_inverting_line",
     [](Raster& r) {
         r.canvas().Pen.Mode = TPenMode::pmNot;
         r.canvas().MoveTo(0, 149);
         r.canvas().LineTo(199, 0);
     }},
    {"polygon_from_far_outside",
     [](Raster& r) {
         const TPoint points[] = {{INT32_MIN, 5}, {150, 140}, {INT32_MAX, INT32_MAX}};
         r.canvas().Polygon(points);
     }},
    {"line_in_a_row_clip",
     [](Raster& r) {
         r.canvas().setRowClip(60, 70);
         r.canvas().MoveTo(0, 0);
         r.canvas().LineTo(199, 149);
     }},
    {"picture_drawn_at_the_origin",
     [](Raster& r) {
         Gradient picture(90, 70);
         r.canvas().Draw(0, 0, &picture);
     }},
    {"picture_drawn_elsewhere",
     [](Raster& r) {
         Gradient picture(90, 70);
         r.canvas().Draw(130, 100, &picture);
     }},
    {"picture_painted_without_the_canvas",
     [](Raster& r) {
         Gradient picture(90, 70);
         picture.paint(r);
     }},
    {"patch_put_back",
     [](Raster& r) {
         // Kept from a white raster, so that putting it back changes r.
         Raster white(r.width(), r.height());
         PixelPatch patch;
         patch.keep(white, pointMarkerRect({128, 64}));
         patch.putBack(r);
     }},
    {"polygons_in_two_threads",
     [](Raster& r) {
         PolygonBatch batch;
         for (std::int32_t i = 0; i < 300; ++i) {
             const std::int32_t x = (i * 37) % 190, y = (i * 53) % 140;
             const TPoint points[] = {{x, y}, {x + 9, y + 2}, {x + 4, y + 30}};
             batch.add(points);
         }
         batch.draw(r, 16);
     }},
};

class PixelWritersTest : public testing::TestWithParam<WriterRow> {};

TEST_P(PixelWritersTest, LeaveRestoreAndViewRight)
{
    Raster raster(200, 150); // neither side a whole number of tiles
    test::paintEveryPixelApart(raster);
    test::expectBothReadersRight(raster, GetParam().write);
}

INSTANTIATE_TEST_SUITE_P(Writers, PixelWritersTest, testing::ValuesIn(kWriters),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace quorvel
