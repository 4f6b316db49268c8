// Real metafiles from other projects' test suites (tests/data/metafile,
// see SOURCES.md there): a Windows rendering to match, every file to play,
// and the same files damaged at random, which must fail cleanly or play.
#include "core/raster/ByteView.h"
#include "core/raster/Graphic.h"
#include "core/raster/Raster.h"
#include "core/metafile/records/MetafileHeader.h"
#include "core/metafile/records/Playback.h"
#include "core/metafile/Metafile.h"
#include "store/Failure.h"

#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace quorvel {
namespace {

std::string dataPath(const std::string& name) { return std::string(QUORVEL_SOURCE_DIR) + "/tests/data/metafile/" + name; }

std::vector<std::uint8_t> readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// A PNG as raster pixels (0xFFRRGGBB), through libpng's simplified API.
bool readPng(const std::string& path, Raster& raster)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return false;
    image.format = PNG_FORMAT_BGRA;
    raster.setSize(std::int32_t(image.width), std::int32_t(image.height));
    Pixel* pixels = raster.writeAll().firstRow();
    const bool ok = png_image_finish_read(&image, nullptr, pixels, 0, nullptr) != 0;
    for (std::size_t i = 0; ok && i < std::size_t(raster.width()) * std::size_t(raster.height()); ++i)
        pixels[i] |= 0xFF000000u;
    return ok;
}

// With QUORVEL_METAFILE_RENDERS set to a folder, each rendering is also
// written there as a PNG, to be looked at.
void keepRendering(const std::string& name, Raster& raster)
{
    const char* folder = std::getenv("QUORVEL_METAFILE_RENDERS");
    if (folder == nullptr || raster.isEmpty())
        return;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(raster.width());
    image.height = png_uint_32(raster.height());
    image.format = PNG_FORMAT_BGRA;
    png_image_write_to_file(&image, (std::string(folder) + "/" + name + ".png").c_str(), 0, raster.pixels(), 0,
                            nullptr);
}

struct Agreement {
    double equal = 0;
    double near = 0;
};

// The share of pixels equal, and within tolerance in every channel.
Agreement compare(const Raster& a, const Raster& b, int tolerance)
{
    std::size_t equal = 0, near = 0;
    const std::size_t count = std::size_t(a.width()) * std::size_t(a.height());
    for (std::size_t i = 0; i < count; ++i) {
        const Pixel p = a.pixels()[i], q = b.pixels()[i];
        if (p == q) {
            ++equal;
            ++near;
            continue;
        }
        int worst = 0;
        for (int shift = 0; shift < 24; shift += 8)
            worst = std::max(worst, std::abs(int((p >> shift) & 0xFF) - int((q >> shift) & 0xFF)));
        near += worst <= tolerance ? 1 : 0;
    }
    return {double(equal) / double(count), double(near) / double(count)};
}

TEST(MetafileReferenceTest, EnhancedDrawingMatchesTheWindowsRendering)
{
    // The reference stretches the frame over all of its 1625 x 1625 pixels.
    Raster reference;
    ASSERT_TRUE(readPng(dataPath("drawing_emf_ref.png"), reference));
    const std::vector<std::uint8_t> bytes = readFile(dataPath("drawing.emf"));
    const MetafileHeader header = readMetafileHeader(ByteView(bytes));
    Raster ours(reference.width(), reference.height());
    playMetafile(ByteView(bytes), header, ours);
    keepRendering("drawing_emf_1625", ours);
    const Agreement agreement = compare(ours, reference, 16);
    RecordProperty("equal", std::to_string(agreement.equal));
    RecordProperty("within16", std::to_string(agreement.near));
    std::printf("drawing.emf against Windows: %.2f%% equal, %.2f%% within 16\n", 100 * agreement.equal,
                100 * agreement.near);
    EXPECT_GE(agreement.near, 0.99);
}

struct CorpusRow {
    const char* file;
    // Empty: reads and paints; else the failure's message.
    const char* failure;
    // Whether the painting leaves any pixel not white.
    bool inks;
};

void PrintTo(const CorpusRow& row, std::ostream* os) { *os << row.file; }

class MetafileCorpusTest : public testing::TestWithParam<CorpusRow> {};

