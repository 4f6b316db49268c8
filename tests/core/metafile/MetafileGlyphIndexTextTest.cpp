// Text given as glyph indexes (EMR_EXTTEXTOUTW with ETO_GLYPH_INDEX) draws the
// glyphs of those indexes in the font that stands in for the record's font,
// placed as character text is. The fonts named here are the Liberation faces
// that the test set-up installs.
#include "MetafileBuilder.h"
#include "core/raster/ByteView.h"
#include "core/raster/Raster.h"
#include "core/metafile/device/FontSupport.h"
#include "core/metafile/records/MetafileHeader.h"
#include "core/metafile/records/Playback.h"
#include "core/metafile/records/RecordTypes.h"

#include <QFont>
#include <QRawFont>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace quorvel {
namespace {

using test::Bytes;
using test::EmfBuilder;

constexpr std::uint32_t kOpaque = 0x02;     // ETO_OPAQUE
constexpr std::uint32_t kClipped = 0x04;    // ETO_CLIPPED
constexpr std::uint32_t kGlyphIndex = 0x10; // ETO_GLYPH_INDEX
constexpr TColor kRed = 0x0000FF;
constexpr TColor kCyan = 0xFFFF00;

// EMR_EXTCREATEFONTINDIRECTW into slot 1: a LOGFONTW of this em height (in
// pixels), escapement and face.
std::vector<std::uint8_t> fontRecord(std::int32_t emHeight, std::int32_t escapement, const std::u16string& face)
{
    Bytes p;
    p.u32(1).i32(-emHeight).i32(0).i32(escapement).i32(escapement).i32(400).u32(0).u32(0);
    for (std::size_t i = 0; i < 32; ++i)
        p.u16(i < face.size() ? face[i] : 0);
    return p.data;
}

struct TextRecord {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::u16string units; // glyph indexes, or characters without kGlyphIndex
    std::uint32_t options = kGlyphIndex;
    std::vector<std::int32_t> advances;
    std::array<std::int32_t, 4> rectangle{};
};

TextRecord glyphRun(std::int32_t x, std::int32_t y, std::u16string glyphs)
{
    TextRecord text;
    text.x = x;
    text.y = y;
    text.units = std::move(glyphs);
    return text;
}

// EMR_EXTTEXTOUTW: bounds, graphics mode, scales, then the text object
// (reference, count, string offset, options, rectangle, advances offset), the
// 16-bit units and the advances.
std::vector<std::uint8_t> textRecord(const TextRecord& text)
{
    Bytes p;
    p.i32(0).i32(0).i32(0).i32(0).u32(1).f32(1).f32(1);
    const std::uint32_t stringAt = 76;
    const std::uint32_t dxAt = stringAt + std::uint32_t((text.units.size() * 2 + 3) / 4 * 4);
    p.i32(text.x).i32(text.y).u32(std::uint32_t(text.units.size())).u32(stringAt).u32(text.options);
    for (std::int32_t side : text.rectangle)
        p.i32(side);
    p.u32(text.advances.empty() ? 0 : dxAt);
    for (char16_t unit : text.units)
        p.u16(unit);
    while ((p.data.size() + 8) % 4 != 0)
        p.u8(0);
    for (std::int32_t advance : text.advances)
        p.i32(advance);
    return p.data;
}

// The pixels of a played metafile.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<Pixel> pixels;

    Pixel at(int x, int y) const { return pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)]; }
};

// A metafile of width x height pixels that selects a font of this em height,
// red text and cyan background colours, the alignment and a transparent
// background mode, then draws the text.
Picture play(std::int32_t width, std::int32_t height, std::int32_t emHeight, std::int32_t escapement,
             std::uint32_t align, const TextRecord& text, const std::u16string& face = u"Liberation Sans")
{
    EmfBuilder b(width * 100, height * 100);
    b.raw(Emr::ExtCreateFontIndirectW, fontRecord(emHeight, escapement, face)).record(Emr::SelectObject, {1});
    b.record(Emr::SetTextAlign, {std::int32_t(align)}).record(Emr::SetTextColor, {std::int32_t(kRed)});
    b.record(Emr::SetBkMode, {1}).record(Emr::SetBkColor, {std::int32_t(kCyan)});
    b.raw(Emr::ExtTextOutW, textRecord(text));
    const std::vector<std::uint8_t> bytes = b.finish();
    Raster raster(width + 1, height + 1);
    playMetafile(ByteView(bytes), readMetafileHeader(ByteView(bytes)), raster);
    Picture picture{raster.width(), raster.height(), {}};
    for (int y = 0; y < raster.height(); ++y) {
        for (int x = 0; x < raster.width(); ++x)
            picture.pixels.push_back(raster.pixel(x, y));
    }
    return picture;
}

// The pixels that are not white, their bounds, and whether any is not red.
struct Ink {
    int count = 0;
    int left = 1 << 30, right = -1, top = 1 << 30, bottom = -1;
    bool onlyRed = true;
};

Ink inkOf(const Picture& picture)
{
    Ink ink;
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            const Pixel p = picture.at(x, y);
            if (p == kWhitePixel)
                continue;
            ++ink.count;
            ink.onlyRed = ink.onlyRed && p == pixelFromColor(kRed);
            ink.left = std::min(ink.left, x);
            ink.right = std::max(ink.right, x);
            ink.top = std::min(ink.top, y);
            ink.bottom = std::max(ink.bottom, y);
        }
    }
    return ink;
}

