// The bitmap records: where the source rectangle lies in the bitmap, bitmaps
// under a world transform that turns or shears, pattern brushes of Windows
// metafiles, and colour indices past a bitmap's colour table.
#include "MetafileBuilder.h"
#include "PlayedRows.h"
#include "core/raster/ByteView.h"
#include "core/raster/Raster.h"
#include "core/metafile/records/MetafileHeader.h"
#include "core/metafile/records/Playback.h"
#include "core/metafile/records/RecordTypes.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace quorvel {
namespace {

using test::Bytes;
using test::EmfBuilder;
using test::WmfBuilder;
using test::rows;

constexpr std::uint32_t kSrcCopy = 0x00CC0020;
constexpr std::uint32_t kPatCopy = 0x00F00021;
constexpr std::uint32_t kSrcInvert = 0x00660046;

// The colours of the test bitmaps as letters; '.' is white, '?' any other.
constexpr std::array<std::pair<char, Pixel>, 10> kLetters = {{
    {'.', pixelFromRgb(255, 255, 255)},
    {'K', pixelFromRgb(0, 0, 0)},
    {'R', pixelFromRgb(255, 0, 0)},
    {'G', pixelFromRgb(0, 255, 0)},
    {'B', pixelFromRgb(0, 0, 255)},
    {'Y', pixelFromRgb(255, 255, 0)},
    {'C', pixelFromRgb(0, 255, 255)},
    {'M', pixelFromRgb(255, 0, 255)},
    {'O', pixelFromRgb(255, 128, 0)},
    {'-', pixelFromRgb(128, 128, 128)},
}};

char letterOf(Pixel p)
{
    for (const auto& [letter, pixel] : kLetters) {
        if (pixel == p)
            return letter;
    }
    return '?';
}

Pixel pixelOf(char letter)
{
    for (const auto& [l, pixel] : kLetters) {
        if (l == letter)
            return pixel;
    }
    ADD_FAILURE() << "no colour for " << letter;
    return 0;
}

void playInto(const std::vector<std::uint8_t>& bytes, Raster& raster)
{
    const MetafileHeader header = readMetafileHeader(ByteView(bytes));
    playMetafile(ByteView(bytes), header, raster);
}

// A metafile played into a 10 x 10 raster, as rows of letters.
std::string play(const std::vector<std::uint8_t>& bytes)
{
    Raster raster(10, 10);
    playInto(bytes, raster);
    std::string text;
    for (std::int32_t y = 0; y < raster.height(); ++y) {
        for (std::int32_t x = 0; x < raster.width(); ++x)
            text += letterOf(raster.pixel(x, y));
        text += '\n';
    }
    return text;
}

// A DIB as records carry it: BITMAPINFOHEADER with its colour table, and the bits.
struct Dib {
    std::vector<std::uint8_t> info;
    std::vector<std::uint8_t> bits;
};

Bytes infoHeader(std::int32_t width, std::int32_t height, std::uint16_t bitCount, std::uint32_t compression = 0,
                 std::uint32_t colorsUsed = 0)
{
    Bytes h;
    h.u32(40).i32(width).i32(height).u16(1).u16(bitCount).u32(compression).u32(0).i32(0).i32(0);
    h.u32(colorsUsed).u32(0);
    return h;
}

// A 24-bit bottom-up DIB of rows of letters, the top row first.
Dib letterDib(std::initializer_list<const char*> topDown)
{
    const std::vector<std::string> lines(topDown.begin(), topDown.end());
    const auto width = std::int32_t(lines.front().size());
    Dib dib{infoHeader(width, std::int32_t(lines.size()), 24).data, {}};
    Bytes bits;
    for (auto line = lines.rbegin(); line != lines.rend(); ++line) {
        for (char c : *line) {
            const Pixel p = pixelOf(c);
            bits.u8(p & 0xFF).u8((p >> 8) & 0xFF).u8((p >> 16) & 0xFF);
        }
        while (bits.data.size() % 4 != 0)
            bits.u8(0);
    }
    dib.bits = bits.data;
    return dib;
}

void append(Bytes& to, const std::vector<std::uint8_t>& bytes)
{
    to.data.insert(to.data.end(), bytes.begin(), bytes.end());
}

// EMR_BITBLT, EMR_STRETCHBLT or EMR_ALPHABLEND: a blit from a device context
// whose bitmap the record carries (none when dib is empty).
struct SourceBlit {
    std::uint32_t type = Emr::BitBlt;
    std::int32_t x = 0, y = 0, cx = 0, cy = 0;
    std::uint32_t rop = kSrcCopy; // BLENDFUNCTION for EMR_ALPHABLEND
    std::int32_t xSrc = 0, ySrc = 0;
    std::array<float, 6> xformSrc = {1, 0, 0, 1, 0, 0};
    std::int32_t cxSrc = 0, cySrc = 0; // not in EMR_BITBLT
};

std::vector<std::uint8_t> sourceBlitRecord(const SourceBlit& s, const Dib& dib = {})
{
    const std::uint32_t fixed = s.type == Emr::BitBlt ? 100 : 108;
    const auto infoSize = std::uint32_t(dib.info.size());
    Bytes p;
    p.i32(0).i32(0).i32(0).i32(0); // bounds
    p.i32(s.x).i32(s.y).i32(s.cx).i32(s.cy).u32(s.rop).i32(s.xSrc).i32(s.ySrc);
    for (float f : s.xformSrc)
        p.f32(f);
    p.u32(0).u32(0); // BkColorSrc, DIB_RGB_COLORS
    p.u32(fixed).u32(infoSize).u32(fixed + infoSize).u32(std::uint32_t(dib.bits.size()));
    if (s.type != Emr::BitBlt)
        p.i32(s.cxSrc).i32(s.cySrc);
    append(p, dib.info);
    append(p, dib.bits);
    return p.data;
}

// EMR_STRETCHDIBITS of a whole bitmap of width x height into (x, y, cx, cy).
std::vector<std::uint8_t> stretchDiBitsRecord(std::int32_t x, std::int32_t y, std::int32_t cx, std::int32_t cy,
                                              std::int32_t width, std::int32_t height, const Dib& dib)
{
    const auto infoSize = std::uint32_t(dib.info.size());
    Bytes p;
    p.i32(0).i32(0).i32(0).i32(0).i32(x).i32(y).i32(0).i32(0).i32(width).i32(height); // bounds, dest, source
    p.u32(80).u32(infoSize).u32(80 + infoSize).u32(std::uint32_t(dib.bits.size()));
    p.u32(0).u32(kSrcCopy).i32(cx).i32(cy); // DIB_RGB_COLORS
    append(p, dib.info);
    append(p, dib.bits);
    return p.data;
}

std::vector<std::uint8_t> xformBytes(const std::array<float, 6>& xform)
{
    return test::floats({xform[0], xform[1], xform[2], xform[3], xform[4], xform[5]});
}

using test::PictureRow;

class MetafileBitmapPictureTest : public testing::TestWithParam<PictureRow> {};

TEST_P(MetafileBitmapPictureTest, PaintsThesePixels) { EXPECT_EQ(play(GetParam().file()), GetParam().expected); }

// ---- The source transform of blits from a device context ----

// The source bitmap of these blits, four by two pixels.
Dib sourceBitmap() { return letterDib({"RGBY", "CMKO"}); }

// One blit record into a metafile.
std::vector<std::uint8_t> blitFile(const SourceBlit& blit)
{
    EmfBuilder b;
    return b.raw(blit.type, sourceBlitRecord(blit, sourceBitmap())).finish();
}

// The source rectangle is given in the source device context's logical units;
// xformSrc maps them to the pixels of its bitmap, whose rows count from the
// top. A transform that turns or shears makes GDI refuse the blit.
INSTANTIATE_TEST_SUITE_P(
    SourceTransform, MetafileBitmapPictureTest,
    testing::Values(
        PictureRow{"without a transform the source counts from the bitmap's top row",
                   [] {
                       return blitFile({Emr::BitBlt, 1, 1, 2, 1, kSrcCopy, 1, 1});
                   },
                   rows({{1, ".MK......."}})},
        PictureRow{"the transform's translation moves the source rectangle",
                   [] {
                       return blitFile({Emr::BitBlt, 1, 1, 2, 1, kSrcCopy, 0, 0, {1, 0, 0, 1, 2, 1}});
                   },
                   rows({{1, ".KO......."}})},
        PictureRow{"the translation adds to the source position",
                   [] {
                       return blitFile({Emr::BitBlt, 1, 1, 2, 1, kSrcCopy, 1, 0, {1, 0, 0, 1, -1, 1}});
                   },
                   rows({{1, ".CM......."}})},
        PictureRow{"the transform's scale widens the source rectangle",
                   [] {
                       return blitFile({Emr::StretchBlt, 1, 1, 4, 1, kSrcCopy, 0, 0, {2, 0, 0, 1, 0, 0}, 2, 1});
                   },
                   rows({{1, ".RGBY....."}})},
        PictureRow{"scale and translation together",
                   [] {
                       return blitFile({Emr::StretchBlt, 1, 1, 2, 2, kSrcCopy, 0, 0, {2, 0, 0, 2, 1, 0}, 1, 1});
                   },
                   rows({{1, ".GB......."}, {2, ".MK......."}})},
        PictureRow{"a negative scale mirrors the source",
                   [] {
                       return blitFile({Emr::StretchBlt, 1, 1, 4, 1, kSrcCopy, 0, 0, {-1, 0, 0, 1, 4, 0}, 4, 1});
                   },
                   rows({{1, ".YBGR....."}})},
        PictureRow{"AlphaBlend takes its source transform the same way",
                   [] {
                       return blitFile({Emr::AlphaBlend, 1, 1, 2, 1, 0x00FF0000, 0, 0, {1, 0, 0, 1, 2, 1}, 2, 1});
                   },
                   rows({{1, ".KO......."}})},
        PictureRow{"a turning source transform draws nothing",
                   [] {
                       return blitFile({Emr::BitBlt, 1, 1, 2, 1, kSrcCopy, 0, 0, {0, 1, -1, 0, 2, 0}});
                   },
                   rows({})},
        PictureRow{"a shearing source transform draws nothing",
                   [] {
                       return blitFile({Emr::StretchBlt, 1, 1, 2, 1, kSrcCopy, 0, 0, {1, 0, 0.5f, 1, 0, 0}, 2, 1});
                   },
                   rows({})}));

// ---- Bitmaps under a world transform that turns ----

// A quarter turn: logical (x, y) lands at (8 - y, 1 + x), so the top edge of a
// destination at the origin runs down column 7 and its left edge along row 1
// to the left.
std::vector<std::uint8_t> quarterTurn(const std::function<void(EmfBuilder&)>& records)
{
    EmfBuilder b;
    b.raw(Emr::SetWorldTransform, xformBytes({0, 1, -1, 0, 8, 1}));
    records(b);
    return b.finish();
}

EmfBuilder& redBrush(EmfBuilder& b)
{
    return b.record(Emr::CreateBrushIndirect, {1, 0, 0x0000FF, 0}).record(Emr::SelectObject, {1});
}

// The source bitmap turned a quarter: its left column along the top.
const std::string kQuarterTurned = rows({{1, "......CR.."}, {2, "......MG.."}, {3, "......KB.."}, {4, "......OY.."}});

INSTANTIATE_TEST_SUITE_P(
    TurnedWorld, MetafileBitmapPictureTest,
    testing::Values(
        PictureRow{"StretchDIBits turns with the world",
                   [] {
                       return quarterTurn([](EmfBuilder& b) {
                           b.raw(Emr::StretchDiBits, stretchDiBitsRecord(0, 0, 4, 2, 4, 2, sourceBitmap()));
                       });
                   },
                   kQuarterTurned},
        PictureRow{"BitBlt turns with the world",
                   [] {
                       return quarterTurn([](EmfBuilder& b) {
                           b.raw(Emr::BitBlt, sourceBlitRecord({Emr::BitBlt, 0, 0, 4, 2}, sourceBitmap()));
                       });
                   },
                   kQuarterTurned},
        PictureRow{"StretchBlt stretches along the turned edges",
                   [] {
                       return quarterTurn([](EmfBuilder& b) {
                           const SourceBlit half{Emr::StretchBlt, 0, 0, 4, 2, kSrcCopy, 0, 0, {1, 0, 0, 1, 0, 0}, 2, 1};
                           b.raw(Emr::StretchBlt, sourceBlitRecord(half, sourceBitmap()));
                       });
                   },
                   rows({{1, "......RR.."}, {2, "......RR.."}, {3, "......GG.."}, {4, "......GG.."}})},
        PictureRow{"a world transform that turns and mirrors",
                   [] {
                       // (x, y) lands at (6 + y, 1 + x).
                       EmfBuilder b;
                       b.raw(Emr::SetWorldTransform, xformBytes({0, 1, 1, 0, 6, 1}));
                       b.raw(Emr::StretchDiBits, stretchDiBitsRecord(0, 0, 4, 2, 4, 2, sourceBitmap()));
                       return b.finish();
                   },
                   rows({{1, "......RC.."}, {2, "......GM.."}, {3, "......BK.."}, {4, "......YO.."}})},
        PictureRow{"an operation with the brush alone fills the turned rectangle",
                   [] {
                       return quarterTurn([](EmfBuilder& b) {
                           redBrush(b).raw(Emr::BitBlt, sourceBlitRecord({Emr::BitBlt, 0, 0, 4, 2, kPatCopy}));
                       });
                   },
                   rows({{1, "......RR.."}, {2, "......RR.."}, {3, "......RR.."}, {4, "......RR.."}})},
        PictureRow{"SRCINVERT combines only the turned rectangle's pixels",
                   [] {
                       return quarterTurn([](EmfBuilder& b) {
                           redBrush(b).raw(Emr::BitBlt, sourceBlitRecord({Emr::BitBlt, 0, 0, 4, 2, kPatCopy}));
                           const SourceBlit invert{Emr::BitBlt, 0, 0, 2, 2, kSrcInvert};
                           b.raw(Emr::BitBlt, sourceBlitRecord(invert, letterDib({"RG", "BK"})));
                       });
                   },
                   // The bitmap lands as B R over K G, each against red.
                   rows({{1, "......MK.."}, {2, "......RY.."}, {3, "......RR.."}, {4, "......RR.."}})}));

// A point of the picture, in logical units or raster pixels.
struct Point {
    double x = 0, y = 0;
};

// A world transform as XFORM gives it: x' = m11 x + m21 y + dx, y' = m12 x + m22 y + dy.
struct World {
    double m11, m12, m21, m22, dx, dy;

