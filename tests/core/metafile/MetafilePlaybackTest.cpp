#include "../RasterText.h"
#include "MetafileBuilder.h"
#include "PlayedRows.h"
#include "core/raster/ByteView.h"
#include "core/raster/Raster.h"
#include "core/metafile/records/MetafileHeader.h"
#include "core/metafile/records/Playback.h"
#include "core/metafile/records/RecordTypes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace quorvel {
namespace {

using test::Bytes;
using test::EmfBuilder;
using test::WmfBuilder;

constexpr std::int32_t kNullPen = std::int32_t(0x80000008u);
constexpr std::int32_t kRed = 0x0000FF;

std::string play(const std::vector<std::uint8_t>& bytes, std::int32_t width = 10, std::int32_t height = 10)
{
    return test::played(bytes, width, height);
}
using test::rows;

EmfBuilder& line(EmfBuilder& b, int x0, int y0, int x1, int y1)
{
    return b.record(Emr::MoveToEx, {x0, y0}).record(Emr::LineTo, {x1, y1});
}

EmfBuilder& redBrush(EmfBuilder& b)
{
    return b.record(Emr::CreateBrushIndirect, {1, 0, kRed, 0}).record(Emr::SelectObject, {1});
}

using test::floats;

using test::PictureRow;

class MetafilePictureTest : public testing::TestWithParam<PictureRow> {};

TEST_P(MetafilePictureTest, PaintsThesePixels) { EXPECT_EQ(play(GetParam().file()), GetParam().expected); }

INSTANTIATE_TEST_SUITE_P(
    Enhanced, MetafilePictureTest,
    testing::Values(
        PictureRow{"a line leaves out its end pixel",
                   [] {
                       EmfBuilder b;
                       return line(b, 1, 1, 5, 1).finish();
                   },
                   rows({{1, ".KKKK....."}})},
        PictureRow{"a rectangle's outline covers its right and bottom edge less one",
                   [] {
                       EmfBuilder b;
                       return redBrush(b).record(Emr::Rectangle, {1, 1, 6, 5}).finish();
                   },
                   rows({{1, ".KKKKK...."}, {2, ".KRRRK...."}, {3, ".KRRRK...."}, {4, ".KKKKK...."}})},
        PictureRow{"a rectangle without a pen fills one pixel less",
                   [] {
                       EmfBuilder b;
                       return redBrush(b)
                           .record(Emr::SelectObject, {kNullPen})
                           .record(Emr::Rectangle, {1, 1, 6, 5})
                           .finish();
                   },
                   rows({{1, ".RRRR....."}, {2, ".RRRR....."}, {3, ".RRRR....."}})},
        PictureRow{"R2_NOT twice over the same line leaves no trace",
                   [] {
                       EmfBuilder b;
                       b.record(Emr::SetRop2, {6});
                       line(b, 1, 1, 8, 1);
                       line(b, 1, 1, 8, 1);
                       return line(b, 1, 3, 4, 3).finish();
                   },
                   rows({{3, ".KKK......"}})},
        PictureRow{"R2_XORPEN with red over white gives cyan",
                   [] {
                       EmfBuilder b;
                       b.record(Emr::CreatePen, {2, 0, 0, 0, kRed})
                           .record(Emr::SelectObject, {2})
                           .record(Emr::SetRop2, {7});
                       return line(b, 0, 1, 3, 1).finish();
                   },
                   rows({{1, "CCC......."}})},
        PictureRow{"an intersected clipping rectangle cuts the line",
                   [] {
                       EmfBuilder b;
                       b.record(Emr::IntersectClipRect, {0, 0, 3, 10});
                       return line(b, 0, 1, 8, 1).finish();
                   },
                   rows({{1, "KKK......."}})},
        PictureRow{"an intersected clipping rectangle over every coordinate clips nothing",
                   [] {
                       EmfBuilder b;
                       b.record(Emr::IntersectClipRect,
                                {std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::min(),
                                 std::numeric_limits<std::int32_t>::max(), std::numeric_limits<std::int32_t>::max()});
                       return line(b, 0, 1, 8, 1).finish();
                   },
                   rows({{1, "KKKKKKKK.."}})},
        PictureRow{"an excluded clipping rectangle over every coordinate clips everything",
                   [] {
                       EmfBuilder b;
                       b.record(Emr::ExcludeClipRect,
                                {std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::min(),
                                 std::numeric_limits<std::int32_t>::max(), std::numeric_limits<std::int32_t>::max()});
                       return line(b, 0, 1, 8, 1).finish();
                   },
                   rows({})},
        PictureRow{"a clipping region moved ever further out stays out",
                   [] {
                       EmfBuilder b;
                       b.record(Emr::IntersectClipRect, {0, 0, 10, 10});
                       for (int i = 0; i < 4; ++i)
                           b.record(Emr::OffsetClipRgn, {1 << 30, 0});
                       return line(b, 0, 1, 8, 1).finish();
                   },
                   rows({})},
        PictureRow{"RestoreDC brings back the clipping saved before",
                   [] {
                       EmfBuilder b;
                       b.record(Emr::SaveDc, {})
                           .record(Emr::IntersectClipRect, {0, 0, 3, 10})
                           .record(Emr::RestoreDc, {-1});
                       return line(b, 0, 1, 8, 1).finish();
                   },
                   rows({{1, "KKKKKKKK.."}})},
        PictureRow{"a clipping region selected by copy, then removed by an empty copy",
                   [] {
                       EmfBuilder b;
                       // cbRgnData, RGN_COPY, RGNDATAHEADER (size, type, count, bytes, bounds), one rectangle
                       b.record(75, {48, 5, 32, 1, 1, 16, 0, 0, 3, 10, 0, 0, 3, 10});
                       line(b, 0, 1, 8, 1);
                       b.record(75, {0, 5});
                       return line(b, 0, 3, 8, 3).finish();
                   },
                   rows({{1, "KKK......."}, {3, "KKKKKKKK.."}})},
        PictureRow{"a clipping region of two rectangles clips a fill after clipping was off",
                   [] {
                       EmfBuilder b;
                       redBrush(b).record(Emr::SelectObject, {kNullPen});
                       // RGN_COPY of one rectangle x 0 to 1, a fill, the clip removed, a fill
                       b.record(75, {48, 5, 32, 1, 1, 16, 0, 0, 1, 10, 0, 0, 1, 10});
                       b.record(Emr::Rectangle, {0, 1, 9, 3}).record(75, {0, 5}).record(Emr::Rectangle, {0, 4, 3, 6});
                       // RGN_COPY of two rectangles, x 0 to 2 and 5 to 7
                       b.record(75, {64, 5, 32, 1, 2, 32, 0, 0, 7, 10, 0, 0, 2, 10, 5, 0, 7, 10});
                       return b.record(Emr::Rectangle, {0, 6, 10, 9}).finish();
                   },
                   rows({{1, "R........."}, {4, "RR........"}, {6, "RR...RR..."}, {7, "RR...RR..."}})},
        PictureRow{"a clip path reaching millions of pixels out clips as its part over the picture",
                   [] {
                       EmfBuilder b;
                       b.record(Emr::BeginPath, {});
                       b.record(Emr::MoveToEx, {2, -3000000}).record(Emr::LineTo, {6, -3000000});
                       b.record(Emr::LineTo, {6, 3000000}).record(Emr::LineTo, {2, 5000000});
                       b.record(Emr::CloseFigure, {}).record(Emr::EndPath, {}).record(Emr::SelectClipPath, {5});
                       return line(b, 0, 1, 9, 1).finish();
                   },
                   rows({{1, "..KKKK...."}})},
        PictureRow{"an anisotropic window half the viewport doubles",
                   [] {
                       EmfBuilder b;
                       b.record(Emr::SetMapMode, {8})
                           .record(Emr::SetWindowExtEx, {1, 1})
                           .record(Emr::SetViewportExtEx, {2, 3});
                       return line(b, 0, 1, 4, 1).finish();
                   },
                   rows({{3, "KKKKKKKK.."}})},
        PictureRow{"an isotropic mapping keeps the smaller scale on both axes",
                   [] {
                       EmfBuilder b;
                       b.record(Emr::SetMapMode, {7})
                           .record(Emr::SetWindowExtEx, {1, 1})
                           .record(Emr::SetViewportExtEx, {2, 3});
                       return line(b, 0, 1, 4, 1).finish();
                   },
                   rows({{2, "KKKKKKKK.."}})},
        PictureRow{"the world transform moves the drawing",
                   [] {
                       EmfBuilder b;
                       b.raw(Emr::SetWorldTransform, floats({1, 0, 0, 1, 2, 3}));
                       return line(b, 0, 0, 3, 0).finish();
                   },
                   rows({{3, "..KKK....."}})},
        PictureRow{"a filled path covers its inside",
                   [] {
                       EmfBuilder b;
                       redBrush(b).record(Emr::BeginPath, {});
                       line(b, 1, 1, 5, 1).record(Emr::LineTo, {5, 5}).record(Emr::LineTo, {1, 5});
                       return b.record(Emr::CloseFigure, {})
                           .record(Emr::EndPath, {})
                           .record(Emr::FillPath, {0, 0, 9, 9})
                           .finish();
                   },
                   rows({{1, ".RRRR....."}, {2, ".RRRR....."}, {3, ".RRRR....."}, {4, ".RRRR....."}})},
        PictureRow{"a transparent hatched brush paints only its hatch",
                   [] {
                       EmfBuilder b;
                       b.record(Emr::CreateBrushIndirect, {1, 2, kRed, 0}).record(Emr::SelectObject, {1});
                       b.record(Emr::SelectObject, {kNullPen}).record(Emr::SetBkMode, {1});
                       return b.record(Emr::Rectangle, {0, 0, 10, 10}).finish();
                   },
                   rows({{3, "RRRRRRRRR."}})},
        PictureRow{"an opaque hatched brush fills its gaps with the background colour",
                   [] {
                       EmfBuilder b;
                       b.record(Emr::CreateBrushIndirect, {1, 2, kRed, 0}).record(Emr::SelectObject, {1});
                       b.record(Emr::SelectObject, {kNullPen}).record(Emr::SetBkMode, {2}).record(Emr::SetBkColor, {0});
                       return b.record(Emr::Rectangle, {0, 0, 4, 10}).finish();
                   },
                   "KKK.......\nKKK.......\nKKK.......\nRRR.......\nKKK.......\nKKK.......\nKKK.......\n"
                   "KKK.......\nKKK.......\n..........\n"},
        PictureRow{"StretchDIBits stretches a bottom-up bitmap",
                   [] {
                       EmfBuilder b;
                       Bytes p;
                       p.i32(0).i32(0).i32(9).i32(9);                         // bounds
                       p.i32(1).i32(1).i32(0).i32(0).i32(2).i32(1);           // destination, source
                       p.u32(80).u32(40).u32(120).u32(8);                     // header and bits
                       p.u32(0).u32(0x00CC0020).i32(4).i32(2);                // colours, SRCCOPY, size
                       p.u32(40).i32(2).i32(1).u16(1).u16(24).u32(0).u32(8).u32(0).u32(0).u32(0).u32(0);
                       p.u8(0).u8(0).u8(255).u8(0).u8(0).u8(0).u8(0).u8(0);   // red, black, padding
                       return b.raw(Emr::StretchDiBits, p.data).finish();
                   },
                   rows({{1, ".RRKK....."}, {2, ".RRKK....."}})},
        PictureRow{"BitBlt with PATCOPY paints the brush, DSTINVERT inverts",
                   [] {
                       EmfBuilder b;
                       redBrush(b);
                       const auto blit = [](std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, std::uint32_t rop) {
                           Bytes p;
                           p.i32(0).i32(0).i32(9).i32(9).i32(x).i32(y).i32(w).i32(h).u32(rop).i32(0).i32(0);
                           p.f32(1).f32(0).f32(0).f32(1).f32(0).f32(0).u32(0).u32(0).u32(0).u32(0).u32(0).u32(0);
                           return p.data;
                       };
                       b.raw(Emr::BitBlt, blit(2, 2, 3, 2, 0x00F00021));
                       return b.raw(Emr::BitBlt, blit(4, 3, 2, 1, 0x00550009)).finish();
                   },
                   rows({{2, "..RRR....."}, {3, "..RRCK...."}})}));

// Windows metafile records: parameters in reverse order, objects in the
// lowest free slot.

INSTANTIATE_TEST_SUITE_P(
    Windows, MetafilePictureTest,
    testing::Values(PictureRow{"the bounding box fills the picture",
                               [] {
                                   return WmfBuilder().record(Wmr::MoveTo, {1, 1}).record(Wmr::LineTo, {1, 5}).finish();
                               },
                               rows({{1, ".KKKK....."}})},
                    PictureRow{"the records' own window takes over from the box",
                               [] {
                                   WmfBuilder b;
                                   b.record(Wmr::SetWindowOrg, {10, 100}).record(Wmr::SetWindowExt, {-9, 9});
                                   return b.record(Wmr::MoveTo, {9, 101}).record(Wmr::LineTo, {9, 105}).finish();
                               },
                               rows({{1, ".KKKK....."}})},
                    PictureRow{"a new object takes the lowest free slot",
                               [] {
                                   WmfBuilder b;
                                   b.record(Wmr::CreateBrushIndirect, {0, 0x00FF, 0x0000, 0}); // red: slot 0
                                   b.record(Wmr::CreateBrushIndirect, {0, 0x0000, 0x0000, 0}); // black: slot 1
                                   b.record(Wmr::DeleteObject, {0});
                                   b.record(Wmr::CreateBrushIndirect, {0, 0xFF00, 0x00FF, 0}); // cyan: slot 0 again
                                   b.record(Wmr::CreatePenIndirect, {5, 0, 0, 0, 0});          // null pen: slot 2
                                   b.record(Wmr::SelectObject, {0}).record(Wmr::SelectObject, {2});
                                   return b.record(Wmr::Rectangle, {5, 6, 1, 1}).finish();
                               },
                               rows({{1, ".CCCC....."}, {2, ".CCCC....."}, {3, ".CCCC....."}})},
                    PictureRow{
                        "a polygon drawn with pen and brush",
                        [] {
                            WmfBuilder b;
                            b.record(Wmr::CreateBrushIndirect, {0, 0x00FF, 0x0000, 0}).record(Wmr::SelectObject, {0});
                            return b.record(Wmr::Polygon, {4, 1, 1, 5, 1, 5, 4, 1, 4}).finish();
                        },
                        rows({{1, ".KKKKK...."}, {2, ".KRRRK...."}, {3, ".KRRRK...."}, {4, ".KKKKK...."}})}));

// The records that set one field of the device context: each value is taken
// only when the record holds it whole and the field accepts it, read as wide
// as its metafile kind stores it.
INSTANTIATE_TEST_SUITE_P(
    StateRecords, MetafilePictureTest,
    testing::Values(
        PictureRow{"a ROP2 out of range, or wider than its range, is ignored",
                   [] {
                       EmfBuilder b;
                       b.record(Emr::CreatePen, {2, 0, 0, 0, kRed})
                           .record(Emr::SelectObject, {2})
                           .record(Emr::SetRop2, {7});
                       b.record(Emr::SetRop2, {17}).record(Emr::SetRop2, {0x10007}).record(Emr::SetRop2, {});
                       return line(b, 0, 1, 3, 1).finish();
                   },
                   rows({{1, "CCC......."}})},
        PictureRow{"background colour and mode paint the gaps of a dotted pen",
                   [] {
                       EmfBuilder b;
                       b.record(Emr::CreatePen, {1, 2, 0, 0, 0}).record(Emr::SelectObject, {1});
                       b.record(Emr::SetBkColor, {0x010000FF}).record(Emr::SetBkColor, {}).record(Emr::SetBkMode, {3});
                       line(b, 0, 1, 9, 1);
                       b.record(Emr::SetBkMode, {1}).record(Emr::SetBkMode, {0x10002});
                       return line(b, 0, 3, 9, 3).finish();
                   },
                   rows({{1, "KKKRRRKKK."}, {3, "KKK...KKK."}})},
        PictureRow{"a Windows metafile gives the same fields in 16-bit words",
                   [] {
                       WmfBuilder b;
                       b.record(Wmr::CreatePenIndirect, {2, 0, 0, 0, 0}).record(Wmr::SelectObject, {0});
                       b.record(Wmr::SetBkColor, {0x00FF, 0x0100}).record(Wmr::SetBkMode, {3});
                       b.record(Wmr::MoveTo, {1, 0}).record(Wmr::LineTo, {1, 9});
                       b.record(Wmr::SetBkMode, {1, 1});
                       return b.record(Wmr::MoveTo, {3, 0}).record(Wmr::LineTo, {3, 9}).finish();
                   },
                   rows({{1, "KKKRRRKKK."}, {3, "KKK...KKK."}})},
        PictureRow{"moving the window's origin moves the drawing the other way",
                   [] {
                       WmfBuilder b;
                       b.record(Wmr::OffsetWindowOrg, {0, -1});
                       return b.record(Wmr::MoveTo, {1, 1}).record(Wmr::LineTo, {1, 5}).finish();
                   },
                   rows({{1, "..KKKK...."}})}));

// ---- Text ----

std::vector<std::uint8_t> arialFont(std::int32_t height)
{
    Bytes p;
    p.u32(1).i32(height).i32(0).i32(0).i32(0).i32(400).u32(0).u32(0);
    const char16_t face[] = u"Arial";
    for (std::size_t i = 0; i < 32; ++i)
        p.u16(i < 5 ? face[i] : 0);
    return p.data;
}

std::vector<std::uint8_t> textRecord(std::int32_t x, std::int32_t y, const std::u16string& text, bool withAdvances)
{
    Bytes p;
    p.i32(0).i32(0).i32(0).i32(0).u32(1).f32(1).f32(1);                   // bounds, mode, scales
    const std::uint32_t stringAt = 76;
    const std::uint32_t dxAt = stringAt + std::uint32_t((text.size() * 2 + 3) / 4 * 4);
    p.i32(x).i32(y).u32(std::uint32_t(text.size())).u32(stringAt).u32(0);
    p.i32(0).i32(0).i32(0).i32(0).u32(withAdvances ? dxAt : 0);
    for (char16_t c : text)
        p.u16(c);
    while ((p.data.size() + 8) % 4 != 0)
        p.u8(0);
    if (withAdvances) {
        for (std::size_t i = 0; i < text.size(); ++i)
            p.i32(15);
    }
    return p.data;
}

struct Ink {
    int count = 0;
    int left = 1 << 30, right = -1, top = 1 << 30, bottom = -1;
};

Ink inkOf(const std::vector<std::uint8_t>& bytes, std::int32_t width, std::int32_t height)
{
    const MetafileHeader header = readMetafileHeader(ByteView(bytes));
    Raster raster(width, height);
    playMetafile(ByteView(bytes), header, raster);
    Ink ink;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (raster.pixel(x, y) == kWhitePixel)
                continue;
            ++ink.count;
            ink.left = std::min(ink.left, x);
            ink.right = std::max(ink.right, x);
            ink.top = std::min(ink.top, y);
            ink.bottom = std::max(ink.bottom, y);
        }
    }
    return ink;
}

