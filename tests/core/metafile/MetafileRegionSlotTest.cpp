// A Windows metafile's META_CREATEREGION takes the lowest free slot of the
// object table however its region reads, so that the objects created after it
// keep the numbers the file selects them by.
#include "../RasterText.h"
#include "MetafileBuilder.h"
#include "core/raster/ByteView.h"
#include "core/raster/Raster.h"
#include "core/metafile/records/MetafileHeader.h"
#include "core/metafile/records/Playback.h"
#include "core/metafile/records/RecordTypes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace quorvel {
namespace {

using test::WmfBuilder;

struct RegionRow {
    const char* name;
    // The parameter words of the META_CREATEREGION record.
    std::vector<std::int32_t> region;
    // Whether the region is read: rows 6 and 7 from x = 2 to 5.
    bool read;
};

void PrintTo(const RegionRow& row, std::ostream* os) { *os << row.name; }

class MetafileRegionSlotTest : public testing::TestWithParam<RegionRow> {};

// META_CREATEBRUSHINDIRECT (red, slot 0), META_CREATEREGION (slot 1),
// META_CREATEBRUSHINDIRECT (cyan, slot 2), META_CREATEPENINDIRECT (PS_NULL,
// slot 3), META_SELECTOBJECT 2 and 3, META_RECTANGLE, then META_PAINTREGION of
// region 1 with the selected brush. Were the region to take no slot, the cyan
// brush would be object 1 and SELECTOBJECT 2 would pick the pen.
TEST_P(MetafileRegionSlotTest, LaterObjectsKeepTheirSlots)
{
    WmfBuilder b;
    b.record(Wmr::CreateBrushIndirect, {0, 0x00FF, 0x0000, 0});
    b.bytes().u32(3 + std::uint32_t(GetParam().region.size())).u16(Wmr::CreateRegion);
    for (std::int32_t word : GetParam().region)
        b.bytes().i16(word);
    b.record(Wmr::CreateBrushIndirect, {0, 0xFF00, 0x00FF, 0}).record(Wmr::CreatePenIndirect, {5, 0, 0, 0, 0});
    b.record(Wmr::SelectObject, {2}).record(Wmr::SelectObject, {3});
    b.record(Wmr::Rectangle, {4, 5, 1, 1}).record(Wmr::PaintRegion, {1});

    const std::vector<std::uint8_t> bytes = b.finish();
    Raster raster(10, 10);
    playMetafile(ByteView(bytes), readMetafileHeader(ByteView(bytes)), raster);
    const std::string region = GetParam().read ? "..CCCC....\n" : "..........\n";
    EXPECT_EQ(rasterText(raster),
              "..........\n.CCC......\n.CCC......\n..........\n..........\n..........\n" + region + region
                  + "..........\n..........\n");
}

// Region headers are chain, type (6), object count (two words), size, scan
// count, max scan and bounds (left, top, right, bottom); each scan is count,
// top, bottom, the count's left and right coordinates, and count again.
INSTANTIATE_TEST_SUITE_P(
    Layouts, MetafileRegionSlotTest,
    testing::Values(
        RegionRow{"a region of one scan", {0, 6, 0, 0, 34, 1, 2, 2, 6, 6, 8, 2, 6, 8, 2, 6, 2}, true},
        RegionRow{"a region of no scans", {0, 6, 0, 0, 22, 0, 0, 0, 0, 0, 0}, false},
        RegionRow{"a region of a scan without coordinates", {0, 6, 0, 0, 30, 1, 0, 2, 6, 6, 8, 0, 6, 8, 0}, false},
        RegionRow{"a record without parameters", {}, false},
        RegionRow{"a header cut short after the scan count", {0, 6, 0, 0, 34, 1}, false},
        RegionRow{"a header without its bounds", {0, 6, 0, 0, 22, 0, 0}, false},
        RegionRow{"more scans than the record holds", {0, 6, 0, 0, 34, 0xFFFF, 2, 2, 6, 6, 8, 2, 6, 8, 2, 6, 2}, false},
        RegionRow{"a scan whose coordinates run past the record",
                  {0, 6, 0, 0, 34, 1, 2, 2, 6, 6, 8, 40, 6, 8, 2, 6},
                  false}));

// META_FILLREGION holds only the region and the brush: META_CREATEBRUSHINDIRECT
// (red, slot 0), META_CREATEREGION (slot 1), META_FILLREGION 1 with brush 0.
TEST(MetafileRegionRecordTest, FillRegionPaintsTheRegionWithItsBrush)
{
    WmfBuilder b;
    b.record(Wmr::CreateBrushIndirect, {0, 0x00FF, 0x0000, 0});
    b.record(Wmr::CreateRegion, {0, 6, 0, 0, 34, 1, 2, 2, 6, 6, 8, 2, 6, 8, 2, 6, 2});
    b.record(Wmr::FillRegion, {1, 0});

    const std::vector<std::uint8_t> bytes = b.finish();
    Raster raster(10, 10);
    playMetafile(ByteView(bytes), readMetafileHeader(ByteView(bytes)), raster);
    EXPECT_EQ(rasterText(raster), "..........\n..........\n..........\n..........\n..........\n..........\n"
                                  "..RRRR....\n..RRRR....\n..........\n..........\n");
}

} // namespace
} // namespace quorvel
