// Pictures whose pixels (or a decoder's buffers for them) would not fit in
// the memory the process may still take are refused with the memory message
// before the allocation, for every kind of picture, instead of the kernel's
// out-of-memory killer ending the program. Each case runs in a child process
// inside a memory cgroup of its own with a small limit, read and painted as
// the picture restore does; a small picture still loads there.
#include "../metafile/MetafileBuilder.h"
#include "DibTestData.h"
#include "JpegWriting.h"
#include "PictureTestFiles.h"
#include "core/raster/Graphic.h"
#include "core/metafile/Metafile.h"
#include "core/decoders/PictureReaders.h"
#include "store/Failure.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/MemoryCgroup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include <jpeglib.h>

namespace quorvel {
namespace {

using Reader = std::unique_ptr<Graphic> (*)(std::vector<std::uint8_t>);

// Below any of the refused pictures' pixels, well above the one that loads
// (the sanitizer build's child copies many of its parent's pages too).
constexpr std::uint64_t kCgroupLimit = std::uint64_t{256} << 20;

std::string readAndPaint(Reader read, const std::vector<std::uint8_t>& bytes)
{
    try {
        const std::unique_ptr<Graphic> picture = read(bytes);
        testdata::painted(*picture);
        return {};
    } catch (const Failure& failure) {
        return failure.what();
    } catch (const std::exception& other) {
        return std::string("unexpected exception: ") + other.what();
    }
}

// A 1-bit bitmap of width x height whose file holds a 32nd of its rows, the
// least the reader shows (the file size field gives them all).
std::vector<std::uint8_t> oneBitBitmap(std::int32_t width, std::int32_t height)
{
    using testdata::Bytes;
    Bytes header = testdata::infoHeader(width, height, 1, 0, 2);
    header.u32(0x00000000).u32(0x00FFFFFF);
    const std::uint64_t rowBytes = (std::uint64_t(width) + 31) / 32 * 4;
    const std::uint64_t allRows = rowBytes * std::uint64_t(height);
    return testdata::bitmapFile(header, std::vector<std::uint8_t>(allRows / 32 + 1, 0x55), 0,
                                std::uint32_t(14 + header.size() + allRows));
}

// An icon of one 1-bit image of width x height, black with its AND mask
// (icons hold every row of both).
std::vector<std::uint8_t> oneBitIcon(std::int32_t width, std::int32_t height)
{
    using testdata::Bytes;
    const std::size_t rowBytes = (std::size_t(width) + 31) / 32 * 4;
    Bytes dib = testdata::infoHeader(width, 2 * height, 1, 0, 2);
    dib.u32(0x00000000).u32(0x00FFFFFF).append(std::vector<std::uint8_t>(2 * rowBytes * std::size_t(height), 0));
    Bytes file;
    file.u16(0).u16(1).u16(1);                  // ICONDIR: one icon image
    file.u8(0).u8(0).u8(2).u8(0).u16(1).u16(1); // said to be 256 x 256, 2 colours
    file.u32(std::uint32_t(dib.size())).u32(22).append(dib.get());
    return file.get();
}

// A flat JPEG of width x height: grey and arithmetic coded (a few hundred
// bytes whatever the size), or in colour with every component at full
// resolution and progressive, so that libjpeg keeps all of its coefficients,
// 6 bytes a pixel, beside the 4 of the raster.
std::vector<std::uint8_t> flatJpeg(std::int32_t width, std::int32_t height, bool progressiveColour)
{
    const int components = progressiveColour ? 3 : 1;
    const std::vector<std::uint8_t> row(std::size_t(width) * std::size_t(components), 128);
    return testdata::writeJpeg(
        width, height, progressiveColour ? JCS_RGB : JCS_GRAYSCALE, components,
        [progressiveColour](jpeg_compress_struct& cinfo) {
            if (progressiveColour) {
                for (int c = 0; c < 3; ++c)
                    cinfo.comp_info[c].h_samp_factor = cinfo.comp_info[c].v_samp_factor = 1;
                jpeg_simple_progression(&cinfo);
            } else {
                cinfo.arith_code = TRUE;
            }
        },
        [&row](std::int32_t) { return row.data(); });
}

std::string noRoomFor(int width, int height)
{
    return "Not enough memory for a picture of " + std::to_string(width) + " x " + std::to_string(height) + " pixels";
}

struct RoomCase {
    const char* name;
    Reader read;
    std::vector<std::uint8_t> (*file)();
    std::string message; // empty: the picture loads
};

void PrintTo(const RoomCase& row, std::ostream* os) { *os << row.name; }

class PictureMemoryTest : public testing::TestWithParam<RoomCase> {};

TEST_P(PictureMemoryTest, IsRefusedAtOnceWhenItCannotFit)
{
    testing_support::MemoryCgroup cgroup(kCgroupLimit);
    if (!cgroup.made())
        GTEST_SKIP() << "no memory cgroup of our own can be made here";
    const std::vector<std::uint8_t> bytes = GetParam().file();
    const auto start = std::chrono::steady_clock::now();
    const std::string outcome = testing_support::runInChild([&]() -> std::string {
        if (!cgroup.enter())
            return "could not enter the cgroup";
        return readAndPaint(GetParam().read, bytes);
    });
    EXPECT_EQ(outcome, GetParam().message);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
}

INSTANTIATE_TEST_SUITE_P(
    EveryKind, PictureMemoryTest,
    testing::Values(
        RoomCase{"placeable_wmf_of_32767_square_in_46_bytes", readMetafile,
                 [] { return test::WmfBuilder(32767, 32767, 96).finish(); }, noRoomFor(32767, 32767)},
        RoomCase{"emf_of_20000_square", readMetafile, [] { return test::EmfBuilder(2000000, 2000000).finish(); },
                 noRoomFor(20000, 20000)},
        RoomCase{"bitmap_of_10000_square", readBitmap, [] { return oneBitBitmap(10000, 10000); },
                 noRoomFor(10000, 10000)},
        RoomCase{"arithmetic_jpeg_declaring_20000_square", readJpeg,
                 [] { return testdata::declaringSize(flatJpeg(64, 64, false), 20000, 20000); }, noRoomFor(20000, 20000)},
        // Its 144 MB raster fits; its 216 MB of coefficients beside it do not.
        RoomCase{"progressive_jpeg_whose_coefficients_do_not_fit", readJpeg, [] { return flatJpeg(6000, 6000, true); },
                 noRoomFor(6000, 6000)},
        RoomCase{"icon_of_10000_square", readIcon, [] { return oneBitIcon(10000, 10000); }, noRoomFor(10000, 10000)},
        RoomCase{"bitmap_of_2000_square_loads", readBitmap, [] { return oneBitBitmap(2000, 2000); }, ""}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace quorvel