// GDI fills a polygon and outlines it from the same whole-pixel corners, so
// on every row the outline is the outermost ink: no filled pixel pokes out,
// whatever the slopes, as long as the corners map to fractions of pixels.
TEST(MetafileFillTest, OutlineFramesTheFillOfAPolygon)
{
    EmfBuilder b(4000, 4000);
    // Logical units of a third of a pixel, so that corners fall between pixels.
    b.record(Emr::SetMapMode, {8}).record(Emr::SetWindowExtEx, {3, 3}).record(Emr::SetViewportExtEx, {1, 1});
    redBrush(b);
    const std::vector<std::pair<std::int32_t, std::int32_t>> corners = {
        {61, 4}, {104, 20}, {116, 55}, {100, 101}, {58, 116}, {17, 98}, {5, 52}, {22, 17}};
    std::vector<std::int32_t> params = {0, 0, 120, 120, std::int32_t(corners.size())};
    for (const auto& [x, y] : corners) {
        params.push_back(x);
        params.push_back(y);
    }
    Bytes polygon;
    for (std::int32_t p : params)
        polygon.i32(p);
    b.raw(3, polygon.data); // EMR_POLYGON
    const std::string picture = play(b.finish(), 41, 41);
    std::size_t rowStart = 0;
    int rowsWithInk = 0;
    while (rowStart < picture.size()) {
        const std::size_t rowEnd = picture.find('\n', rowStart);
        const std::string row = picture.substr(rowStart, rowEnd - rowStart);
        rowStart = rowEnd + 1;
        const std::size_t first = row.find_first_not_of('.');
        if (first == std::string::npos)
            continue;
        ++rowsWithInk;
        EXPECT_EQ(row[first], 'K') << row;
        EXPECT_EQ(row[row.find_last_not_of('.')], 'K') << row;
    }
    EXPECT_GT(rowsWithInk, 30);
}

