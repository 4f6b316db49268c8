#include "JpegWriting.h"
#include "PictureTestFiles.h"
#include "PngReference.h"
#include "core/raster/Raster.h"
#include "core/decoders/JpegPicture.h"
#include "core/decoders/PictureReaders.h"
#include "store/Failure.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include <jerror.h>
#include <jpeglib.h>

namespace quorvel {
namespace {

std::string jpegError(int code) { return "JPEG error #" + std::to_string(code); }

// The picture as the restore paints it: a white raster of its size, painted once.
std::unique_ptr<Raster> paintOnce(Graphic& picture)
{
    auto raster = std::make_unique<Raster>(picture.width(), picture.height());
    picture.paint(*raster);
    return raster;
}

struct Difference {
    int largest = 0;   // largest difference in any channel
    double mean = 0.0; // mean difference over all channels
};

Difference difference(const Raster& raster, const PngReference& reference)
{
    Difference d;
    std::int64_t sum = 0;
    for (std::int32_t y = 0; y < raster.height(); ++y)
        for (std::int32_t x = 0; x < raster.width(); ++x)
            for (int shift : {0, 8, 16}) {
                const int ours = int(raster.pixel(x, y) >> shift & 0xFF);
                const int theirs = int(reference.pixel(x, y) >> shift & 0xFF);
                d.largest = std::max(d.largest, std::abs(ours - theirs));
                sum += std::abs(ours - theirs);
            }
    d.mean = double(sum) / (3.0 * double(raster.width()) * double(raster.height()));
    return d;
}

// A row of the jpeg-decoder reference folder. Its PNGs come from another
// decoder with other settings, so a close match is all that can be asked.
struct ReftestRow {
    const char* file; // under tests/data/jpeg/reftest, without .jpg
    int loadError;    // libjpeg's message number when it refuses the header, else 0
    bool grey;        // a one-channel file
};

void PrintTo(const ReftestRow& row, std::ostream* os) { *os << row.file; }

class JpegReftest : public testing::TestWithParam<ReftestRow> {};

constexpr int kLargestDifference = 4;
constexpr double kMeanDifference = 0.25;

TEST_P(JpegReftest, DecodesCloseToItsReference)
{
    const ReftestRow& row = GetParam();
    const std::string base = testDataPath("jpeg/reftest/") + row.file;
    std::vector<std::uint8_t> bytes = fileBytes(base + ".jpg");
    if (row.loadError != 0) {
        try {
            readJpeg(std::move(bytes));
            FAIL() << "loaded";
        } catch (const Failure& failure) {
            EXPECT_EQ(failure.what(), jpegError(row.loadError));
        }
        return;
    }
    const std::unique_ptr<Graphic> picture = readJpeg(std::move(bytes));
    const PngReference reference = readPngReference(base + ".png");
    ASSERT_EQ(picture->width(), reference.width);
    ASSERT_EQ(picture->height(), reference.height);
    const std::unique_ptr<Raster> raster = paintOnce(*picture);

    const Difference d = difference(*raster, reference);
    EXPECT_LE(d.largest, kLargestDifference);
    EXPECT_LE(d.mean, kMeanDifference);
    // The fourth byte of every word is 0xFF, and grey files stay exactly grey.
    int wrong = 0;
    for (std::int32_t y = 0; y < raster->height(); ++y)
        for (std::int32_t x = 0; x < raster->width(); ++x) {
            const Pixel p = raster->pixel(x, y);
            const bool grey = (p & 0xFF) == (p >> 8 & 0xFF) && (p & 0xFF) == (p >> 16 & 0xFF);
            wrong += (p >> 24) != 0xFF || (row.grey && !grey);
        }
    EXPECT_EQ(wrong, 0);
}

// CMYK and YCCK files (ycck, jpg-cmyk-1, jpg-cmyk-2) store inverted CMYK
// under an Adobe marker; libjpeg gives them as CMYK and the reader converts.
const ReftestRow kReftestRows[] = {
    {"16bit-qtables", 0, false},
    {"blank_800x280", 0, false},
    {"extraneous-data", 0, false},
    {"grayscale_16x24_sampling2x2", 0, true},
    {"grayscale_24x16_sampling2x2", 0, true},
    {"grayscale_large", 0, true},
    {"grayscale_long", 0, true},
    {"grayscale_square", 0, true},
    {"mjpeg", 0, false}, // no Huffman tables: the standard ones apply
    {"non-interleaved-mcu", 0, false},
    {"partial_progressive", 0, false},
    {"progressive-missing-ac", 0, false},
    {"progressive-missing-dc", 0, false},
    {"progressive3", 0, false},
    {"restarts", 0, false},
    {"rgb", 0, false},
    {"ycck", 0, false},
    {"mozilla/jpg-cmyk-1", 0, false},
    {"mozilla/jpg-cmyk-2", 0, false},
    {"mozilla/jpg-gray", 0, true},
    {"mozilla/jpg-progressive", 0, false},
    {"mozilla/jpg-size-1x1", 0, false},
    {"mozilla/jpg-size-2x2", 0, false},
    {"mozilla/jpg-size-3x3", 0, false},
    {"mozilla/jpg-size-4x4", 0, false},
    {"mozilla/jpg-size-5x5", 0, false},
    {"mozilla/jpg-size-6x6", JERR_NO_SOI, false}, // a PNG file under a .jpg name
    {"mozilla/jpg-size-7x7", 0, false},
    {"mozilla/jpg-size-8x8", 0, false},
    {"mozilla/jpg-size-9x9", 0, false},
    {"mozilla/jpg-size-15x15", 0, false},
    {"mozilla/jpg-size-16x16", 0, false},
    {"mozilla/jpg-size-17x17", 0, false},
    {"mozilla/jpg-size-31x31", 0, false},
    {"mozilla/jpg-size-32x32", 0, false},
    {"mozilla/jpg-size-33x33", 0, false},
    {"mozilla/jpg-srgb-icc", 0, true},
    {"lossless/jpeg_lossless_sel1", JERR_SOF_UNSUPPORTED, false}, // lossless JPEG (SOF3)
};

std::string rowName(const testing::TestParamInfo<ReftestRow>& info)
{
    std::string name = info.param.file;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Files, JpegReftest, testing::ValuesIn(kReftestRows), rowName);

// A binary PPM as 0xFFRRGGBB words, for the float-DCT reference decode.
std::vector<Pixel> readPpm(const std::string& path, std::int32_t& width, std::int32_t& height)
{
    const std::vector<std::uint8_t> bytes = fileBytes(path);
    int maxValue = 0;
    int headerLength = 0;
    if (std::sscanf(reinterpret_cast<const char*>(bytes.data()), "P6 %d %d %d%n", &width, &height, &maxValue,
                    &headerLength)
            != 3
        || maxValue != 255)
        throw std::runtime_error("not a binary PPM: " + path);
    const std::uint8_t* rgb = bytes.data() + headerLength + 1;
    std::vector<Pixel> pixels(std::size_t(width) * std::size_t(height));
    for (std::size_t i = 0; i < pixels.size(); ++i, rgb += 3)
        pixels[i] = pixelFromRgb(rgb[0], rgb[1], rgb[2]);
    return pixels;
}

std::vector<Pixel> rasterPixels(const Raster& raster)
{
    return {raster.pixels(), raster.pixels() + std::size_t(raster.width()) * std::size_t(raster.height())};
}

// libjpeg's own test image, decoded with the floating-point inverse DCT, is
// the reference decode for these settings: equal to the last bit.
TEST(JpegTest, DecodesLikeTheFloatingPointReference)
{
    std::int32_t width = 0;
    std::int32_t height = 0;
    const std::vector<Pixel> expected = readPpm(testDataPath("jpeg/testimgflt.ppm"), width, height);
    const std::unique_ptr<Graphic> picture = readJpeg(fileBytes(testDataPath("jpeg/testorig.jpg")));
    ASSERT_EQ(picture->width(), width);
    ASSERT_EQ(picture->height(), height);
    EXPECT_TRUE(rasterPixels(*paintOnce(*picture)) == expected);
}

// The file's segments without its quantisation tables: the header still
// reads, the pixels cannot be decoded.
std::vector<std::uint8_t> withoutQuantisationTables(const std::vector<std::uint8_t>& jpeg)
{
    std::vector<std::uint8_t> out(jpeg.begin(), jpeg.begin() + 2); // SOI
    std::size_t at = 2;
    while (at + 4 <= jpeg.size() && jpeg[at] == 0xFF && jpeg[at + 1] != 0xDA) {
        const std::size_t length = std::size_t(jpeg[at + 2]) << 8 | jpeg[at + 3];
        if (jpeg[at + 1] != 0xDB)
            out.insert(out.end(), jpeg.begin() + std::ptrdiff_t(at), jpeg.begin() + std::ptrdiff_t(at + 2 + length));
        at += 2 + length;
    }
    out.insert(out.end(), jpeg.begin() + std::ptrdiff_t(at), jpeg.end()); // SOS to EOI
    return out;
}

std::vector<std::uint8_t> firstBytes(const std::vector<std::uint8_t>& bytes, std::size_t count)
{
    return {bytes.begin(), bytes.begin() + std::ptrdiff_t(std::min(count, bytes.size()))};
}

struct LoadErrorRow {
    const char* name;
    std::vector<std::uint8_t> bytes;
    int messageCode;
};

void PrintTo(const LoadErrorRow& row, std::ostream* os) { *os << row.name; }

class JpegLoadErrorTest : public testing::TestWithParam<LoadErrorRow> {};

TEST_P(JpegLoadErrorTest, FailsWhileReadingWithLibjpegsNumber)
{
    try {
        readJpeg(GetParam().bytes);
        FAIL() << "loaded";
    } catch (const Failure& failure) {
        EXPECT_EQ(failure.what(), jpegError(GetParam().messageCode));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, JpegLoadErrorTest,
    testing::Values(LoadErrorRow{"empty_file", {}, JERR_INPUT_EMPTY},
                    LoadErrorRow{"bitmap_bytes", {'B', 'M', 0x36, 0, 0, 0}, JERR_NO_SOI},
                    LoadErrorRow{"only_the_start_marker", {0xFF, 0xD8}, JERR_NO_IMAGE},
                    LoadErrorRow{"cut_inside_the_header", firstBytes(fileBytes(testDataPath("jpeg/testorig.jpg")), 300),
                                 JERR_SOF_NO_SOS},
                    LoadErrorRow{"twelve_bit_samples", fileBytes(testDataPath("jpeg/testorig12.jpg")),
                                 JERR_BAD_PRECISION}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(JpegTest, SizeComesFromTheHeaderAndPixelsFromEachPainting)
{
    JpegPicture picture(fileBytes(testDataPath("jpeg/testorig.jpg")));
    EXPECT_EQ(picture.width(), 227);
    EXPECT_EQ(picture.height(), 149);
    EXPECT_FALSE(picture.decoded());

    const std::vector<Pixel> first = rasterPixels(*paintOnce(picture));
    EXPECT_TRUE(picture.decoded());
    EXPECT_TRUE(rasterPixels(*paintOnce(picture)) == first);
}

// A painting onto a target of the picture's size decodes straight onto it;
// onto one of another size, it decodes aside and copies: on a target of any
// size the two agree, and only the common part of picture and target is
// painted.
TEST(JpegTest, PaintingsAgreeOnTargetsOfAnySize)
{
    const std::vector<std::uint8_t> file = fileBytes(testDataPath("jpeg/testorig.jpg"));
    JpegPicture picture(file);
    Raster whole(227, 149);
    picture.paint(whole);
    const struct {
        std::int32_t width, height;
    } targets[] = {{100, 50}, {300, 200}, {300, 20}, {1, 1}};
    for (const auto& size : targets) {
        SCOPED_TRACE(std::to_string(size.width) + " x " + std::to_string(size.height));
        Raster target(size.width, size.height);
        picture.paint(target);
        for (std::int32_t y = 0; y < size.height; ++y)
            for (std::int32_t x = 0; x < size.width; ++x)
                ASSERT_EQ(target.pixel(x, y), x < 227 && y < 149 ? whole.pixel(x, y) : kWhitePixel) << x << ", " << y;
    }
}

TEST(JpegTest, BadPixelDataFailsAtEveryPaintingNotAtLoad)
{
    JpegPicture picture(withoutQuantisationTables(fileBytes(testDataPath("jpeg/testorig.jpg"))));
    EXPECT_EQ(picture.width(), 227);
    for (int painting = 0; painting < 2; ++painting) {
        Raster raster(picture.width(), picture.height());
        try {
            picture.paint(raster);
            FAIL() << "painted";
        } catch (const Failure& failure) {
            EXPECT_EQ(failure.what(), jpegError(JERR_NO_QUANT_TABLE));
        }
        EXPECT_FALSE(picture.decoded());
    }
}

// A file cut short inside its pixel data shows what it holds; libjpeg's
// warning is not a failure.
TEST(JpegTest, FileCutShortInItsPixelsPaintsTheRowsItHolds)
{
    const std::vector<std::uint8_t> whole = fileBytes(testDataPath("jpeg/testorig.jpg"));
    const std::vector<Pixel> full = rasterPixels(*paintOnce(*readJpeg(whole)));
    const std::unique_ptr<Graphic> cut = readJpeg(firstBytes(whole, whole.size() / 2));
    const std::vector<Pixel> partial = rasterPixels(*paintOnce(*cut));
    const std::size_t firstRows = 16 * 227; // one row of 4:2:0 blocks, well inside the first half
    EXPECT_TRUE(std::equal(full.begin(), full.begin() + std::ptrdiff_t(firstRows), partial.begin()));
    EXPECT_FALSE(partial == full);
}

// Writes a width x height JPEG of samples with components channels each.
std::vector<std::uint8_t> compressJpeg(std::int32_t width, std::int32_t height, J_COLOR_SPACE inSpace, int components,
                                       J_COLOR_SPACE fileSpace, bool adobeMarker,
                                       const std::vector<std::uint8_t>& samples)
{
    return testdata::writeJpeg(
        width, height, inSpace, components,
        [fileSpace, adobeMarker](jpeg_compress_struct& cinfo) {
            jpeg_set_colorspace(&cinfo, fileSpace);
            jpeg_set_quality(&cinfo, 100, TRUE);
            cinfo.write_Adobe_marker = adobeMarker ? TRUE : FALSE;
        },
        [&](std::int32_t y) { return samples.data() + std::size_t(y) * std::size_t(width) * std::size_t(components); });
}

// Four 8 x 8 patches side by side, given as ink amounts (0 none, 255 full),
// stored as a file of kind fileSpace.
std::vector<std::uint8_t> cmykPatches(J_COLOR_SPACE fileSpace, bool adobeMarker)
{
    const std::uint8_t inks[4][4] = {
        {0, 255, 255, 0}, // red
        {255, 0, 255, 0}, // green
        {0, 0, 0, 0},     // white
        {0, 0, 0, 128},   // grey
    };
    std::vector<std::uint8_t> samples;
    for (int y = 0; y < 8; ++y)
        for (int patch = 0; patch < 4; ++patch)
            for (int x = 0; x < 8; ++x)
                for (std::uint8_t ink : inks[patch])
                    samples.push_back(adobeMarker ? std::uint8_t(255 - ink) : ink);
    return compressJpeg(32, 8, JCS_CMYK, 4, fileSpace, adobeMarker, samples);
}

struct CmykRow {
    const char* name;
    J_COLOR_SPACE fileSpace;
    bool adobeMarker;
};

void PrintTo(const CmykRow& row, std::ostream* os) { *os << row.name; }

class JpegCmykTest : public testing::TestWithParam<CmykRow> {};

TEST_P(JpegCmykTest, ShowsInkAsColour)
{
    const CmykRow& row = GetParam();
    const std::unique_ptr<Graphic> picture = readJpeg(cmykPatches(row.fileSpace, row.adobeMarker));
    const std::unique_ptr<Raster> raster = paintOnce(*picture);
    const Pixel expected[4] = {0xFFFF0000, 0xFF00FF00, 0xFFFFFFFF, 0xFF7F7F7F};
    for (int patch = 0; patch < 4; ++patch) {
        const Pixel p = raster->pixel(patch * 8 + 4, 4);
        for (int shift : {0, 8, 16, 24})
            EXPECT_NEAR(int(p >> shift & 0xFF), int(expected[patch] >> shift & 0xFF), 2)
                << "patch " << patch << " shift " << shift;
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, JpegCmykTest,
                         testing::Values(CmykRow{"adobe_cmyk_inverted", JCS_CMYK, true},
                                         CmykRow{"adobe_ycck_inverted", JCS_YCCK, true},
                                         CmykRow{"plain_cmyk", JCS_CMYK, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// A grey file becomes grey words: R = G = B = the sample.
TEST(JpegTest, GreyFileComesOutGrey)
{
    std::vector<std::uint8_t> samples;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x)
            samples.push_back(x < 8 ? 0x20 : 0xC0);
    const std::unique_ptr<Raster> raster
        = paintOnce(*readJpeg(compressJpeg(16, 8, JCS_GRAYSCALE, 1, JCS_GRAYSCALE, false, samples)));
    EXPECT_EQ(raster->pixel(3, 3), 0xFF202020u);
    EXPECT_EQ(raster->pixel(12, 3), 0xFFC0C0C0u);
}

} // namespace
} // namespace quorvel