    Point map(Point p) const { return {m11 * p.x + m21 * p.y + dx, m12 * p.x + m22 * p.y + dy}; }
    double determinant() const { return m11 * m22 - m12 * m21; }
};

// A bitmap of four coloured quarters, stretched over 20 x 20 logical units
// under a world transform: each quarter shows where the transform takes it,
// each corner of the destination lands where the transform maps it, and the
// bitmap covers the area the transform gives it.
struct ShapeRow {
    const char* name;
    World world;
};

void PrintTo(const ShapeRow& row, std::ostream* os) { *os << row.name; }

class MetafileTurnedBitmapShapeTest : public testing::TestWithParam<ShapeRow> {};

TEST_P(MetafileTurnedBitmapShapeTest, QuartersAndCornersLandWhereTheWorldMapsThem)
{
    const World& world = GetParam().world;
    EmfBuilder b(4300, 4300);
    b.raw(Emr::SetWorldTransform,
          xformBytes({float(world.m11), float(world.m12), float(world.m21), float(world.m22), float(world.dx),
                      float(world.dy)}));
    b.raw(Emr::StretchDiBits, stretchDiBitsRecord(0, 0, 20, 20, 2, 2, letterDib({"RG", "BY"})));
    Raster raster(44, 44);
    playInto(b.finish(), raster);
    const auto at = [&](Point p) {
        const double x = std::floor(p.x), y = std::floor(p.y);
        if (x < 0 || y < 0 || x >= raster.width() || y >= raster.height())
            return '?';
        return letterOf(raster.pixel(int(x), int(y)));
    };

    const std::pair<Point, char> quarters[] = {{{5, 5}, 'R'}, {{15, 5}, 'G'}, {{5, 15}, 'B'}, {{15, 15}, 'Y'}};
    for (const auto& [middle, colour] : quarters)
        EXPECT_EQ(at(world.map(middle)), colour) << "quarter around " << middle.x << ", " << middle.y;
    // Four pixels in from each corner towards the middle, and four out.
    const Point centre = world.map({10, 10});
    const std::pair<Point, char> corners[] = {{{0, 0}, 'R'}, {{20, 0}, 'G'}, {{0, 20}, 'B'}, {{20, 20}, 'Y'}};
    for (const auto& [corner, colour] : corners) {
        const Point landed = world.map(corner);
        const double length = std::hypot(centre.x - landed.x, centre.y - landed.y);
        const Point step{4 * (centre.x - landed.x) / length, 4 * (centre.y - landed.y) / length};
        EXPECT_EQ(at({landed.x + step.x, landed.y + step.y}), colour) << "in from " << corner.x << ", " << corner.y;
        EXPECT_EQ(at({landed.x - step.x, landed.y - step.y}), '.') << "out from " << corner.x << ", " << corner.y;
    }
    int painted = 0;
    for (std::int32_t y = 0; y < raster.height(); ++y) {
        for (std::int32_t x = 0; x < raster.width(); ++x)
            painted += raster.pixel(x, y) != kWhitePixel ? 1 : 0;
    }
    EXPECT_NEAR(painted, 400 * std::abs(world.determinant()), 45);
}

const double kSin30 = 0.5;
const double kCos30 = std::sqrt(3.0) / 2;

INSTANTIATE_TEST_SUITE_P(Worlds, MetafileTurnedBitmapShapeTest,
                         testing::Values(ShapeRow{"turned 30 degrees", {kCos30, kSin30, -kSin30, kCos30, 20, 6}},
                                         ShapeRow{"turned back 30 degrees and enlarged",
                                                  {1.2 * kCos30, -1.2 * kSin30, 1.2 * kSin30, 1.2 * kCos30, 4, 18}},
                                         ShapeRow{"sheared", {1, 0, 0.5, 1, 5, 6}}));

// ---- Pattern brushes of Windows metafiles ----

constexpr std::uint16_t kBsPattern = 3;
constexpr std::uint16_t kDibPalColors = 1;

// A record of a Windows metafile whose parameter bytes are given whole.
WmfBuilder& wmfRaw(WmfBuilder& b, std::uint16_t function, const std::vector<std::uint8_t>& params)
{
    b.bytes().u32(3 + std::uint32_t(params.size() / 2)).u16(function);
    append(b.bytes(), params);
    return b;
}

// A META_DIBCREATEPATTERNBRUSH (slot 0) selected with a null pen (slot 1),
// in these text and background colours, filling a rectangle over pixels
// 0 to 7 of both axes.
std::vector<std::uint8_t> patternFill(std::uint16_t style, std::uint16_t usage, const std::vector<std::uint8_t>& dib,
                                      std::int32_t textColor = 0x0000FF, std::int32_t bkColor = 0)
{
    WmfBuilder b;
    b.record(Wmr::SetTextColor, {textColor & 0xFFFF, textColor >> 16});
    b.record(Wmr::SetBkColor, {bkColor & 0xFFFF, bkColor >> 16});
    Bytes p;
    p.u16(style).u16(usage);
    append(p, dib);
    wmfRaw(b, Wmr::DibCreatePatternBrush, p.data);
    b.record(Wmr::CreatePenIndirect, {5, 0, 0, 0, 0});
    b.record(Wmr::SelectObject, {0}).record(Wmr::SelectObject, {1});
    return b.record(Wmr::Rectangle, {9, 9, 0, 0}).finish();
}

// Eight rows of eight bits, the top row first: an F in set bits.
constexpr std::array<std::uint8_t, 8> kPatternRows = {0xF0, 0x80, 0x80, 0xE0, 0x80, 0x80, 0x80, 0x00};

// The pattern as a packed 1-bit DIB with a black and white colour table, as
// a monochrome bitmap is recorded.
std::vector<std::uint8_t> monochromePattern()
{
    Bytes dib = infoHeader(8, 8, 1);
    dib.u32(0x000000).u32(0xFFFFFF);
    for (auto row = kPatternRows.rbegin(); row != kPatternRows.rend(); ++row)
        dib.u8(*row).u8(0).u8(0).u8(0);
    return dib.data;
}

// The pattern's eight rows, set bits in letter set and clear bits in letter clear.
std::string patternPicture(char set, char clear)
{
    std::string picture;
    for (std::uint8_t bits : kPatternRows) {
        for (int x = 0; x < 8; ++x)
            picture += (bits >> (7 - x)) & 1 ? set : clear;
        picture += "..\n";
    }
    return picture + "..........\n..........\n";
}

// A 2 x 2 pattern of 4 bits per pixel with a colour table of two RGBQUADs.
std::vector<std::uint8_t> twoColourPattern()
{
    Bytes dib = infoHeader(2, 2, 4, 0, 2);
    dib.u32(0x00FF0000).u32(0x0000FFFF);                       // red, cyan (RGBQUAD: blue, green, red)
    dib.u8(0x10).u8(0).u8(0).u8(0).u8(0x01).u8(0).u8(0).u8(0); // bottom row: cyan red; top row: red cyan
    return dib.data;
}

// Per its record, a BS_PATTERN brush carries a DIB whose colour table holds
// colours whatever ColorUsage says; one of one bit per pixel paints its clear
// bits in the text colour and its set bits in the background colour.
INSTANTIATE_TEST_SUITE_P(
    PatternBrush, MetafileBitmapPictureTest,
    testing::Values(PictureRow{"a monochrome BS_PATTERN paints in the text and background colours",
                               [] { return patternFill(kBsPattern, 0, monochromePattern()); },
                               patternPicture('K', 'R')},
                    PictureRow{"other text and background colours paint the same bits",
                               [] { return patternFill(kBsPattern, 0, monochromePattern(), 0xFFFF00, 0xFF00FF); },
                               patternPicture('M', 'C')},
                    PictureRow{"a BS_PATTERN colour table holds colours even where ColorUsage says palette indices",
                               [] { return patternFill(kBsPattern, kDibPalColors, twoColourPattern()); },
                               "RCRCRCRC..\nCRCRCRCR..\nRCRCRCRC..\nCRCRCRCR..\nRCRCRCRC..\nCRCRCRCR..\nRCRCRCRC..\n"
                               "CRCRCRCR..\n..........\n..........\n"},
                    PictureRow{"a BS_PATTERN bitmap cut short paints mid grey",
                               [] {
                                   std::vector<std::uint8_t> dib = monochromePattern();
                                   dib.resize(dib.size() - 8);
                                   return patternFill(kBsPattern, 0, dib);
                               },
                               patternPicture('-', '-')}));

// ---- Colour indices past the colour table ----

// An EMR_STRETCHDIBITS of a 4 x 1 bitmap of red and green, colour indices
// past the two black, to (1, 1).
std::vector<std::uint8_t> twoColourStrip(std::uint16_t bitCount, std::uint32_t compression,
                                         std::vector<std::uint8_t> bits)
{
    Bytes info = infoHeader(4, 1, bitCount, compression, 2);
    info.u32(0x00FF0000).u32(0x0000FF00); // red, green
    while (bits.size() % 4 != 0)
        bits.push_back(0);
    EmfBuilder b;
    return b.raw(Emr::StretchDiBits, stretchDiBitsRecord(1, 1, 4, 1, 4, 1, {info.data, bits})).finish();
}

INSTANTIATE_TEST_SUITE_P(
    IndexPastColorTable, MetafileBitmapPictureTest,
    testing::Values(PictureRow{"8 bits per pixel",
                               [] {
                                   return twoColourStrip(8, 0, {0, 1, 2, 255});
                               },
                               rows({{1, ".RGKK....."}})},
                    PictureRow{"4 bits per pixel",
                               [] {
                                   return twoColourStrip(4, 0, {0x01, 0x5F});
                               },
                               rows({{1, ".RGKK....."}})},
                    PictureRow{"1 bit per pixel with a table of one colour",
                               [] {
                                   Bytes info = infoHeader(4, 1, 1, 0, 1);
                                   info.u32(0x00FF0000);
                                   EmfBuilder b;
                                   return b
                                       .raw(Emr::StretchDiBits,
                                            stretchDiBitsRecord(1, 1, 4, 1, 4, 1, {info.data, {0x50, 0, 0, 0}}))
                                       .finish();
                               },
                               rows({{1, ".RKRK....."}})},
                    PictureRow{"RLE8",
                               [] {
                                   return twoColourStrip(8, 1, {2, 1, 2, 7, 0, 1});
                               },
                               rows({{1, ".GGKK....."}})},
                    PictureRow{"RLE4",
                               [] {
                                   return twoColourStrip(4, 2, {4, 0x19, 0, 1});
                               },
                               rows({{1, ".GKGK....."}})},
                    PictureRow{"META_STRETCHDIB of a Windows metafile",
                               [] {
                                   Bytes p;
                                   p.u32(kSrcCopy).u16(0).i16(1).i16(4).i16(0).i16(0).i16(1).i16(4).i16(1).i16(1);
                                   append(p, infoHeader(4, 1, 8, 0, 2).data);
                                   p.u32(0x00FF0000).u32(0x0000FF00).u8(0).u8(1).u8(2).u8(255);
                                   WmfBuilder b;
                                   return wmfRaw(b, Wmr::StretchDib, p.data).finish();
                               },
                               rows({{1, ".RGKK....."}})}));

} // namespace
} // namespace quorvel