TEST(MetafileTextTest, BaselineTextSitsOnItsReferencePoint)
{
    EmfBuilder b(8000, 4000);
    b.raw(Emr::ExtCreateFontIndirectW, arialFont(-20)).record(Emr::SelectObject, {1});
    b.record(Emr::SetTextAlign, {24}).record(Emr::SetBkMode, {1});
    b.raw(Emr::ExtTextOutW, textRecord(10, 30, u"HH", false));
    const Ink ink = inkOf(b.finish(), 81, 41);
    EXPECT_GT(ink.count, 40);
    // An em of 20 pixels: capitals of about 14 rows stand on the baseline.
    EXPECT_GE(ink.left, 10);
    EXPECT_LE(ink.right, 10 + 2 * 16);
    EXPECT_EQ(ink.bottom, 29);
    EXPECT_GE(ink.top, 30 - 16);
}

TEST(MetafileTextTest, RightAlignedTextWithAdvancesEndsAtItsReference)
{
    EmfBuilder b(8000, 4000);
    b.raw(Emr::ExtCreateFontIndirectW, arialFont(-20)).record(Emr::SelectObject, {1});
    b.record(Emr::SetTextAlign, {2}).record(Emr::SetBkMode, {1}); // top, right
    b.raw(Emr::ExtTextOutW, textRecord(70, 5, u"HH", true));
    const Ink ink = inkOf(b.finish(), 81, 41);
    EXPECT_GT(ink.count, 40);
    // Two advances of 15 pixels end at x = 70; the glyphs start 30 pixels before.
    EXPECT_GE(ink.left, 40);
    EXPECT_LT(ink.right, 70);
    EXPECT_GE(ink.top, 5);
}