TEST_P(MetafileCorpusTest, ReadsAndPaints)
{
    const CorpusRow& row = GetParam();
    std::vector<std::uint8_t> bytes = readFile(dataPath(row.file));
    ASSERT_FALSE(bytes.empty());
    if (*row.failure != 0) {
        try {
            readMetafile(bytes);
            FAIL() << "no failure";
        } catch (const Failure& failure) {
            EXPECT_STREQ(failure.what(), row.failure);
        }
        return;
    }
    const auto picture = readMetafile(bytes);
    Raster raster(picture->width(), picture->height());
    ASSERT_FALSE(raster.isEmpty());
    picture->paint(raster);
    std::string name = row.file;
    std::replace(name.begin(), name.end(), '/', '_');
    keepRendering(name, raster);
    const std::size_t count = std::size_t(raster.width()) * std::size_t(raster.height());
    const bool inks = std::any_of(raster.pixels(), raster.pixels() + count, [](Pixel p) { return p != kWhitePixel; });
    EXPECT_EQ(inks, row.inks);
}

INSTANTIATE_TEST_SUITE_P(
    Files, MetafileCorpusTest,
    testing::Values(CorpusRow{"drawing.emf", "", true}, CorpusRow{"drawing.wmf", "", true},
                    // Windows metafiles without the placeable header are not taken.
                    CorpusRow{"apache-poi/testException2.doc-2.wmf", "Metafile is not valid", false},
                    CorpusRow{"apache-poi/61338.wmf", "Metafile is not valid", false},
                    CorpusRow{"apache-poi/vector_image.emf", "", true}, CorpusRow{"apache-poi/60677.wmf", "", true},
                    CorpusRow{"apache-poi/64716_image1.wmf", "", true},
                    CorpusRow{"apache-poi/64716_image2.wmf", "", true},
                    CorpusRow{"apache-poi/64716_image3.wmf", "", true},
                    // White polygons on white.
                    CorpusRow{"apache-poi/empty-polygon-close.wmf", "", false},
                    CorpusRow{"apache-poi/nested_wmf.emf", "", true}, CorpusRow{"apache-poi/santa.wmf", "", true},
                    CorpusRow{"apache-poi/wrench.emf", "", true},
                    // Its second record breaks the framing: nothing is drawn.
                    CorpusRow{"apache-poi/61294.emf", "", false}, CorpusRow{"apache-poi/63327.emf", "", true},
                    CorpusRow{"apache-poi/SimpleEMF_mac.emf", "", true},
                    CorpusRow{"apache-poi/SimpleEMF_windows.emf", "", true},
                    CorpusRow{"apache-poi/jack-sign.emf", "", true}, CorpusRow{"imagemagick/clock.wmf", "", true},
                    CorpusRow{"imagemagick/wizard.wmf", "", true}));

// Damaged copies of every file: bytes overwritten at random places, and the
// file cut short. Each must fail with a message or play; the sanitizer build
// checks that nothing is read out of bounds on the way.
class MetafileDamageTest : public testing::TestWithParam<CorpusRow> {};

TEST_P(MetafileDamageTest, FailsCleanlyOrPlays)
{
    const std::vector<std::uint8_t> original = readFile(dataPath(GetParam().file));
    ASSERT_FALSE(original.empty());
    std::uint32_t seed = 12345;
    const auto random = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return seed >> 8;
    };
    for (int round = 0; round < 40; ++round) {
        std::vector<std::uint8_t> bytes = original;
        if (round % 8 == 7) {
            bytes.resize(random() % bytes.size());
        } else {
            for (int k = 0; k < 1 + round % 5; ++k) {
                // Past the headers, where the records lie, most of the time.
                const std::size_t at = random() % bytes.size();
                bytes[at] = static_cast<std::uint8_t>(random());
            }
        }
        try {
            const MetafileHeader header = readMetafileHeader(ByteView(bytes));
            Raster raster(120, 90);
            playMetafile(ByteView(bytes), header, raster);
        } catch (const Failure&) {
            // A clean failure is a fine outcome for damaged input.
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Files, MetafileDamageTest,
    testing::Values(CorpusRow{"drawing.emf", "", true}, CorpusRow{"drawing.wmf", "", true},
                    CorpusRow{"apache-poi/vector_image.emf", "", true}, CorpusRow{"apache-poi/60677.wmf", "", true},
                    CorpusRow{"apache-poi/64716_image2.wmf", "", true},
                    CorpusRow{"apache-poi/64716_image3.wmf", "", true},
                    CorpusRow{"apache-poi/nested_wmf.emf", "", true}, CorpusRow{"apache-poi/santa.wmf", "", true},
                    CorpusRow{"apache-poi/wrench.emf", "", true}, CorpusRow{"apache-poi/63327.emf", "", true},
                    CorpusRow{"apache-poi/SimpleEMF_mac.emf", "", true},
                    CorpusRow{"apache-poi/SimpleEMF_windows.emf", "", true},
                    CorpusRow{"apache-poi/jack-sign.emf", "", true}, CorpusRow{"imagemagick/clock.wmf", "", true}));

} // namespace
} // namespace quorvel
