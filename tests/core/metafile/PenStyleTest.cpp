// Pen styles as GDI draws them: the dash and gap lengths of the styles and of
// user styles, pens that paint with a hatched or pattern brush, and filled
// shapes with a wide border in raster operations that read the pixel.
#include "../RasterText.h"
#include "MetafileBuilder.h"
#include "core/raster/ByteView.h"
#include "core/raster/Raster.h"
#include "core/metafile/records/MetafileHeader.h"
#include "core/metafile/records/Playback.h"
#include "core/metafile/records/RecordTypes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace quorvel {
namespace {

using test::Bytes;
using test::EmfBuilder;
using test::WmfBuilder;

// Pen styles and brush styles of EXTCREATEPEN.
constexpr std::uint32_t kGeometric = 0x10000;
constexpr std::uint32_t kFlatCaps = 0x200;
enum : std::uint32_t { PsSolid = 0, PsDash = 1, PsDot = 2, PsDashDot = 3, PsDashDotDot = 4, PsUserStyle = 7 };
enum : std::uint32_t { BsSolid = 0, BsHatched = 2, BsPattern = 3, BsDibPatternPt = 6 };
constexpr std::uint32_t kRed = 0x0000FF;
constexpr std::uint32_t kWhite = 0xFFFFFF;

// The raster, width x height, that bytes play into, as rows of letters.
std::vector<std::string> play(const std::vector<std::uint8_t>& bytes, std::int32_t width, std::int32_t height)
{
    const MetafileHeader header = readMetafileHeader(ByteView(bytes));
    Raster raster(width, height);
    playMetafile(ByteView(bytes), header, raster);
    std::vector<std::string> rows;
    const std::string text = rasterText(raster);
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = text.find('\n', at);
        rows.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return rows;
}

// An enhanced metafile of 40 x 10 pixels, one logical unit a pixel.
EmfBuilder wideEmf() { return EmfBuilder(4000, 1000); }
std::vector<std::string> playWide(const std::vector<std::uint8_t>& bytes) { return play(bytes, 41, 11); }

// EMR_EXTCREATEPEN into slot 1 and EMR_SELECTOBJECT of it; a bitmap, when
// given, follows the style entries as BITMAPINFO then bits.
EmfBuilder& extPen(EmfBuilder& b, std::uint32_t style, std::uint32_t width, std::uint32_t brushStyle,
                   std::uint32_t color, std::uint32_t hatch = 0, const std::vector<std::uint32_t>& entries = {},
                   const std::vector<std::uint8_t>& info = {}, const std::vector<std::uint8_t>& bits = {})
{
    const std::uint32_t infoAt = 52 + 4 * std::uint32_t(entries.size());
    const std::uint32_t bitsAt = infoAt + std::uint32_t(info.size());
    Bytes p;
    p.u32(1); // ihPen
    p.u32(info.empty() ? 0 : infoAt).u32(std::uint32_t(info.size()));
    p.u32(bits.empty() ? 0 : bitsAt).u32(std::uint32_t(bits.size()));
    p.u32(style).u32(width).u32(brushStyle).u32(color).u32(hatch).u32(std::uint32_t(entries.size()));
    for (std::uint32_t entry : entries)
        p.u32(entry);
    p.data.insert(p.data.end(), info.begin(), info.end());
    p.data.insert(p.data.end(), bits.begin(), bits.end());
    return b.raw(Emr::ExtCreatePen, p.data).record(Emr::SelectObject, {1});
}

// A BITMAPINFOHEADER of width x 1 pixels of this depth, with its colour table.
std::vector<std::uint8_t> bitmapInfo(std::int32_t width, std::uint16_t bitCount,
                                     const std::vector<std::uint32_t>& colours = {})
{
    Bytes b;
    b.u32(40).i32(width).i32(1).u16(1).u16(bitCount).u32(0).u32(0).u32(0).u32(0);
    b.u32(std::uint32_t(colours.size())).u32(0);
    for (std::uint32_t colour : colours)
        b.u32(colour);
    return b.data;
}

// A line along row 5 from x = 0 to x = 40.
EmfBuilder& rowLine(EmfBuilder& b) { return b.record(Emr::MoveToEx, {0, 5}).record(Emr::LineTo, {40, 5}); }

// The first `length` letters of the row, which repeat the dash pattern.
std::string start(const std::vector<std::string>& rows, std::size_t row, std::size_t length)
{
    return rows.at(row).substr(0, length);
}

struct DashRow {
    const char* name;
    std::function<std::vector<std::uint8_t>()> file;
    std::size_t row;
    std::string expected;
};

void PrintTo(const DashRow& row, std::ostream* os) { *os << row.name; }

class PenDashTest : public testing::TestWithParam<DashRow> {};

TEST_P(PenDashTest, DrawsTheseDashesAlongTheRow)
{
    const DashRow& row = GetParam();
    EXPECT_EQ(start(playWide(row.file()), row.row, row.expected.size()), row.expected);
}

// Geometric styles count in pen widths: with flat caps a dash of three widths
// and a gap of one, a dot of one. Rows 4 and 5 hold a line two pixels wide.
INSTANTIATE_TEST_SUITE_P(
    Geometric, PenDashTest,
    testing::Values(
        DashRow{"a dash is three widths and its gap one",
                [] {
                    EmfBuilder b = wideEmf();
                    return rowLine(extPen(b, kGeometric | kFlatCaps | PsDash, 2, BsSolid, 0)).finish();
                },
                5, "KKKKKK..KKKKKK..KKKKKK.."},
        DashRow{"a dot is one width and its gap one",
                [] {
                    EmfBuilder b = wideEmf();
                    return rowLine(extPen(b, kGeometric | kFlatCaps | PsDot, 3, BsSolid, 0)).finish();
                },
                5, "KKK...KKK...KKK..."},
        DashRow{"dash dot",
                [] {
                    EmfBuilder b = wideEmf();
                    return rowLine(extPen(b, kGeometric | kFlatCaps | PsDashDot, 2, BsSolid, 0)).finish();
                },
                4, "KKKKKK..KK..KKKKKK..KK.."},
        DashRow{"dash dot dot",
                [] {
                    EmfBuilder b = wideEmf();
                    return rowLine(extPen(b, kGeometric | kFlatCaps | PsDashDotDot, 2, BsSolid, 0)).finish();
                },
                5, "KKKKKK..KK..KK..KKKKKK.."},
        DashRow{"a wide CREATEPEN pen dashes as a geometric one",
                [] {
                    EmfBuilder b = wideEmf();
                    b.record(Emr::CreatePen, {1, PsDash, 4, 0, 0}).record(Emr::SelectObject, {1});
                    return rowLine(b).finish();
                },
                // Dashes of 12 and gaps of 4, less the round caps of half a
                // width that close the gaps on the line's middle rows.
                3, "KKKKKKKKKKKKK..KKKKKKKKKKKKKK..K"},
        DashRow{"a user style counts in logical units",
                [] {
                    EmfBuilder b = wideEmf();
                    return rowLine(extPen(b, kGeometric | kFlatCaps | PsUserStyle, 2, BsSolid, 0, 0, {5, 3})).finish();
                },
                5, "KKKKK...KKKKK...KKKKK..."},
        DashRow{"a user style scales with the mapping",
                [] {
                    EmfBuilder b = wideEmf();
                    b.record(Emr::SetMapMode, {8})
                        .record(Emr::SetWindowExtEx, {1, 1})
                        .record(Emr::SetViewportExtEx, {2, 2});
                    extPen(b, kGeometric | kFlatCaps | PsUserStyle, 1, BsSolid, 0, 0, {2, 1});
                    return b.record(Emr::MoveToEx, {0, 2}).record(Emr::LineTo, {20, 2}).finish();
                },
                4, "KKKK..KKKK..KKKK..KKKK.."},
        DashRow{
            "a user style of odd count swaps dashes and gaps in its second round",
            [] {
                EmfBuilder b = wideEmf();
                return rowLine(extPen(b, kGeometric | kFlatCaps | PsUserStyle, 2, BsSolid, 0, 0, {3, 1, 2})).finish();
            },
            5, "KKK.KK...K..KKK.KK...K.."},
        DashRow{"the pattern runs on across the corners of a polyline",
                [] {
                    EmfBuilder b = wideEmf();
                    extPen(b, kGeometric | kFlatCaps | PsDash, 2, BsSolid, 0);
                    // bounds, three points along row 5
                    return b.record(Emr::Polyline, {0, 0, 40, 10, 3, 0, 5, 7, 5, 40, 5}).finish();
                },
                5, "KKKKKK..KKKKKK..KKKKKK.."}));

// One-pixel lines: cosmetic pens keep GDI's pixel lengths; a geometric user
// style still counts in logical units.
INSTANTIATE_TEST_SUITE_P(
    OnePixel, PenDashTest,
    testing::Values(
        DashRow{"a cosmetic dash is 18 pixels and its gap 6",
                [] {
                    EmfBuilder b = wideEmf();
                    return rowLine(extPen(b, PsDash, 1, BsSolid, 0)).finish();
                },
                5, "KKKKKKKKKKKKKKKKKK......KKKK"},
        DashRow{"a cosmetic user style counts in pixels",
                [] {
                    EmfBuilder b = wideEmf();
                    b.record(Emr::SetMapMode, {8})
                        .record(Emr::SetWindowExtEx, {1, 1})
                        .record(Emr::SetViewportExtEx, {2, 2});
                    extPen(b, PsUserStyle, 1, BsSolid, 0, 0, {4, 2});
                    return b.record(Emr::MoveToEx, {0, 2}).record(Emr::LineTo, {20, 2}).finish();
                },
                4, "KKKK..KKKK..KKKK.."},
        DashRow{"a one-pixel geometric user style scales with the mapping",
                [] {
                    EmfBuilder b = wideEmf();
                    b.record(Emr::SetMapMode, {8})
                        .record(Emr::SetWindowExtEx, {2, 2})
                        .record(Emr::SetViewportExtEx, {1, 1});
                    // Half a pixel to the unit: 1 unit wide is thin, and
                    // dashes of 8 and 4 units are 4 and 2 pixels.
                    extPen(b, kGeometric | PsUserStyle, 1, BsSolid, 0, 0, {8, 4});
                    return b.record(Emr::MoveToEx, {0, 10}).record(Emr::LineTo, {80, 10}).finish();
                },
                5, "KKKK..KKKK..KKKK.."},
        DashRow{"a cosmetic pattern runs on across the corners of a polyline",
                [] {
                    EmfBuilder b = wideEmf();
                    b.record(Emr::CreatePen, {1, PsDot, 0, 0, 0}).record(Emr::SelectObject, {1});
                    b.record(Emr::SetBkMode, {1});
                    return b.record(Emr::Polyline, {0, 0, 40, 10, 4, 0, 5, 4, 5, 5, 5, 40, 5}).finish();
                },
                5, "KKK...KKK...KKK..."}));

// A Windows metafile's CREATEPENINDIRECT: wide pens dash in pen widths too.
TEST(PenDashTest, WindowsMetafileWidePenDashesInPenWidths)
{
    WmfBuilder b(40, 10);
    // META_CREATEPENINDIRECT: style (dash, flat caps), width (x, y), colour
    b.record(0x02FA, {PsDash | kFlatCaps, 2, 0, 0, 0}).record(0x012D, {0});
    b.record(0x0214, {5, 0}).record(0x0213, {5, 40}); // META_MOVETO, META_LINETO (y, x)
    EXPECT_EQ(start(play(b.finish(), 41, 11), 5, 16), "KKKKKK..KKKKKK..");
}

// Geometric pens with a hatched or pattern brush paint their lines with it,
// tiled from the picture's origin, as a brush of that kind fills.
TEST(PenBrushTest, HatchedPenInksInItsColourOverTheBackground)
{
    const auto file = [](std::int32_t bkMode, std::uint32_t width) {
        EmfBuilder b = wideEmf();
        b.record(Emr::SetBkColor, {0}).record(Emr::SetBkMode, {bkMode});
        // HS_VERTICAL: ink where x is 4 modulo 8
        extPen(b, kGeometric | kFlatCaps | PsSolid, width, BsHatched, kRed, 1);
        return rowLine(b).finish();
    };
    EXPECT_EQ(start(playWide(file(2, 4)), 5, 24), "KKKKRKKKKKKKRKKKKKKKRKKK");
    EXPECT_EQ(start(playWide(file(1, 4)), 5, 24), "....R.......R.......R...");
    // A geometric pen one pixel wide paints its line with the hatch too.
    EXPECT_EQ(start(playWide(file(2, 1)), 5, 24), "KKKKRKKKKKKKRKKKKKKKRKKK");
}

TEST(PenBrushTest, HatchedPenStrokesEveryRowOfItsWidth)
{
    // HS_CROSS in red over a black background, six pixels wide.
    EmfBuilder b = wideEmf();
    b.record(Emr::SetBkColor, {0});
    extPen(b, kGeometric | kFlatCaps | PsSolid, 6, BsHatched, kRed, 4);
    const auto rows = playWide(rowLine(b).finish());
    for (std::size_t y = 2; y < 8; ++y) {
        const std::string stroke = rows[y].substr(0, 40);
        EXPECT_NE(stroke.find('R'), std::string::npos) << y;
        EXPECT_EQ(stroke.find_first_not_of("RK"), std::string::npos) << y;
    }
    EXPECT_EQ(rows[3].substr(0, 16), "RRRRRRRRRRRRRRRR"); // the cross's row
}

TEST(PenBrushTest, PatternPensPaintTheirBitmap)
{
    // BS_DIBPATTERNPT with DIB_RGB_COLORS: a 24-bit DIB of red then black.
    EmfBuilder dib = wideEmf();
    extPen(dib, kGeometric | kFlatCaps | PsSolid, 4, BsDibPatternPt, 0, 0, {}, bitmapInfo(2, 24),
           {0, 0, 255, 0, 0, 0, 0, 0});
    EXPECT_EQ(start(playWide(rowLine(dib).finish()), 5, 8), "RKRKRKRK");

    // BS_PATTERN of one bit a pixel: set bits in the background colour,
    // clear ones in the text colour.
    EmfBuilder mono = wideEmf();
    mono.record(Emr::SetBkColor, {std::int32_t(kRed)}).record(Emr::SetTextColor, {0});
    extPen(mono, kGeometric | kFlatCaps | PsSolid, 4, BsPattern, 0, 0, {}, bitmapInfo(8, 1, {0, kWhite}),
           {0xCC, 0, 0, 0});
    EXPECT_EQ(start(playWide(rowLine(mono).finish()), 5, 8), "RRKKRRKK");
}

TEST(PenBrushTest, PatternThatDoesNotFitItsRecordPaintsGrey)
{
    // The BITMAPINFO claims more bytes than the record holds.
    EmfBuilder b = wideEmf();
    Bytes p;
    p.u32(1).u32(52).u32(4000).u32(92).u32(8);
    p.u32(kGeometric | kFlatCaps).u32(4).u32(BsDibPatternPt).u32(0).u32(0).u32(0);
    b.raw(Emr::ExtCreatePen, p.data).record(Emr::SelectObject, {1});
    EXPECT_EQ(start(playWide(rowLine(b).finish()), 5, 8), "????????");
}

// Filled shapes with a wide border: drawn with an operation that reads the
// pixel, the fill leaves the border's pixels to the border, so no pixel is
// taken twice. Over white, R2_XORPEN with a red pen gives cyan and with a
// white brush black; a pixel taken by both would come out red. Each shape
// in XOR must be its COPYPEN picture with the border's red turned cyan.
struct ShapeRow {
    const char* name;
    std::function<void(EmfBuilder&)> shape;
};

void PrintTo(const ShapeRow& row, std::ostream* os) { *os << row.name; }

class WideBorderFillTest : public testing::TestWithParam<ShapeRow> {};

std::vector<std::string> playShape(const ShapeRow& row, std::uint32_t penStyle, std::int32_t rop2)
{
    EmfBuilder b(4000, 3000);
    b.record(Emr::CreateBrushIndirect, {2, 0, std::int32_t(kWhite), 0}).record(Emr::SelectObject, {2});
    extPen(b, penStyle, 3, BsSolid, kRed);
    b.record(Emr::SetRop2, {rop2});
    // A shape before, apart, so that the one under test finds the clipping
    // that the first one left.
    b.record(Emr::Rectangle, {31, 4, 38, 12});
    row.shape(b);
    return play(b.finish(), 41, 31);
}

TEST_P(WideBorderFillTest, FillLeavesTheBorderToTheBorder)
{
    for (const std::uint32_t penStyle : {kGeometric | PsSolid, kGeometric | PsDash | kFlatCaps}) {
        std::vector<std::string> copied = playShape(GetParam(), penStyle, 13); // R2_COPYPEN
        for (std::string& line : copied) {
            // The border's pixels, as XOR should leave them.
            std::replace(line.begin(), line.end(), 'R', 'C');
        }
        const std::vector<std::string> xored = playShape(GetParam(), penStyle, 7);        // R2_XORPEN
        const std::vector<std::string> filled = playShape(GetParam(), kGeometric | 5, 7); // null pen
        for (std::size_t y = 0; y < xored.size(); ++y) {
            for (std::size_t x = 0; x < xored[y].size(); ++x) {
                const char expected = copied[y][x] == 'C' ? 'C' : filled[y][x];
                ASSERT_EQ(xored[y][x], expected) << "pen style " << penStyle << " at " << x << ", " << y;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, WideBorderFillTest,
    testing::Values(ShapeRow{"rectangle",
                             [](EmfBuilder& b) {
                                 b.record(Emr::Rectangle, {4, 4, 26, 22});
                             }},
                    ShapeRow{"ellipse",
                             [](EmfBuilder& b) {
                                 b.record(Emr::Ellipse, {4, 4, 26, 22});
                             }},
                    ShapeRow{"round rectangle",
                             [](EmfBuilder& b) {
                                 b.record(Emr::RoundRect, {4, 4, 26, 22, 8, 8});
                             }},
                    ShapeRow{"chord",
                             [](EmfBuilder& b) {
                                 b.record(Emr::Chord, {4, 4, 26, 22, 26, 4, 4, 22});
                             }},
                    ShapeRow{"pie",
                             [](EmfBuilder& b) {
                                 b.record(Emr::Pie, {4, 4, 26, 26, 26, 4, 4, 4});
                             }},
                    ShapeRow{"polygon",
                             [](EmfBuilder& b) {
                                 b.record(Emr::Polygon, {0, 0, 30, 30, 4, 15, 3, 27, 15, 15, 27, 3, 15});
                             }},
                    ShapeRow{"stroked and filled path", [](EmfBuilder& b) {
                                 b.record(Emr::BeginPath, {}).record(Emr::MoveToEx, {4, 4});
                                 b.record(Emr::LineTo, {26, 8}).record(Emr::LineTo, {10, 24});
                                 b.record(Emr::CloseFigure, {}).record(Emr::EndPath, {});
                                 b.record(Emr::StrokeAndFillPath, {0, 0, 30, 30});
                             }}));

} // namespace
} // namespace quorvel