TEST(MetafileTextTest, OpaqueBackgroundFillsTheTextCell)
{
    EmfBuilder b(8000, 4000);
    b.raw(Emr::ExtCreateFontIndirectW, arialFont(-20)).record(Emr::SelectObject, {1});
    b.record(Emr::SetBkMode, {2}).record(Emr::SetBkColor, {kRed});
    b.raw(Emr::ExtTextOutW, textRecord(10, 5, u"HH", false));
    const auto bytes = b.finish();
    const MetafileHeader header = readMetafileHeader(ByteView(bytes));
    Raster raster(81, 41);
    playMetafile(ByteView(bytes), header, raster);
    // Just inside the cell's top-left corner, above the capitals.
    EXPECT_EQ(raster.pixel(11, 6), pixelFromColor(kRed));
    EXPECT_EQ(raster.pixel(5, 6), kWhitePixel);
}

// ---- Records that lie ----

struct LieRow {
    const char* name;
    // Appends the record under test to a metafile that has drawn row 0.
    std::function<void(EmfBuilder&)> lie;
    // Whether records after it still play.
    bool goesOn;
};

void PrintTo(const LieRow& row, std::ostream* os) { *os << row.name; }

class MetafileLyingRecordTest : public testing::TestWithParam<LieRow> {};

