// A decoded picture painted on a raster that keeps its originals and whose
// changes a window follows leaves both right: through the canvas or painted
// straight onto the raster, at the raster's size or another.
#include "../ChangeReaders.h"
#include "DibTestData.h"
#include "JpegWriting.h"
#include "core/decoders/PictureReaders.h"
#include "core/raster/Graphic.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace quorvel {
namespace {

constexpr std::int32_t kWidth = 90;
constexpr std::int32_t kHeight = 70;

std::unique_ptr<Graphic> bitmap()
{
    const std::size_t stride = (std::size_t(kWidth) * 3 + 3) / 4 * 4;
    std::vector<std::uint8_t> bits(stride * kHeight);
    for (std::size_t i = 0; i < bits.size(); ++i)
        bits[i] = std::uint8_t(i * 13 + i / stride);
    return readBitmap(testdata::bitmapFile(testdata::infoHeader(kWidth, kHeight, 24), bits));
}

std::unique_ptr<Graphic> jpeg()
{
    std::vector<std::uint8_t> row(std::size_t(kWidth) * 3);
    return readJpeg(testdata::writeJpeg(
        kWidth, kHeight, JCS_RGB, 3, [](jpeg_compress_struct&) {},
        [&row](std::int32_t y) {
            for (std::size_t i = 0; i < row.size(); ++i)
                row[i] = std::uint8_t(i * 5 + std::size_t(y) * 3);
            return row.data();
        }));
}

struct PaintRow {
    const char* name;
    std::unique_ptr<Graphic> (*picture)();
    std::int32_t rasterWidth;
    std::int32_t rasterHeight;
    bool throughCanvas;
};

void PrintTo(const PaintRow& row, std::ostream* os) { *os << row.name; }

const PaintRow kPaintings[] = {
    {"bitmap_through_the_canvas", bitmap, 200, 150, true},     {"bitmap_painted_straight", bitmap, 200, 150, false},
    {"jpeg_at_the_raster_size", jpeg, kWidth, kHeight, false}, {"jpeg_on_a_larger_raster", jpeg, 200, 150, false},
    {"jpeg_on_a_smaller_raster", jpeg, 70, 40, true},
};

class PaintMarksTest : public testing::TestWithParam<PaintRow> {};

TEST_P(PaintMarksTest, LeavesRestoreAndViewRight)
{
    const PaintRow& row = GetParam();
    const std::unique_ptr<Graphic> picture = row.picture();
    test::expectPaintingLeavesReadersRight(*picture, row.rasterWidth, row.rasterHeight, row.throughCanvas);
}

INSTANTIATE_TEST_SUITE_P(Decoders, PaintMarksTest, testing::ValuesIn(kPaintings),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace quorvel
