// A metafile played onto a raster that keeps its originals and whose changes
// a window follows leaves both right, whichever way the painter writes: a
// filled shape through QPainter, a thin line and a raster operation by its own
// loops, a single pixel.
#include "../ChangeReaders.h"
#include "MetafileBuilder.h"
#include "core/metafile/Metafile.h"
#include "core/metafile/records/RecordTypes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace quorvel {
namespace {

using test::EmfBuilder;

constexpr std::int32_t kRed = 0x0000FF;

std::vector<std::uint8_t> drawing()
{
    // A frame of 150 x 100 pixels.
    EmfBuilder b(15000, 10000);
    b.record(Emr::CreateBrushIndirect, {1, 0, kRed, 0}).record(Emr::SelectObject, {1});
    b.record(Emr::Rectangle, {10, 10, 80, 60});
    b.record(Emr::MoveToEx, {0, 90}).record(Emr::LineTo, {149, 3});
    b.record(Emr::SetRop2, {6}); // R2_NOT
    b.record(Emr::MoveToEx, {5, 5}).record(Emr::LineTo, {140, 95});
    b.record(Emr::SetPixelV, {130, 20, kRed});
    return b.finish();
}

struct PlayRow {
    const char* name;
    std::int32_t rasterWidth;
    std::int32_t rasterHeight;
    bool throughCanvas;
};

void PrintTo(const PlayRow& row, std::ostream* os) { *os << row.name; }

class MetafilePaintMarksTest : public testing::TestWithParam<PlayRow> {};

TEST_P(MetafilePaintMarksTest, LeavesRestoreAndViewRight)
{
    const PlayRow& row = GetParam();
    const std::unique_ptr<Graphic> picture = readMetafile(drawing());
    test::expectPaintingLeavesReadersRight(*picture, row.rasterWidth, row.rasterHeight, row.throughCanvas);
}

INSTANTIATE_TEST_SUITE_P(Painter, MetafilePaintMarksTest,
                         testing::Values(PlayRow{"through_the_canvas", 151, 101, true},
                                         PlayRow{"played_straight", 151, 101, false},
                                         PlayRow{"played_aside_for_a_larger_raster", 230, 170, false}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace quorvel