TEST_P(MetafileLyingRecordTest, IsSkippedOrEndsThePlayback)
{
    EmfBuilder b(900, 900, 4);
    line(b, 0, 0, 9, 0);
    GetParam().lie(b);
    line(b, 0, 2, 9, 2);
    EXPECT_EQ(play(b.finish()), GetParam().goesOn ? rows({{0, "KKKKKKKKK."}, {2, "KKKKKKKKK."}})
                                                  : rows({{0, "KKKKKKKKK."}}));
}

Bytes stretchDiBits(std::uint32_t bitsSize, std::uint32_t heightInHeader)
{
    Bytes p;
    p.i32(0).i32(0).i32(9).i32(9).i32(0).i32(4).i32(0).i32(0).i32(2).i32(1);
    p.u32(80).u32(40).u32(120).u32(bitsSize).u32(0).u32(0x00CC0020).i32(9).i32(3);
    p.u32(40).i32(2).u32(heightInHeader).u16(1).u16(24).u32(0).u32(8).u32(0).u32(0).u32(0).u32(0);
    p.u8(0).u8(0).u8(255).u8(0).u8(0).u8(0).u8(0).u8(0);
    return p;
}

INSTANTIATE_TEST_SUITE_P(
    Rows, MetafileLyingRecordTest,
    testing::Values(LieRow{"polyline with more points than it holds",
                           [](EmfBuilder& b) {
                               b.record(Emr::Polyline, {0, 0, 9, 9, 1000, 0, 4, 9, 4});
                           },
                           true},
                    LieRow{"poly-polygon whose counts do not add up",
                           [](EmfBuilder& b) {
                               b.record(Emr::PolyPolygon, {0, 0, 9, 9, 2, 4, 2, 3, 0, 4, 9, 4, 9, 5, 0, 5});
                           },
                           true},
                    LieRow{"poly-polygon with a count near 2^32",
                           [](EmfBuilder& b) {
                               b.record(Emr::PolyPolygon, {0, 0, 9, 9, -1, 4, 2, 3});
                           },
                           true},
                    LieRow{"select of a handle past the table",
                           [](EmfBuilder& b) { b.record(Emr::SelectObject, {70000}); }, true},
                    LieRow{"create in a slot past the header's handle count",
                           [](EmfBuilder& b) {
                               b.record(Emr::CreatePen, {9, 5, 0, 0, 0}).record(Emr::SelectObject, {9});
                           },
                           true},
                    LieRow{"restore below the bottom of the stack",
                           [](EmfBuilder& b) { b.record(Emr::RestoreDc, {-100}).record(Emr::RestoreDc, {7}); }, true},
                    LieRow{"world transform of not-a-number",
                           [](EmfBuilder& b) {
                               const float nan = std::numeric_limits<float>::quiet_NaN();
                               b.raw(Emr::SetWorldTransform, floats({nan, 0, 0, 1, 0, 0}));
                           },
                           true},
                    LieRow{"text with more characters than the record",
                           [](EmfBuilder& b) {
                               Bytes p;
                               p.data = textRecord(0, 5, u"HH", false);
                               p.put32(36, 1000000); // the character count, at byte 44 of the record
                               b.raw(Emr::ExtTextOutW, p.data);
                           },
                           true},
                    LieRow{"bitmap bits past the end of the record",
                           [](EmfBuilder& b) { b.raw(Emr::StretchDiBits, stretchDiBits(1000000, 1).data); }, true},
                    LieRow{"bitmap header asking for more rows than the bits hold",
                           [](EmfBuilder& b) { b.raw(Emr::StretchDiBits, stretchDiBits(8, 50).data); }, true},
                    LieRow{"record of a size that is no multiple of 4",
                           [](EmfBuilder& b) { b.bytes().u32(Emr::LineTo).u32(14).u32(0).u32(0); }, false},
                    LieRow{"record shorter than its type and size",
                           [](EmfBuilder& b) { b.bytes().u32(Emr::SaveDc).u32(4); }, false},
                    LieRow{"record running past the end of the metafile",
                           [](EmfBuilder& b) { b.bytes().u32(Emr::SaveDc).u32(4000); }, false}));

