#include "DibTestData.h"
#include "core/decoders/Dib.h"
#include "store/Failure.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace quorvel {
namespace {

using namespace testdata;

// A 2 x 1 8-bit packed DIB whose colour table holds the given 16-bit palette
// indices (DIB_PAL_COLORS) and whose pixels use table entries 0 and 1.
std::vector<std::uint8_t> paletteIndexDib(std::uint16_t first, std::uint16_t second)
{
    return infoHeader(2, 1, 8, 0, 2).u16(first).u16(second).u8(0).u8(1).u16(0).get();
}

DibOptions paletteIndices(std::span<const Pixel> palette)
{
    DibOptions options;
    options.paletteIndices = true;
    options.logicalPalette = palette;
    return options;
}

// Metafile records may give colours as indices into the logical palette.
TEST(DibDecoderTest, PaletteIndicesPickFromTheLogicalPalette)
{
    const std::array<Pixel, 3> palette = {0xFF112233u, 0xFF445566u, 0xFF778899u};
    const std::vector<std::uint8_t> dib = paletteIndexDib(2, 7);
    const DibImage image = decodePackedDib(ByteView(dib), paletteIndices(palette));
    EXPECT_EQ(image.pixels, (std::vector<Pixel>{0xFF778899u, 0xFF000000u})); // an index past the end is black
}

TEST(DibDecoderTest, PaletteIndicesWithoutPaletteUseTheDefaultOne)
{
    const std::vector<std::uint8_t> dib = paletteIndexDib(13, 19);
    const DibImage image = decodePackedDib(ByteView(dib), paletteIndices({}));
    EXPECT_EQ(image.pixels, (std::vector<Pixel>{0xFFFF0000u, 0xFFFFFFFFu})); // red and white
}

// The header and the bits may lie apart, as in metafile records; the whole
// image must be there.
TEST(DibDecoderTest, SeparateBitsMustHoldTheWholeImage)
{
    const std::vector<std::uint8_t> info = infoHeader(2, -2, 24).get();
    const std::vector<std::uint8_t> bits = {0, 0, 255, 255, 255, 255, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    const DibImage image = decodeDib(ByteView(info), ByteView(bits));
    EXPECT_EQ(image.width, 2);
    EXPECT_EQ(image.height, 2);
    EXPECT_FALSE(image.hasAlpha);
    EXPECT_EQ(image.pixels, (std::vector<Pixel>{0xFFFF0000u, 0xFFFFFFFFu, 0xFF000000u, 0xFF000000u}));
    try {
        decodeDib(ByteView(info), ByteView(bits.data(), 9));
        FAIL() << "bits cut short were decoded";
    } catch (const Failure& failure) {
        EXPECT_STREQ(failure.what(), "Stream read error");
    }
}

// An icon image's header counts its AND mask, and faults give the icon's message.
TEST(DibDecoderTest, IconImagesHaveTheirOwnHeightAndMessage)
{
    DibOptions icon;
    icon.source = DibSource::iconImage;
    // 1 x 1, 24 bits, red, AND mask bit set: transparent.
    const std::vector<std::uint8_t> dib = infoHeader(1, 2, 24).u32(0x00FF0000).u32(0x00000080).get();
    const DibImage image = decodePackedDib(ByteView(dib), icon);
    EXPECT_EQ(image.height, 1);
    EXPECT_TRUE(image.hasAlpha);
    EXPECT_EQ(image.pixels, (std::vector<Pixel>{0x00FF0000u}));
    const std::vector<std::uint8_t> planes = infoHeader(1, 2, 24, 0, 0, 3).u32(0).u32(0).get();
    try {
        decodePackedDib(ByteView(planes), icon);
        FAIL() << "three planes were decoded";
    } catch (const Failure& failure) {
        EXPECT_STREQ(failure.what(), "Icon image is not valid");
    }
}

// Pictures that cannot have their pixels fail with a clear message, before
// any allocation is tried.
TEST(DibDecoderTest, TooLargeImageFailsClearly)
{
    try {
        allocateImagePixels(40000, 30000);
        FAIL() << "1.2 billion pixels were allocated";
    } catch (const Failure& failure) {
        EXPECT_STREQ(failure.what(), "Not enough memory for a picture of 40000 x 30000 pixels");
    }
}

} // namespace
} // namespace quorvel