// The glyph indexes of characters in a face, as the face's own tables give them.
std::u16string glyphsOf(const char* face, const QString& characters)
{
    EXPECT_TRUE(fontSupportAvailable());
    QFont font{QString::fromLatin1(face)};
    font.setPixelSize(20);
    std::u16string units;
    for (quint32 glyph : QRawFont::fromFont(font).glyphIndexesForString(characters))
        units.push_back(char16_t(glyph));
    return units;
}

constexpr std::uint32_t kBaseline = 24; // TA_BASELINE
constexpr std::uint32_t kTopRight = 2;  // TA_TOP | TA_RIGHT

TEST(MetafileGlyphIndexTextTest, DrawsTheGlyphsOfItsIndexesAsTheCharactersDraw)
{
    // The glyphs of "Hello" by index leave the same pixels as the characters.
    const std::u16string hello = glyphsOf("Liberation Sans", QStringLiteral("Hello"));
    ASSERT_EQ(hello.size(), 5u);
    const Picture glyphs = play(100, 40, 20, 0, kBaseline, glyphRun(10, 30, hello));
    TextRecord characters = glyphRun(10, 30, u"Hello");
    characters.options = 0;
    const Ink ink = inkOf(glyphs);
    EXPECT_GT(ink.count, 60);
    EXPECT_TRUE(ink.onlyRed);
    EXPECT_EQ(glyphs.pixels, play(100, 40, 20, 0, kBaseline, characters).pixels);
}

TEST(MetafileGlyphIndexTextTest, DifferentIndexesDrawDifferentGlyphs)
{
    // Fixed indexes, as a file made with another font gives them: whatever
    // glyphs this face has there, other indexes draw other glyphs.
    const std::vector<std::u16string> runs = {u"\x002B\x002C", u"\x0030\x0031", u"\x0044\x0045"};
    std::vector<Picture> pictures;
    for (const std::u16string& run : runs) {
        pictures.push_back(play(100, 40, 20, 0, kBaseline, glyphRun(10, 30, run)));
        const Ink ink = inkOf(pictures.back());
        EXPECT_GT(ink.count, 20);
        EXPECT_TRUE(ink.onlyRed);
        EXPECT_GE(ink.left, 10);
        EXPECT_LE(ink.right, 10 + 2 * 20);
        EXPECT_GE(ink.top, 30 - 20);
        EXPECT_LE(ink.bottom, 30 + 6);
    }
    EXPECT_NE(pictures[0].pixels, pictures[1].pixels);
    EXPECT_NE(pictures[1].pixels, pictures[2].pixels);
    EXPECT_NE(pictures[0].pixels, pictures[2].pixels);
}

TEST(MetafileGlyphIndexTextTest, TheRecordsAdvancesPlaceTheGlyphs)
{
    // Two glyphs 25 pixels apart, right-aligned at x = 70: the run starts at
    // x = 20, where the font's own advances (about 14 pixels) would start it
    // near x = 41.
    TextRecord run = glyphRun(70, 5, glyphsOf("Liberation Sans", QStringLiteral("HH")));
    run.advances = {25, 25};
    const Ink ink = inkOf(play(100, 40, 20, 0, kTopRight, run));
    EXPECT_GE(ink.left, 20);
    EXPECT_LT(ink.left, 25);
    EXPECT_LT(ink.right, 70);
    EXPECT_GE(ink.top, 5);
}

TEST(MetafileGlyphIndexTextTest, EscapementTurnsTheRun)
{
    // 90 degrees: the run goes up from its reference point on the baseline,
    // the glyphs' tops to the left.
    const std::u16string hello = glyphsOf("Liberation Sans", QStringLiteral("Hello"));
    const Ink ink = inkOf(play(40, 100, 20, 900, kBaseline, glyphRun(25, 90, hello)));
    EXPECT_GT(ink.count, 60);
    EXPECT_GT(ink.bottom - ink.top, 2 * (ink.right - ink.left));
    EXPECT_LE(ink.right, 25);
    EXPECT_GE(ink.left, 25 - 20);
    EXPECT_LE(ink.bottom, 90);
    EXPECT_GE(ink.top, 90 - 5 * 20);
}

TEST(MetafileGlyphIndexTextTest, ClipsToItsRectangleAndFillsItOpaque)
{
    // ETO_OPAQUE | ETO_CLIPPED with the rectangle (10, 5)-(30, 35) over a run
    // that reaches past it.
    TextRecord run = glyphRun(10, 30, glyphsOf("Liberation Sans", QStringLiteral("Hello")));
    run.options = kGlyphIndex | kOpaque | kClipped;
    run.rectangle = {10, 5, 30, 35};
    const Picture picture = play(100, 40, 20, 0, kBaseline, run);
    int red = 0;
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            const Pixel p = picture.at(x, y);
            const bool inside = x >= 10 && x < 30 && y >= 5 && y < 35;
            if (!inside) {
                EXPECT_EQ(p, kWhitePixel) << x << ", " << y;
            } else if (p != pixelFromColor(kCyan)) {
                EXPECT_EQ(p, pixelFromColor(kRed)) << x << ", " << y;
                ++red;
            }
        }
    }
    EXPECT_GT(red, 20);
    EXPECT_EQ(picture.at(29, 6), pixelFromColor(kCyan)); // above the capitals
}

TEST(MetafileGlyphIndexTextTest, IndexesPastTheFontsGlyphsDrawNothing)
{
    const Ink ink = inkOf(play(100, 40, 20, 0, kBaseline, glyphRun(10, 30, u"\xFFFF\xFFFE\xFFFF")));
    EXPECT_EQ(ink.count, 0);
}

} // namespace
} // namespace quorvel
