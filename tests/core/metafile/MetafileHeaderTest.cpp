#include "MetafileBuilder.h"
#include "core/raster/ByteView.h"
#include "core/metafile/records/MetafileHeader.h"
#include "core/metafile/Metafile.h"
#include "store/Failure.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace quorvel {
namespace {

using test::EmfBuilder;
using test::WmfBuilder;

// An enhanced metafile with this frame on a reference device of this many
// pixels and millimetres.
std::vector<std::uint8_t> enhanced(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom,
                                   std::int32_t pixelsX, std::int32_t pixelsY, std::int32_t mmX, std::int32_t mmY)
{
    EmfBuilder builder;
    // A reference into the builder's own buffer: the edits must come before finish(), which
    // returns a copy of it.
    test::Bytes& b = builder.bytes();
    // The frame starts at 24, after the record's type and size (8 bytes) and the bounds (16
    // bytes). The bounds keep the builder's 0, 0, 9, 9, so a size taken from them would fail most
    // of the rows.
    b.put32(24, std::uint32_t(left));
    b.put32(28, std::uint32_t(top));
    b.put32(32, std::uint32_t(right));
    b.put32(36, std::uint32_t(bottom));
    // Device pixels at 72 and millimetres at 80 fill the last 16 bytes of the 88-byte header.
    b.put32(72, std::uint32_t(pixelsX));
    b.put32(76, std::uint32_t(pixelsY));
    b.put32(80, std::uint32_t(mmX));
    b.put32(84, std::uint32_t(mmY));
    return builder.finish();
}

struct SizeRow {
    const char* name;
    // Called inside the test body, so a file is built when its row runs and not while the tests
    // are being registered.
    std::function<std::vector<std::uint8_t>()> file;
    MetafileKind kind;
    std::int32_t width;
    std::int32_t height;
};

// GoogleTest finds this by argument-dependent lookup and shows the row's name for its parameter.
void PrintTo(const SizeRow& row, std::ostream* os) { *os << row.name; }

class MetafileSizeTest : public testing::TestWithParam<SizeRow> {};

TEST_P(MetafileSizeTest, SizeFollowsTheHeader)
{
    const SizeRow& row = GetParam();
    const std::vector<std::uint8_t> bytes = row.file();
    const MetafileHeader header = readMetafileHeader(ByteView(bytes));
    EXPECT_EQ(header.kind, row.kind);
    EXPECT_EQ(header.width, row.width);
    EXPECT_EQ(header.height, row.height);
    // The picture must report the header's size unchanged, negative widths included.
    const auto picture = readMetafile(bytes);
    EXPECT_EQ(picture->width(), row.width);
    EXPECT_EQ(picture->height(), row.height);
}

// The two halves rows differ in what they prove: 150 x 100 / 10000 = 1.5 gives 2 under either
// common rule, but 2.5 gives 3 only when halves do not go to even. With the frame turned round,
// -1.5 must give -2. At 72 units per inch, 72 units are 2540 hundredths of a millimetre, hence 96
// pixels.
INSTANTIATE_TEST_SUITE_P(
    Rows, MetafileSizeTest,
    testing::Values(
        // frame (.01 mm) x device pixels / (device mm x 100), to the nearest
        SizeRow{"enhanced one pixel per millimetre", [] { return enhanced(0, 0, 900, 500, 100, 100, 100, 100); },
                MetafileKind::Enhanced, 9, 5},
        // 2899 x 10205 / 21600 = 1369.6; 2899 x 13181 / 27900 = 1369.6
        SizeRow{"enhanced with the pillow drawing's device",
                [] { return enhanced(0, 0, 2899, 2899, 10205, 13181, 216, 279); }, MetafileKind::Enhanced, 1370,
                1370},
        SizeRow{"enhanced frame not at the origin", [] { return enhanced(1000, 2000, 1900, 2500, 100, 100, 100, 100); },
                MetafileKind::Enhanced, 9, 5},
        SizeRow{"enhanced halves round away from zero",
                [] { return enhanced(0, 0, 150, 250, 100, 100, 100, 100); }, MetafileKind::Enhanced, 2, 3},
        SizeRow{"enhanced frame turned round gives negative sizes",
                [] { return enhanced(150, 0, 0, 250, 100, 100, 100, 100); }, MetafileKind::Enhanced, -2, 3},
        // 1369 x 2540 / 1200 = 2897.6 -> 2898; 2898 x 96 / 2540 = 109.5 -> 110
        SizeRow{"placeable at 1200 units per inch", [] { return WmfBuilder(1369, 1369, 1200).finish(); },
                MetafileKind::Placeable, 110, 110},
        SizeRow{"placeable at 72 units per inch", [] { return WmfBuilder(72, 36, 72).finish(); },
                MetafileKind::Placeable, 96, 48},
        // 0 units per inch are taken as 96: 100 x 2540 / 96 = 2645.8 -> 2646 -> 100.006 -> 100
        SizeRow{"placeable with 0 units per inch", [] { return WmfBuilder(100, 50, 0).finish(); },
                MetafileKind::Placeable, 100, 50}));

struct FailureRow {
    const char* name;
    std::function<std::vector<std::uint8_t>()> file;
    const char* message;
};

void PrintTo(const FailureRow& row, std::ostream* os) { *os << row.name; }

class MetafileFailureTest : public testing::TestWithParam<FailureRow> {};

TEST_P(MetafileFailureTest, FailsWithTheMessage)
{
    const FailureRow& row = GetParam();
    try {
        readMetafile(row.file());
        // Records the failure and returns; it throws nothing the handler below could catch. An
        // exception of another type leaves the body and fails the test too.
        FAIL() << "no failure";
    } catch (const Failure& failure) {
        EXPECT_STREQ(failure.what(), row.message);
    }
}

// Works on its own copy; the offset must lie inside the file, as nothing checks it.
std::vector<std::uint8_t> withByte(std::vector<std::uint8_t> bytes, std::size_t at, std::uint8_t value)
{
    bytes[at] = value;
    return bytes;
}

// The size must not exceed the file's, or resize would append zeros instead of cutting.
std::vector<std::uint8_t> truncated(std::vector<std::uint8_t> bytes, std::size_t size)
{
    bytes.resize(size);
    return bytes;
}

// In the enhanced file, byte 4 is the low byte of the header record's size, 88 made 80. In the
// placeable one, byte 20 starts the checksum and byte 24 the header size in words, after the
// 22-byte placeable header and a 2-byte type. The last row gives 32767 x 96 = 3145632 pixels.
INSTANTIATE_TEST_SUITE_P(
    Rows, MetafileFailureTest,
    testing::Values(
        FailureRow{"empty file", [] { return std::vector<std::uint8_t>(); }, "Metafile is not valid"},
        FailureRow{"enhanced cut short of its header's size",
                   [] { return truncated(EmfBuilder().record(27, {1, 1}).finish(), 104); }, "Stream read error"},
        // 100 bytes are not enough to be taken as enhanced, so it must be placeable.
        FailureRow{"enhanced of only 100 bytes", [] { return truncated(EmfBuilder().finish(), 100); },
                   "Metafile is not valid"},
        FailureRow{"enhanced header record smaller than a header",
                   [] { return withByte(EmfBuilder().finish(), 4, 80); }, "Metafile is not valid"},
        FailureRow{"enhanced device of 0 millimetres", [] { return enhanced(0, 0, 900, 900, 100, 100, 0, 100); },
                   "Metafile is not valid"},
        FailureRow{"Windows metafile without the placeable header",
                   [] {
                       // Held in a variable because both iterators must come from the same vector;
                       // two finish() calls would return two.
                       auto bytes = WmfBuilder().finish();
                       return std::vector<std::uint8_t>(bytes.begin() + 22, bytes.end());
                   },
                   "Metafile is not valid"},
        FailureRow{"placeable with a wrong checksum", [] { return withByte(WmfBuilder().finish(), 20, 0x55); },
                   "Metafile is not valid"},
        FailureRow{"placeable cut inside its headers", [] { return truncated(WmfBuilder().finish(), 30); },
                   "Metafile is not valid"},
        FailureRow{"placeable with a header size not 9 words", [] { return withByte(WmfBuilder().finish(), 24, 8); },
                   "Metafile is not valid"},
        // 2,000,000,000 hundredths of a millimetre at 100 pixels per millimetre.
        FailureRow{"enhanced frame far too large to paint",
                   [] { return enhanced(0, 0, 2000000000, 2000000000, 10000, 10000, 100, 100); },
                   "Not enough memory for a picture of 2000000000 x 2000000000 pixels"},
        FailureRow{"placeable box too large to paint",
                   [] { return WmfBuilder(32767, 32767, 1).finish(); },
                   "Not enough memory for a picture of 3145632 x 3145632 pixels"}));

} // namespace
} // namespace quorvel
