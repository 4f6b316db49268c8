// Files far too short for the size their header declares fail while they are
// read, with their reader's message for a file cut short, before anything
// makes a raster of that size; honest files at the edge of each bound still
// load. Each case runs in a child process with little address space, as the
// picture restore would: a regression then shows as a memory failure instead
// of passing on a machine that happens to have 4 GB to spare.
#include "DibTestData.h"
#include "JpegWriting.h"
#include "PictureTestFiles.h"
#include "core/raster/Graphic.h"
#include "core/decoders/PictureReaders.h"
#include "store/Failure.h"
#include "tests/support/ChildProcess.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <exception>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include <jerror.h>
#include <jpeglib.h>
#include <sys/resource.h>

namespace quorvel {
namespace {

using namespace testdata;

using Reader = std::unique_ptr<Graphic> (*)(std::vector<std::uint8_t>);

// Room for the reader's work and the rasters of the cases that load (16 MB at
// most), far below the 4 GiB of a 32,768 x 32,768 raster.
constexpr rlim_t kHeadroom = rlim_t{256} << 20;

// What the picture restore meets: the file read, then a raster of the
// picture's size made and painted. Empty when both succeed, else the message.
std::string readAndPaint(Reader read, const std::vector<std::uint8_t>& bytes)
{
    try {
        const std::unique_ptr<Graphic> picture = read(bytes);
        painted(*picture);
        return {};
    } catch (const Failure& failure) {
        return failure.what();
    } catch (const std::exception& other) {
        return std::string("unexpected exception: ") + other.what();
    }
}

// readAndPaint's outcome in a child process under the address-space limit,
// where one can be set; a child that crashes says so instead.
std::string outcomeInLimitedChild(Reader read, const std::vector<std::uint8_t>& bytes)
{
    return testing_support::runInChild([&] {
        testing_support::limitAddressSpaceToHeadroom(kHeadroom);
        return readAndPaint(read, bytes);
    });
}

// A colour table of black and white, for the bitmaps with indices.
Bytes withTwoColors(Bytes header) { return header.u32(0x00000000).u32(0x00FFFFFF); }

std::vector<std::uint8_t> cutTo(std::vector<std::uint8_t> bytes, std::size_t size)
{
    bytes.resize(size);
    return bytes;
}

// A 2048 x 2048 1-bit bitmap has 524,288 bytes of rows; its file cut to keep
// `kept` of them, with the file size field still giving the whole file.
std::vector<std::uint8_t> oneBitCutShort(std::size_t kept)
{
    const Bytes header = withTwoColors(infoHeader(2048, 2048, 1, 0, 2));
    return cutTo(bitmapFile(header, std::vector<std::uint8_t>(524288, 0x55)), 14 + header.size() + kept);
}

// An RLE8 bitmap of 512 x 2048 pixels: two black pixels on the bottom row,
// `endOfLines` rows passed over, then the end mark.
std::vector<std::uint8_t> rle8MostlySkipped(std::size_t endOfLines)
{
    Bytes bits;
    bits.u8(2).u8(0);
    for (std::size_t i = 0; i < endOfLines; ++i)
        bits.u8(0).u8(0);
    bits.u8(0).u8(1);
    return bitmapFile(withTwoColors(infoHeader(512, 2048, 8, 1, 2)), bits.get());
}

// A flat mid-grey JPEG, the most a picture can be compressed. Huffman coded:
// progressive, with one DC scan of one optimised code per block (a bit each)
// and one AC scan that passes over every block at once, so that it holds
// hardly more than a bit per 8 x 8 block. Or arithmetic coded, which needs
// far less than that.
std::vector<std::uint8_t> flatGreyJpeg(std::int32_t width, std::int32_t height, bool arithmetic)
{
    static const jpeg_scan_info kDcThenAc[] = {{1, {0}, 0, 0, 0, 0}, {1, {0}, 1, 63, 0, 0}};
    const std::vector<std::uint8_t> row(std::size_t(width), 128); // 128: every DC difference is 0
    return writeJpeg(
        width, height, JCS_GRAYSCALE, 1,
        [arithmetic](jpeg_compress_struct& cinfo) {
            if (arithmetic) {
                cinfo.arith_code = TRUE;
            } else {
                cinfo.optimize_coding = TRUE;
                cinfo.scan_info = kDcThenAc;
                cinfo.num_scans = 2;
            }
        },
        [&row](std::int32_t) { return row.data(); });
}

std::string jpegError(int code) { return "JPEG error #" + std::to_string(code); }

struct SizeCase {
    const char* name;
    Reader read;
    std::vector<std::uint8_t> bytes;
    std::string message; // empty: the file reads and paints
};

void PrintTo(const SizeCase& row, std::ostream* os) { *os << row.name; }

class DeclaredSizeTest : public testing::TestWithParam<SizeCase> {};

TEST_P(DeclaredSizeTest, FailsBeforeTheRasterOrLoads)
{
    EXPECT_EQ(outcomeInLimitedChild(GetParam().read, GetParam().bytes), GetParam().message);
}

const std::string kReadError = "Stream read error";
const std::vector<std::uint8_t> kFlatGrey = flatGreyJpeg(1024, 1024, false);

INSTANTIATE_TEST_SUITE_P(
    Bitmaps, DeclaredSizeTest,
    testing::Values(
        // 78 bytes whose file size field claims 4 GB, enough for the rows.
        SizeCase{"one_bit_32768_square_in_78_bytes", readBitmap,
                 bitmapFile(withTwoColors(infoHeader(32768, 32768, 1, 0, 2)), std::vector<std::uint8_t>(16, 0), 0,
                            0xFFFFFFFF),
                 kReadError},
        // The file size field gives exactly the header and the 3 GB of rows.
        SizeCase{"24_bit_32768_square_in_66_bytes", readBitmap,
                 bitmapFile(infoHeader(32768, 32768, 24), std::vector<std::uint8_t>(12, 0), 0, 54 + 0xC0000000u),
                 kReadError},
        SizeCase{"rle8_32768_square_in_66_bytes", readBitmap,
                 bitmapFile(withTwoColors(infoHeader(32768, 32768, 8, 1, 2)), {255, 1, 0, 1}), kReadError},
        SizeCase{"rle4_32768_square_in_66_bytes", readBitmap,
                 bitmapFile(withTwoColors(infoHeader(32768, 32768, 4, 2, 2)), {255, 0x10, 0, 1}), kReadError},
        // A file cut short shows its rows down to a 32nd of them.
        SizeCase{"one_bit_cut_to_a_32nd_of_its_rows", readBitmap, oneBitCutShort(524288 / 32), ""},
        SizeCase{"one_bit_cut_a_byte_below_a_32nd", readBitmap, oneBitCutShort(524288 / 32 - 1), kReadError},
        // 1,048,576 pixels: 4,096 bytes of RLE give 256 pixels a byte.
        SizeCase{"rle8_at_256_pixels_a_byte", readBitmap, rle8MostlySkipped(2046), ""},
        SizeCase{"rle8_two_bytes_short_of_256_pixels_a_byte", readBitmap, rle8MostlySkipped(2045), kReadError}),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(Jpegs, DeclaredSizeTest,
                         testing::Values(
                             // 32,768 x 32,768: the most pixels a raster may hold.
                             SizeCase{"photo_declaring_32768_square", readJpeg,
                                      declaringSize(fileBytes(testDataPath("jpeg/testorig.jpg")), 32768, 32768),
                                      jpegError(JERR_INPUT_EOF)},
                             // 2,218 bytes: 1.02 bits a block after the first scan header.
                             SizeCase{"flat_grey_at_a_bit_a_block", readJpeg, kFlatGrey, ""},
                             SizeCase{"flat_grey_declaring_a_tenth_more_rows", readJpeg,
                                      declaringSize(kFlatGrey, 1024, 1024 + 102), jpegError(JERR_INPUT_EOF)},
                             // Arithmetic coding has no such bound: 125 bytes, a 16th of a bit a block.
                             SizeCase{"flat_grey_arithmetic_coded", readJpeg, flatGreyJpeg(1024, 1024, true), ""}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace quorvel
