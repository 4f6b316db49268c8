// The hatch styles past the six line patterns (HS_SOLIDCLR to
// HS_DITHEREDBKCLR) are solid fills: in the brush's colour, or in the text or
// background colour current when the brush paints.
#include "../RasterText.h"
#include "MetafileBuilder.h"
#include "PlayedRows.h"
#include "core/raster/ByteView.h"
#include "core/raster/Raster.h"
#include "core/metafile/records/MetafileHeader.h"
#include "core/metafile/records/Playback.h"
#include "core/metafile/records/RecordTypes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace quorvel {
namespace {

using test::Bytes;
using test::EmfBuilder;
using test::WmfBuilder;

constexpr std::int32_t kNullPen = std::int32_t(0x80000008u);
constexpr std::int32_t kBlack = 0x000000;
constexpr std::int32_t kRed = 0x0000FF;
constexpr std::int32_t kCyan = 0xFFFF00;
constexpr std::int32_t kHatched = 2; // BS_HATCHED

std::string play(const std::vector<std::uint8_t>& bytes) { return test::played(bytes); }
using test::rows;

// Row text of a rectangle from x = 1 to 3 in one colour.
std::string rectangleRow(char colour) { return "." + std::string(3, colour) + "......"; }

// A black brush of this hatch in slot 1, selected with no pen; red text and
// cyan background colours.
EmfBuilder& solidHatchBrush(EmfBuilder& b, std::int32_t hatch)
{
    b.record(Emr::CreateBrushIndirect, {1, kHatched, kBlack, hatch}).record(Emr::SelectObject, {1});
    b.record(Emr::SelectObject, {kNullPen});
    return b.record(Emr::SetTextColor, {kRed}).record(Emr::SetBkColor, {kCyan});
}

struct HatchRow {
    std::int32_t hatch;
    char colour;
};

void PrintTo(const HatchRow& row, std::ostream* os) { *os << "hatch " << row.hatch; }

class MetafileSolidHatchTest : public testing::TestWithParam<HatchRow> {};

// EMR_CREATEBRUSHINDIRECT (BS_HATCHED, black, the hatch), EMR_SELECTOBJECT,
// EMR_SELECTOBJECT (NULL_PEN), EMR_SETTEXTCOLOR (red), EMR_SETBKCOLOR (cyan),
// EMR_RECTANGLE.
TEST_P(MetafileSolidHatchTest, FillsARectangleInItsColour)
{
    EmfBuilder b;
    solidHatchBrush(b, GetParam().hatch).record(Emr::Rectangle, {1, 1, 5, 4});
    const std::string row = rectangleRow(GetParam().colour);
    EXPECT_EQ(play(b.finish()), rows({{1, row}, {2, row}}));
}

// The same in a Windows metafile: META_CREATEBRUSHINDIRECT, META_CREATEPENINDIRECT
// (PS_NULL), META_SELECTOBJECT twice, META_SETTEXTCOLOR, META_SETBKCOLOR,
// META_RECTANGLE.
TEST_P(MetafileSolidHatchTest, FillsARectangleOfAWindowsMetafileInItsColour)
{
    WmfBuilder b;
    b.record(Wmr::CreateBrushIndirect, {kHatched, kBlack, 0, GetParam().hatch})
        .record(Wmr::CreatePenIndirect, {5, 0, 0, 0, 0});
    b.record(Wmr::SelectObject, {0}).record(Wmr::SelectObject, {1});
    b.record(Wmr::SetTextColor, {kRed, 0}).record(Wmr::SetBkColor, {kCyan & 0xFFFF, kCyan >> 16});
    b.record(Wmr::Rectangle, {4, 5, 1, 1});
    const std::string row = rectangleRow(GetParam().colour);
    EXPECT_EQ(play(b.finish()), rows({{1, row}, {2, row}}));
}

// HS_SOLIDCLR and HS_DITHEREDCLR in the brush's black, HS_SOLIDTEXTCLR and
// HS_DITHEREDTEXTCLR in the text colour, HS_SOLIDBKCLR and HS_DITHEREDBKCLR in
// the background colour.
INSTANTIATE_TEST_SUITE_P(Styles, MetafileSolidHatchTest,
                         testing::Values(HatchRow{6, 'K'}, HatchRow{7, 'K'}, HatchRow{8, 'R'}, HatchRow{9, 'R'},
                                         HatchRow{10, 'C'}, HatchRow{11, 'C'}));

TEST(MetafileSolidHatchColourTest, IsTheColourCurrentWhenTheBrushPaints)
{
    // HS_SOLIDTEXTCLR selected once; the text colour changes between two
    // rectangles, the second drawn with a transparent background mode.
    EmfBuilder b;
    solidHatchBrush(b, 8).record(Emr::Rectangle, {1, 1, 5, 4});
    b.record(Emr::SetTextColor, {kCyan}).record(Emr::SetBkMode, {1}).record(Emr::Rectangle, {1, 5, 5, 8});
    EXPECT_EQ(play(b.finish()), rows({{1, ".RRR......"}, {2, ".RRR......"}, {5, ".CCC......"}, {6, ".CCC......"}}));
}

TEST(MetafileSolidHatchColourTest, PaintsABlitsPattern)
{
    // EMR_BITBLT with PATCOPY and no source, under an HS_SOLIDBKCLR brush.
    EmfBuilder b;
    solidHatchBrush(b, 10);
    Bytes p;
    p.i32(0).i32(0).i32(9).i32(9).i32(2).i32(2).i32(3).i32(2).u32(0x00F00021).i32(0).i32(0);
    p.f32(1).f32(0).f32(0).f32(1).f32(0).f32(0).u32(0).u32(0).u32(0).u32(0).u32(0).u32(0);
    b.raw(Emr::BitBlt, p.data);
    EXPECT_EQ(play(b.finish()), rows({{2, "..CCC....."}, {3, "..CCC....."}}));
}

// A geometric pen whose brush is hatched with a solid style draws in that
// style's colour: EMR_EXTCREATEPEN (PS_GEOMETRIC, the width, BS_HATCHED,
// black, the hatch), EMR_SELECTOBJECT, EMR_SETTEXTCOLOR (red),
// EMR_SETBKCOLOR (cyan), then a line (EMR_MOVETOEX, EMR_LINETO) or, under
// NULL_BRUSH, the outline of an EMR_RECTANGLE.
TEST(MetafileSolidHatchColourTest, DrawsAPenInItsColour)
{
    constexpr std::int32_t kNullBrush = std::int32_t(0x80000005u);
    for (const auto& [hatch, colour] : {std::pair{6, 'K'}, std::pair{8, 'R'}, std::pair{10, 'C'}}) {
        for (const bool rectangle : {false, true}) {
            EmfBuilder b;
            b.record(Emr::ExtCreatePen, {2, 0, 0, 0, 0, 0x00010000, rectangle ? 3 : 1, kHatched, kBlack, hatch, 0});
            b.record(Emr::SelectObject, {2}).record(Emr::SetTextColor, {kRed}).record(Emr::SetBkColor, {kCyan});
            if (rectangle)
                b.record(Emr::SelectObject, {kNullBrush}).record(Emr::Rectangle, {2, 2, 8, 8});
            else
                b.record(Emr::MoveToEx, {1, 4}).record(Emr::LineTo, {7, 4});
            const std::string picture = play(b.finish());
            // However the pen's ends and corners fall, its pixels are all in
            // the style's colour.
            EXPECT_EQ(picture.find_first_not_of(std::string(".\n") + colour), std::string::npos) << hatch << "\n"
                                                                                                 << picture;
            EXPECT_NE(picture.find(std::string(5, colour)), std::string::npos) << hatch << "\n" << picture;
        }
    }
}

} // namespace
} // namespace quorvel
