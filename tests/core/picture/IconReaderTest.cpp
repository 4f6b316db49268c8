#include "../RasterText.h"
#include "DibTestData.h"
#include "core/decoders/IconDirectory.h"
#include "core/decoders/PictureReaders.h"
#include "store/Failure.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace quorvel {
namespace {

using namespace testdata;

constexpr const char* kNotValid = "Icon image is not valid";
constexpr const char* kReadError = "Stream read error";

template <class Action>
std::optional<std::string> failureOf(Action action)
{
    try {
        action();
    } catch (const Failure& failure) {
        return failure.what();
    }
    return std::nullopt;
}

// One icon of Mozilla's reference tests and what it shows.
struct IconCase {
    std::string file;      // under tests/data/ico/
    std::string reference; // a PNG beside it, composited over white; empty when it fails
    const char* message = nullptr; // the failure of its first painting
};

void PrintTo(const IconCase& row, std::ostream* os) { *os << row.file; }

// Every icon of a folder, each to equal the PNG of the same name.
std::vector<IconCase> folder(const std::string& name)
{
    std::vector<IconCase> rows;
    for (const auto& entry : std::filesystem::directory_iterator(dataPath("ico/" + name)))
        if (entry.path().extension() == ".ico")
            rows.push_back({name + "/" + entry.path().filename().string(),
                            name + "/" + entry.path().stem().string() + ".png"});
    std::sort(rows.begin(), rows.end(), [](const IconCase& a, const IconCase& b) { return a.file < b.file; });
    return rows;
}

class IconSuiteTest : public testing::TestWithParam<IconCase> {};

TEST_P(IconSuiteTest, ShowsItsReferenceOrFailsClearly)
{
    const IconCase& row = GetParam();
    const std::unique_ptr<Graphic> icon = readIcon(readFile(dataPath("ico/" + row.file)));
    if (row.message != nullptr) {
        EXPECT_EQ(failureOf([&] { painted(*icon); }), std::optional<std::string>(row.message));
        return;
    }
    const std::string mismatch = difference(painted(*icon), overWhite(readPng(dataPath("ico/" + row.reference))));
    EXPECT_TRUE(mismatch.empty()) << mismatch;
}

INSTANTIATE_TEST_SUITE_P(Bmp1, IconSuiteTest, testing::ValuesIn(folder("ico-bmp-1bpp")));
INSTANTIATE_TEST_SUITE_P(Bmp4, IconSuiteTest, testing::ValuesIn(folder("ico-bmp-4bpp")));
INSTANTIATE_TEST_SUITE_P(Bmp8, IconSuiteTest, testing::ValuesIn(folder("ico-bmp-8bpp")));
INSTANTIATE_TEST_SUITE_P(Bmp24, IconSuiteTest, testing::ValuesIn(folder("ico-bmp-24bpp")));
INSTANTIATE_TEST_SUITE_P(Bmp32, IconSuiteTest, testing::ValuesIn(folder("ico-bmp-32bpp")));
INSTANTIATE_TEST_SUITE_P(Png, IconSuiteTest, testing::ValuesIn(folder("ico-png")));
// Four 32-bit images of 48, 32, 24 and 16 pixels: the choice rule takes the
// 32 x 32 one (Mozilla's same-named reference shows the 16 x 16 one).
INSTANTIATE_TEST_SUITE_P(Mixed, IconSuiteTest,
                         testing::Values(IconCase{"ico-mixed/mixed-bmp-png.ico", "ico-mixed/mixed-bmp-png32.png"}));
// Bit counts and compressions that no icon image has.
INSTANTIATE_TEST_SUITE_P(Corrupted, IconSuiteTest, testing::Values(
    IconCase{"ico-bmp-corrupted/invalid-bpp.ico", "", kNotValid},
    IconCase{"ico-bmp-corrupted/invalid-compression-RLE4.ico", "", kNotValid},
    IconCase{"ico-bmp-corrupted/invalid-compression-RLE8.ico", "", kNotValid},
    IconCase{"ico-bmp-corrupted/invalid-compression.ico", "", kNotValid}));

// Asking for the size chooses the image: a restore sizes its raster first,
// and must get the image's own size, not the standard 32 x 32.
TEST(IconReaderTest, SizeIsTheChosenImagesBeforeTheFirstPainting)
{
    const std::unique_ptr<Graphic> icon = readIcon(readFile(dataPath("ico/ico-bmp-24bpp/ico-size-16x16-24bpp.ico")));
    EXPECT_EQ(icon->width(), 16);
    EXPECT_EQ(icon->height(), 16);
    const std::unique_ptr<Graphic> notSquare =
        readIcon(readFile(dataPath("ico/ico-bmp-8bpp/ico-not-square-transparent-8bpp.ico")));
    EXPECT_EQ(notSquare->height(), 14);
    EXPECT_EQ(notSquare->width(), 24);
}

// Type 0 shows our standard application icon at the standard size.
TEST(IconReaderTest, TypeZeroShowsTheStandardApplicationIcon)
{
    const std::unique_ptr<Graphic> icon = readIcon({0, 0, 0, 0, 0, 0});
    EXPECT_EQ(icon->width(), kStandardIconSize);
    EXPECT_EQ(icon->height(), kStandardIconSize);
    Raster raster(icon->width(), icon->height());
    icon->paint(raster);
    const std::string text = rasterText(raster);
    EXPECT_EQ(text.substr(0, 33), std::string(32, '.') + "\n"); // transparent around the window
    EXPECT_NE(text.find('K'), std::string::npos);                // its frame
}

// The 6-byte header of an icon file.
Bytes iconFile(std::uint16_t type, std::uint16_t count)
{
    Bytes file;
    file.u16(0).u16(type).u16(count);
    return file;
}

// A directory entry for a 32-bit image, appended.
Bytes withEntry(Bytes file, std::uint8_t side, std::uint8_t colorCount, std::uint32_t bytes, std::uint32_t offset)
{
    return file.u8(side).u8(side).u8(colorCount).u8(0).u16(1).u16(32).u32(bytes).u32(offset);
}

// A 1 x 1 icon image of 32 bits: a BITMAPINFOHEADER of height 2, the pixel
// given as 0xAARRGGBB, and a clear AND mask row.
Bytes onePixelImage(Pixel pixel) { return infoHeader(1, 2, 32).u32(pixel).u32(0); }

struct IconFailureCase {
    const char* name;
    std::vector<std::uint8_t> bytes;
    const char* readMessage;  // the failure of readIcon, or nullptr
    const char* paintMessage; // else the failure of the first painting
};

void PrintTo(const IconFailureCase& row, std::ostream* os) { *os << row.name; }

class IconFailureTest : public testing::TestWithParam<IconFailureCase> {};

// A fault in the header fails the read; a fault in the directory or image
// data fails the first use of the size or the pixels, and every one after.
TEST_P(IconFailureTest, FailsWhereItShould)
{
    const IconFailureCase& row = GetParam();
    std::unique_ptr<Graphic> icon;
    EXPECT_EQ(failureOf([&] { icon = readIcon(row.bytes); }),
              row.readMessage ? std::optional<std::string>(row.readMessage) : std::nullopt);
    if (row.readMessage != nullptr)
        return;
    EXPECT_EQ(failureOf([&] { icon->width(); }), std::optional<std::string>(row.paintMessage));
    Raster raster(1, 1);
    EXPECT_EQ(failureOf([&] { icon->paint(raster); }), std::optional<std::string>(row.paintMessage));
    EXPECT_EQ(rasterText(raster), ".\n");
}

const std::size_t kImageOffset = 6 + 16;
const Bytes kValidImage = onePixelImage(0xFFFF0000);

std::vector<std::uint8_t> join(const Bytes& head, const Bytes& tail) { return Bytes(head).append(tail.get()).get(); }

std::vector<std::uint8_t> cutTo(std::vector<std::uint8_t> bytes, std::size_t size)
{
    bytes.resize(size);
    return bytes;
}

INSTANTIATE_TEST_SUITE_P(Crafted, IconFailureTest, testing::Values(
    IconFailureCase{"zero bytes", {}, kReadError, nullptr},
    IconFailureCase{"shorter than its header", {0, 0, 1, 0, 1}, kReadError, nullptr},
    IconFailureCase{"a cursor", iconFile(2, 0).get(), kNotValid, nullptr},
    IconFailureCase{"no images", iconFile(1, 0).get(), nullptr, kNotValid},
    IconFailureCase{"directory cut short", withEntry(iconFile(1, 2), 1, 0, 48, 38).get(), nullptr, kReadError},
    IconFailureCase{"image past the end", withEntry(iconFile(1, 1), 1, 0, 48, 1000).get(), nullptr, kReadError},
    IconFailureCase{"image cut short in its pixels",
                    cutTo(join(withEntry(iconFile(1, 1), 1, 0, 48, kImageOffset), kValidImage), kImageOffset + 42),
                    nullptr, kReadError},
    IconFailureCase{"AND mask missing from a 24-bit image",
                    join(withEntry(iconFile(1, 1), 1, 0, 44, kImageOffset), infoHeader(1, 2, 24).u32(0x0000FF)),
                    nullptr, kReadError},
    IconFailureCase{"RLE image", join(withEntry(iconFile(1, 1), 1, 0, 48, kImageOffset), infoHeader(1, 2, 8, 1)),
                    nullptr, kNotValid},
    IconFailureCase{"PNG image that libpng rejects",
                    join(withEntry(iconFile(1, 1), 1, 0, 16, kImageOffset),
                         Bytes().u8(0x89).text("PNG\r\n").u8(0x1A).u8('\n').repeat(8, 0xEE)),
                    nullptr, kNotValid}));

// A 32-bit image's alpha blends it over the raster's white.
TEST(IconReaderTest, AlphaBlendsOverWhite)
{
    const std::unique_ptr<Graphic> icon =
        readIcon(join(withEntry(iconFile(1, 1), 1, 0, 48, kImageOffset), onePixelImage(0x80FF0000)));
    const Image image = painted(*icon);
    ASSERT_EQ(image.pixels.size(), 1u);
    EXPECT_EQ(image.pixels[0], 0xFFFF7F7Fu); // red at alpha 128 over white
}

// One directory and the image the choice rule takes from it.
struct ChoiceCase {
    const char* name;
    std::vector<IconDirEntry> entries; // width, height, colour count
    std::size_t chosen;
};

void PrintTo(const ChoiceCase& row, std::ostream* os) { *os << row.name; }

class IconChoiceTest : public testing::TestWithParam<ChoiceCase> {};

TEST_P(IconChoiceTest, ChoosesThisImage) { EXPECT_EQ(chooseIconImage(GetParam().entries), GetParam().chosen); }

IconDirEntry entry(std::int32_t width, std::int32_t height, std::uint8_t colorCount = 0)
{
    IconDirEntry result;
    result.width = width;
    result.height = height;
    result.colorCount = colorCount;
    return result;
}

INSTANTIATE_TEST_SUITE_P(Rule, IconChoiceTest, testing::Values(
    ChoiceCase{"a single image", {entry(48, 48)}, 0},
    ChoiceCase{"the standard size among smaller and larger", {entry(16, 16), entry(32, 32), entry(48, 48)}, 1},
    ChoiceCase{"the standard size listed between", {entry(48, 48), entry(32, 32), entry(16, 16)}, 1},
    ChoiceCase{"nearer the standard size from above", {entry(64, 64), entry(48, 48)}, 1},
    ChoiceCase{"farther from the standard size", {entry(48, 48), entry(64, 64)}, 0},
    ChoiceCase{"as far below as the best is above", {entry(48, 48), entry(16, 16)}, 1},
    ChoiceCase{"as far above as the best is below", {entry(16, 16), entry(48, 48)}, 0},
    ChoiceCase{"256 pixels (stored as 0) against 48", {entry(256, 256), entry(48, 48)}, 1},
    ChoiceCase{"more colours at the same size", {entry(32, 32, 16), entry(32, 32, 0)}, 1},
    ChoiceCase{"fewer colours at the same size", {entry(32, 32, 0), entry(32, 32, 16)}, 0},
    ChoiceCase{"fewer colours at a better size", {entry(16, 16, 0), entry(32, 32, 16)}, 0},
    ChoiceCase{"a tie goes to the later image", {entry(32, 32, 16), entry(32, 32, 16)}, 1},
    ChoiceCase{"height worse though width better", {entry(24, 24), entry(32, 16)}, 0}));

} // namespace
} // namespace quorvel