TEST(MetafileExtremesTest, FarCoordinatesDeepStacksAndHugeShapesDoNotHurt)
{
    EmfBuilder b;
    b.record(Emr::SelectObject, {std::int32_t(0x80000005u)}); // no fill, so the lines stay in sight
    const std::int32_t big = std::numeric_limits<std::int32_t>::max();
    const std::int32_t small = std::numeric_limits<std::int32_t>::min();
    for (int i = 0; i < 5000; ++i)
        b.record(Emr::SaveDc, {});
    line(b, small, small, big, big);
    line(b, 0, 5, big, 5);
    b.record(Emr::Ellipse, {small, small, big, big});
    b.record(Emr::Rectangle, {small, 0, big, 1});
    b.record(Emr::SetMapMode, {8}).record(Emr::SetWindowExtEx, {1, 1}).record(Emr::SetViewportExtEx, {big, big});
    line(b, 0, 0, 1, 1);
    b.raw(Emr::SetWorldTransform, floats({1e30f, 0, 0, 1e30f, 1e30f, 0}));
    b.record(Emr::Ellipse, {0, 0, big, big});
    for (int i = 0; i < 6000; ++i)
        b.record(Emr::RestoreDc, {-1});
    const std::string picture = play(b.finish());
    // The first diagonal crosses the whole picture; the line at row 5 starts at 0.
    EXPECT_EQ(picture.substr(5 * 11, 10), "KKKKKKKKKK");
}

// ---- Windows metafile records that lie ----

TEST(MetafileWindowsLyingTest, PolygonLongerThanItsRecordIsSkipped)
{
    WmfBuilder b;
    b.record(Wmr::MoveTo, {0, 0}).record(Wmr::LineTo, {0, 9});
    b.record(Wmr::Polygon, {500, 1, 1, 5, 1});
    b.record(Wmr::SelectObject, {60000});
    b.record(Wmr::MoveTo, {2, 0}).record(Wmr::LineTo, {2, 9});
    EXPECT_EQ(play(b.finish()), rows({{0, "KKKKKKKKK."}, {2, "KKKKKKKKK."}}));
}

TEST(MetafileWindowsLyingTest, RecordOfFewerThanThreeWordsEndsThePlayback)
{
    WmfBuilder b;
    b.record(Wmr::MoveTo, {0, 0}).record(Wmr::LineTo, {0, 9});
    b.bytes().u32(2).u16(Wmr::LineTo);
    b.record(Wmr::MoveTo, {2, 0}).record(Wmr::LineTo, {2, 9});
    EXPECT_EQ(play(b.finish()), rows({{0, "KKKKKKKKK."}}));
}

} // namespace
} // namespace quorvel
