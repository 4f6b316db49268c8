#include "../RasterText.h"
#include "DibTestData.h"
#include "core/decoders/PictureReaders.h"
#include "store/Failure.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace quorvel {
namespace {

using namespace testdata;

constexpr const char* kNotValid = "Bitmap image is not valid";
constexpr const char* kReadError = "Stream read error";

// The message a read fails with, or nullopt when it reads.
std::optional<std::string> readFailure(const std::vector<std::uint8_t>& bytes)
{
    try {
        readBitmap(bytes);
    } catch (const Failure& failure) {
        return failure.what();
    }
    return std::nullopt;
}

Image paintedBitmap(const std::vector<std::uint8_t>& bytes) { return painted(*readBitmap(bytes)); }

// One file of BMP Suite and what reading it gives.
struct SuiteCase {
    const char* file; // under tests/data/bmp/
    const char* message = nullptr; // the failure expected; nullptr when the file reads
    // Reference renderings under tests/data/bmp/reference/, composited over
    // white; the picture must equal one of them. Empty: it only has to read.
    std::vector<const char*> references = {};
    // Alpha in bitmap files is not applied: only the pixels that the reference
    // shows opaque are compared.
    bool opaqueOnly = false;
    // A file cut short: how many pixels it gives, in file order (bottom row
    // first); the rest must be white.
    int pixelsGiven = -1;
};

void PrintTo(const SuiteCase& row, std::ostream* os) { *os << row.file; }

Image expectedRendering(const SuiteCase& row, const char* reference, const Image& actual)
{
    Image image = readPng(dataPath(std::string("bmp/reference/") + reference));
    if (row.opaqueOnly && image.pixels.size() == actual.pixels.size()) {
        for (std::size_t i = 0; i < image.pixels.size(); ++i)
            if ((image.pixels[i] >> 24) != 0xFF)
                image.pixels[i] = actual.pixels[i];
    }
    image = overWhite(std::move(image));
    if (row.pixelsGiven >= 0) {
        for (std::int32_t fileRow = 0; fileRow < image.height; ++fileRow)
            for (std::int32_t x = 0; x < image.width; ++x)
                if (fileRow * image.width + x >= row.pixelsGiven)
                    image.pixels[std::size_t(image.height - 1 - fileRow) * std::size_t(image.width) + std::size_t(x)] =
                        kWhitePixel;
    }
    return image;
}

class BitmapSuiteTest : public testing::TestWithParam<SuiteCase> {};

TEST_P(BitmapSuiteTest, ReadsAsExpected)
{
    const SuiteCase& row = GetParam();
    const std::vector<std::uint8_t> bytes = readFile(dataPath(std::string("bmp/") + row.file));
    if (row.message != nullptr) {
        EXPECT_EQ(readFailure(bytes), std::optional<std::string>(row.message));
        return;
    }
    const Image actual = paintedBitmap(bytes);
    if (row.references.empty())
        return;
    std::string differences;
    for (const char* reference : row.references) {
        const std::string mismatch = difference(actual, expectedRendering(row, reference, actual));
        if (mismatch.empty())
            return;
        differences += std::string(reference) + ": " + mismatch + "\n";
    }
    ADD_FAILURE() << differences;
}

// Good files: each equals its reference pixel for pixel.
INSTANTIATE_TEST_SUITE_P(Good, BitmapSuiteTest, testing::Values(
    SuiteCase{"g/pal1.bmp", nullptr, {"pal1.png"}},
    SuiteCase{"g/pal1wb.bmp", nullptr, {"pal1.png"}},
    SuiteCase{"g/pal1bg.bmp", nullptr, {"pal1bg.png"}},
    SuiteCase{"g/pal4.bmp", nullptr, {"pal4.png"}},
    SuiteCase{"g/pal4gs.bmp", nullptr, {"pal4gs.png"}},
    SuiteCase{"g/pal4rle.bmp", nullptr, {"pal4.png"}},
    SuiteCase{"g/pal8.bmp", nullptr, {"pal8.png"}},
    SuiteCase{"g/pal8-0.bmp", nullptr, {"pal8.png"}},
    SuiteCase{"g/pal8gs.bmp", nullptr, {"pal8gs.png"}},
    SuiteCase{"g/pal8rle.bmp", nullptr, {"pal8.png"}},
    SuiteCase{"g/pal8w126.bmp", nullptr, {"pal8w126.png"}},
    SuiteCase{"g/pal8w125.bmp", nullptr, {"pal8w125.png"}},
    SuiteCase{"g/pal8w124.bmp", nullptr, {"pal8w124.png"}},
    SuiteCase{"g/pal8topdown.bmp", nullptr, {"pal8.png"}},
    // Pixels are shown square, as an editor does ("-e"), not stretched.
    SuiteCase{"g/pal8nonsquare.bmp", nullptr, {"pal8nonsquare-e.png"}},
    SuiteCase{"g/pal8os2.bmp", nullptr, {"pal8.png"}},
    SuiteCase{"g/pal8v4.bmp", nullptr, {"pal8.png"}},
    SuiteCase{"g/pal8v5.bmp", nullptr, {"pal8.png"}},
    SuiteCase{"g/rgb16.bmp", nullptr, {"rgb16.png"}},
    SuiteCase{"g/rgb16bfdef.bmp", nullptr, {"rgb16.png"}},
    SuiteCase{"g/rgb16-565.bmp", nullptr, {"rgb16-565.png"}},
    SuiteCase{"g/rgb16-565pal.bmp", nullptr, {"rgb16-565.png"}},
    SuiteCase{"g/rgb24.bmp", nullptr, {"rgb24.png"}},
    SuiteCase{"g/rgb24pal.bmp", nullptr, {"rgb24.png"}},
    SuiteCase{"g/rgb32.bmp", nullptr, {"rgb24.png"}},
    SuiteCase{"g/rgb32bfdef.bmp", nullptr, {"rgb24.png"}},
    SuiteCase{"g/rgb32bf.bmp", nullptr, {"rgb24.png"}}));

// Bad files: each fails with one of the two messages, or shows as a reference
// allows. Fields that Windows does not read (image size, density, file size)
// leave the picture of g/pal1.bmp; a file cut short shows the rows it has.
INSTANTIATE_TEST_SUITE_P(Bad, BitmapSuiteTest, testing::Values(
    SuiteCase{"b/badbitcount.bmp", kNotValid},
    SuiteCase{"b/badbitssize.bmp", nullptr, {"pal1.png"}},
    SuiteCase{"b/baddens1.bmp", nullptr, {"pal1.png"}},
    SuiteCase{"b/baddens2.bmp", nullptr, {"pal1.png"}},
    SuiteCase{"b/badfilesize.bmp", nullptr, {"pal1.png"}},
    SuiteCase{"b/badheadersize.bmp", kNotValid},
    SuiteCase{"b/badpalettesize.bmp", kReadError},
    SuiteCase{"b/badplanes.bmp", kNotValid},
    SuiteCase{"b/badrle.bmp", kNotValid},
    SuiteCase{"b/badrle4.bmp", kNotValid},
    SuiteCase{"b/badrle4bis.bmp", kNotValid},
    SuiteCase{"b/badrle4ter.bmp", kNotValid},
    SuiteCase{"b/badrlebis.bmp", kNotValid},
    SuiteCase{"b/badrleter.bmp", kNotValid},
    SuiteCase{"b/badwidth.bmp", kNotValid},
    SuiteCase{"b/pal8badindex.bmp", kNotValid},
    SuiteCase{"b/reallybig.bmp", kReadError},
    SuiteCase{"b/rgb16-880.bmp", nullptr, {"rgb16-880.png"}},
    SuiteCase{"b/rletopdown.bmp", kNotValid},
    // 211 of its 1024 pixel bytes: 13 rows of 16 bytes and 3 bytes more.
    SuiteCase{"b/shortfile.bmp", nullptr, {"pal1.png"}, false, 13 * 127 + 24}));

// Questionable files: none crashes. Those read equal a reference where one
// fits; headers Windows does not read (OS/2 2.x, 2 and 64 bits per pixel,
// embedded JPEG and PNG, Windows CE alpha bit fields) fail.
INSTANTIATE_TEST_SUITE_P(Questionable, BitmapSuiteTest, testing::Values(
    SuiteCase{"q/pal1huffmsb.bmp", kNotValid},
    SuiteCase{"q/pal1p1.bmp", nullptr, {"pal1p1.png"}},
    SuiteCase{"q/pal2.bmp", kNotValid},
    SuiteCase{"q/pal2color.bmp", kNotValid},
    SuiteCase{"q/pal4rlecut.bmp", nullptr, {"pal4rlecut.png"}},
    SuiteCase{"q/pal4rletrns.bmp", nullptr, {"pal4rletrns.png"}},
    SuiteCase{"q/pal8offs.bmp", nullptr, {"pal8.png"}},
    SuiteCase{"q/pal8os2-hs.bmp", nullptr, {"pal8.png"}},
    SuiteCase{"q/pal8os2-sz.bmp", nullptr, {"pal8.png"}},
    SuiteCase{"q/pal8os2sp.bmp", nullptr, {"pal8.png"}},
    SuiteCase{"q/pal8os2v2-16.bmp", kNotValid},
    SuiteCase{"q/pal8os2v2-40sz.bmp", nullptr, {"pal8.png"}},
    SuiteCase{"q/pal8os2v2-sz.bmp", kNotValid},
    SuiteCase{"q/pal8os2v2.bmp", kNotValid},
    SuiteCase{"q/pal8oversizepal.bmp", nullptr, {"pal8.png"}},
    SuiteCase{"q/pal8rlecut.bmp", nullptr, {"pal8rlecut.png"}},
    SuiteCase{"q/pal8rletrns.bmp", nullptr, {"pal8rletrns.png"}},
    SuiteCase{"q/rgb16-231.bmp", nullptr, {"rgb16-231.png"}},
    SuiteCase{"q/rgb16-3103.bmp", nullptr, {"rgb16-3103.png"}},
    SuiteCase{"q/rgb16faketrns.bmp", nullptr, {"rgb16.png"}},
    SuiteCase{"q/rgb24jpeg.bmp", kNotValid},
    SuiteCase{"q/rgb24largepal.bmp", nullptr, {"rgb24.png"}},
    SuiteCase{"q/rgb24lprof.bmp", nullptr, {"rgb24.png"}},
    SuiteCase{"q/rgb24png.bmp", kNotValid},
    SuiteCase{"q/rgb24prof.bmp", nullptr, {"rgb24.png"}},
    // Colour profiles are not applied: its swapped red and green stay swapped.
    SuiteCase{"q/rgb24prof2.bmp"},
    SuiteCase{"q/rgb24rle24.bmp", kNotValid},
    // 11- and 10-bit channels: a few levels come out one off the 8-bit
    // original, however they are rounded.
    SuiteCase{"q/rgb32-111110.bmp"},
    SuiteCase{"q/rgb32-7187.bmp", nullptr, {"rgb32-7187.png"}},
    SuiteCase{"q/rgb32-xbgr.bmp", nullptr, {"rgb24.png"}},
    SuiteCase{"q/rgb32fakealpha.bmp", nullptr, {"rgb24.png"}},
    SuiteCase{"q/rgb32h52.bmp", nullptr, {"rgb24.png"}},
    SuiteCase{"q/rgba16-1924.bmp", nullptr, {"rgba16-1924.png"}, true},
    SuiteCase{"q/rgba16-4444.bmp", nullptr, {"rgba16-4444.png"}, true},
    SuiteCase{"q/rgba16-5551.bmp", nullptr, {"rgba16-5551.png"}, true},
    SuiteCase{"q/rgba32-1.bmp", nullptr, {"rgba32.png"}, true},
    SuiteCase{"q/rgba32-1010102.bmp", nullptr, {"rgba32-1010102.png"}, true},
    SuiteCase{"q/rgba32-2.bmp", nullptr, {"rgba32.png"}, true},
    SuiteCase{"q/rgba32-61754.bmp", nullptr, {"rgba32-61754.png"}, true},
    SuiteCase{"q/rgba32-81284.bmp", nullptr, {"rgba32-81284.png"}, true},
    SuiteCase{"q/rgba32abf.bmp", kNotValid},
    SuiteCase{"q/rgba32h56.bmp", nullptr, {"rgba32.png"}, true},
    SuiteCase{"q/rgba64.bmp", kNotValid}));

// 24-bit rows in file order, one letter per pixel as RasterText writes them,
// each row padded to 4 bytes.
std::vector<std::uint8_t> rows24(const std::vector<std::string>& rows)
{
    Bytes bits;
    for (const std::string& row : rows) {
        for (const char letter : row) {
            const Pixel pixel = letter == 'R' ? 0xFFFF0000u : letter == 'C' ? 0xFF00FFFFu : letter == 'K' ? 0xFF000000u
                                                                                                          : kWhitePixel;
            bits.u8(pixel & 0xFF).u8((pixel >> 8) & 0xFF).u8((pixel >> 16) & 0xFF);
        }
        bits.repeat((4 - row.size() * 3 % 4) % 4, 0);
    }
    return bits.get();
}

// A palette of red, then black, for the 8-bit fixtures.
Bytes withRedBlackPalette(Bytes header) { return header.u32(0x00FF0000).u32(0x00000000); }

std::vector<std::uint8_t> cutTo(std::vector<std::uint8_t> bytes, std::size_t size)
{
    bytes.resize(size);
    return bytes;
}

struct FailureCase {
    const char* name;
    std::vector<std::uint8_t> bytes;
    const char* message;
};

void PrintTo(const FailureCase& row, std::ostream* os) { *os << row.name; }

class BitmapFailureTest : public testing::TestWithParam<FailureCase> {};

TEST_P(BitmapFailureTest, FailsWithItsMessage)
{
    EXPECT_EQ(readFailure(GetParam().bytes), std::optional<std::string>(GetParam().message));
}

const std::vector<std::uint8_t> kOnePixel = bitmapFile(infoHeader(1, 1, 24), rows24({"R"}));

INSTANTIATE_TEST_SUITE_P(Crafted, BitmapFailureTest, testing::Values(
    FailureCase{"one byte", {'B'}, kReadError},
    FailureCase{"file header cut short", cutTo(kOnePixel, 13), kReadError},
    FailureCase{"JPEG file named .bmp",
                {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 'J', 'F', 'I', 'F', 0, 1, 1, 0, 0, 1, 0, 1, 0, 0}, kNotValid},
    FailureCase{"info header cut short", cutTo(kOnePixel, 14 + 20), kReadError},
    FailureCase{"plane count 2", bitmapFile(infoHeader(1, 1, 24, 0, 0, 2), rows24({"R"})), kNotValid},
    FailureCase{"OS/2 2.x header of 64 bytes",
                bitmapFile(Bytes().u32(64).u32(1).u32(1).u16(1).u16(24).repeat(48, 0), rows24({"R"})), kNotValid},
    FailureCase{"2 bits per pixel", bitmapFile(infoHeader(1, 1, 2), {0, 0, 0, 0}), kNotValid},
    FailureCase{"RLE8 with 24 bits per pixel", bitmapFile(infoHeader(1, 1, 24, 1), {1, 0, 0, 1}), kNotValid},
    FailureCase{"embedded JPEG", bitmapFile(infoHeader(1, 1, 24, 4), {0xFF, 0xD8}), kNotValid},
    FailureCase{"width 0", bitmapFile(infoHeader(0, 1, 24), rows24({""})), kNotValid},
    FailureCase{"height 0", bitmapFile(infoHeader(1, 0, 24), rows24({"R"})), kNotValid},
    FailureCase{"colour table past the end", cutTo(bitmapFile(infoHeader(1, 1, 8, 0, 200), {}), 14 + 40 + 40),
                kReadError},
    FailureCase{"bit-field masks past the end", cutTo(bitmapFile(infoHeader(1, 1, 16, 3), {0, 0, 0, 0}), 14 + 40 + 4),
                kReadError},
    FailureCase{"no pixel data", bitmapFile(infoHeader(1, 1, 24), {}, 14 + 40), kReadError},
    FailureCase{"pixels that cannot fit in the file", bitmapFile(infoHeader(20000, 20000, 24), rows24({"RRRR"})),
                kReadError},
    FailureCase{"top-down RLE", bitmapFile(withRedBlackPalette(infoHeader(2, -1, 8, 1, 2)), {2, 0, 0, 1}), kNotValid},
    FailureCase{"RLE run past the row's end",
                bitmapFile(withRedBlackPalette(infoHeader(2, 1, 8, 1, 2)), {3, 0, 0, 1}), kNotValid},
    FailureCase{"RLE absolute run above the top row",
                bitmapFile(withRedBlackPalette(infoHeader(2, 1, 8, 1, 2)), {0, 0, 0, 3, 0, 1, 0, 0}), kNotValid},
    FailureCase{"RLE data far too short for its size",
                bitmapFile(withRedBlackPalette(infoHeader(30000, 20000, 8, 1, 2)), {0, 1}), kReadError},
    FailureCase{"colour index past the table",
                bitmapFile(withRedBlackPalette(infoHeader(2, 1, 8, 0, 2)), {1, 5, 0, 0}), kNotValid},
    FailureCase{"RLE colour index past the table",
                bitmapFile(withRedBlackPalette(infoHeader(2, 1, 8, 1, 2)), {2, 7, 0, 1}), kNotValid}));

// A zero-byte file is an empty picture: nothing to paint, no error.
TEST(BitmapReaderTest, ZeroByteFileIsAnEmptyPicture)
{
    const std::unique_ptr<Graphic> picture = readBitmap({});
    EXPECT_EQ(picture->width(), 0);
    EXPECT_EQ(picture->height(), 0);
    Raster raster(2, 1);
    picture->paint(raster);
    EXPECT_EQ(rasterText(raster), "..\n");
}

struct PixelCase {
    const char* name;
    std::vector<std::uint8_t> bytes;
    const char* pixels; // as RasterText writes them
};

void PrintTo(const PixelCase& row, std::ostream* os) { *os << row.name; }

class BitmapPixelTest : public testing::TestWithParam<PixelCase> {};

TEST_P(BitmapPixelTest, PaintsThesePixels)
{
    const std::unique_ptr<Graphic> picture = readBitmap(GetParam().bytes);
    Raster raster(picture->width(), picture->height());
    picture->paint(raster);
    EXPECT_EQ(rasterText(raster), GetParam().pixels);
}

// The 3 x 3 red picture of these files, whole, would be 36 bytes of pixels.
const Bytes kRed3x3 = infoHeader(3, 3, 24);
const std::vector<std::uint8_t> kRedRows = rows24({"RRR", "RRR", "RRR"});

INSTANTIATE_TEST_SUITE_P(Crafted, BitmapPixelTest, testing::Values(
    PixelCase{"bottom-up rows", bitmapFile(infoHeader(2, 2, 24), rows24({"RK", ".C"})), ".C\nRK\n"},
    PixelCase{"top-down rows", bitmapFile(infoHeader(2, -2, 24), rows24({"RK", ".C"})), "RK\n.C\n"},
    // The file's header gives its whole size; the file ends inside the middle
    // row, whose first pixel it still holds.
    PixelCase{"cut short, bottom-up", cutTo(bitmapFile(kRed3x3, kRedRows), 14 + 40 + 12 + 3), "...\nR..\nRRR\n"},
    PixelCase{"cut short, top-down", cutTo(bitmapFile(infoHeader(3, -3, 24), kRedRows), 14 + 40 + 12 + 3),
              "RRR\nR..\n...\n"},
    PixelCase{"cut short without the last row's padding", cutTo(bitmapFile(kRed3x3, kRedRows), 14 + 40 + 36 - 3),
              "RRR\nRRR\nRRR\n"},
    // Bottom row: two red, one skipped by a delta, one black; the top row is
    // left by the end-of-bitmap mark.
    PixelCase{"RLE skips stay white",
              bitmapFile(withRedBlackPalette(infoHeader(4, 2, 8, 1, 2)), {2, 0, 0, 2, 1, 0, 1, 1, 0, 1}),
              "....\nRR.K\n"},
    PixelCase{"RLE cut short inside an absolute run",
              bitmapFile(withRedBlackPalette(infoHeader(4, 1, 8, 1, 2)), {0, 4, 1, 0}), "KR..\n"},
    PixelCase{"RLE4 runs alternate their two colours",
              bitmapFile(withRedBlackPalette(infoHeader(5, 1, 4, 2, 2)), {5, 0x01, 0, 1}), "RKRKR\n"}));

// Painting decodes into whatever raster it is given, clipped to both.
TEST(BitmapReaderTest, PaintsOnlyWhereRasterAndPictureMeet)
{
    const std::unique_ptr<Graphic> picture = readBitmap(bitmapFile(kRed3x3, kRedRows));
    Raster smaller(2, 2);
    picture->paint(smaller);
    EXPECT_EQ(rasterText(smaller), "RR\nRR\n");
    Raster larger(4, 4);
    picture->paint(larger);
    EXPECT_EQ(rasterText(larger), "RRR.\nRRR.\nRRR.\n....\n");
}

} // namespace
} // namespace quorvel
