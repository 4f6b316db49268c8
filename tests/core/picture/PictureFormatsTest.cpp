#include "core/pictures/PictureFormats.h"
#include "PictureTestFiles.h"
#include "core/decoders/PictureReaders.h"
#include "store/Failure.h"
#include "tests/support/FailureOf.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <optional>
#include <ostream>
#include <string>

namespace quorvel {
namespace {

using testing_support::failureOf;

TEST(PictureFormatsTest, FilterListsAllThenEveryFormatFromTheLast)
{
    EXPECT_EQ(pictureFilter(),
              "All (*.jpg;*.jpeg;*.bmp;*.ico;*.emf;*.wmf)|*.jpg;*.jpeg;*.bmp;*.ico;*.emf;*.wmf"
              "|JPEG Image File (*.jpg)|*.jpg|JPEG Image File (*.jpeg)|*.jpeg|Bitmaps (*.bmp)|*.bmp"
              "|Icons (*.ico)|*.ico|Enhanced Metafiles (*.emf)|*.emf|Metafiles (*.wmf)|*.wmf");
}

TEST(PictureFormatsTest, FilterOfOneFormatHasNoAllEntryAndSkipsEmptyExtensions)
{
    // Two formats go in but only one has an extension, so the combined entry depends on how many
    // remain after skipping, not on the size of the table.
    const std::array formats{
        PictureFormat{"", "Nameless", PictureKind::bitmap},
        PictureFormat{"bmp", "Bitmaps", PictureKind::bitmap},
    };
    EXPECT_EQ(pictureFilter(formats), "Bitmaps (*.bmp)|*.bmp");
    // An empty table gives an empty string, not an "All" entry without patterns.
    EXPECT_EQ(pictureFilter(std::span<const PictureFormat>{}), "");
}

TEST(PictureFormatsTest, DefaultExtensionIsTheLastBitmapFormats)
{
    EXPECT_EQ(defaultPictureExtension(), "bmp");
    // The expected "dib" is neither the first bitmap format nor the last format of the table, so
    // taking either of those would fail here.
    const std::array formats{
        PictureFormat{"bmp", "Bitmaps", PictureKind::bitmap},
        PictureFormat{"dib", "Device-independent bitmaps", PictureKind::bitmap},
        PictureFormat{"jpg", "JPEG Image File", PictureKind::jpeg},
    };
    EXPECT_EQ(defaultPictureExtension(formats), "dib");
}

// A file name and the kind it gives, or the extension its failure names.
struct KindRow {
    const char* name;
    const char* fileName;
    std::optional<PictureKind> kind;
    // Must not be null in a row without a kind, because the test builds a std::string from it; ""
    // stands for a name with no extension.
    const char* unknownExtension; // when kind is empty
};

void PrintTo(const KindRow& row, std::ostream* os) { *os << row.name; }

class PictureKindTest : public testing::TestWithParam<KindRow> {};

TEST_P(PictureKindTest, ComesFromTheExtensionInAnyCase)
{
    const KindRow& row = GetParam();
    if (row.kind) {
        EXPECT_EQ(pictureKindOf(row.fileName), *row.kind);
        return;
    }
    try {
        pictureKindOf(row.fileName);
        FAIL() << "no failure";
    } catch (const Failure& failure) {
        // The extension keeps its case, so "PLAN.Png" reports "(.Png)", and a name without one
        // reports "(.)".
        EXPECT_EQ(failure.what(), "Unknown picture file extension (." + std::string(row.unknownExtension) + ")");
    }
}

// The folder rows show that a slash, backslash or colon after the last dot leaves no extension:
// "x.jpg:plan" fails with "(.)". Row names become test names, so they must be unique and use only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Rows, PictureKindTest,
    testing::Values(KindRow{"windows_path_upper_case_jpg", "C:\\pictures\\PHOTO.JPG", PictureKind::jpeg, nullptr},
                    KindRow{"jpeg", "/home/ana/scan.jpeg", PictureKind::jpeg, nullptr},
                    KindRow{"bitmap", "plan.bmp", PictureKind::bitmap, nullptr},
                    KindRow{"icon_mixed_case", "app.Ico", PictureKind::icon, nullptr},
                    KindRow{"enhanced_metafile", "drawing.EMF", PictureKind::metafile, nullptr},
                    KindRow{"placeable_metafile", "drawing.wmf", PictureKind::metafile, nullptr},
                    KindRow{"last_dot_counts", "plan.v2.bmp", PictureKind::bitmap, nullptr},
                    KindRow{"dot_file", ".jpg", PictureKind::jpeg, nullptr},
                    KindRow{"png", "plan.png", std::nullopt, "png"},
                    KindRow{"extension_as_written", "PLAN.Png", std::nullopt, "Png"},
                    KindRow{"no_extension", "plan", std::nullopt, ""},
                    KindRow{"trailing_dot", "plan.", std::nullopt, ""},
                    KindRow{"dot_in_a_slash_folder", "/home/ana/v1.2/plan", std::nullopt, ""},
                    KindRow{"dot_in_a_backslash_folder", "C:\\v1.2\\plan", std::nullopt, ""},
                    KindRow{"dot_before_a_colon", "x.jpg:plan", std::nullopt, ""},
                    KindRow{"folder_name_ends_like_a_picture", "/home/ana/photos.jpg/plan", std::nullopt, ""},
                    KindRow{"non_ascii", "mapa.JPÉG", std::nullopt, "JPÉG"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PictureFileTest, KindIsFoundBeforeTheFileIsOpened)
{
    // Neither path can be opened, so the message tells which check ran first: .png stops at the
    // kind, .jpg gets as far as opening.
    EXPECT_EQ(failureOf([] { loadPictureFile("/no/such/folder/plan.png"); }), "Unknown picture file extension (.png)");
    EXPECT_EQ(failureOf([] { loadPictureFile("/no/such/folder/plan.jpg"); }),
              "Cannot open file /no/such/folder/plan.jpg");
}

// The file's bytes go to the reader of the kind its name gives, whatever they
// hold: a JPEG named .bmp is a bad bitmap.
TEST(PictureFileTest, ReaderFollowsTheNameNotTheContents)
{
    const TempFile jpegAsBitmap("photo.bmp", fileBytes(testDataPath("jpeg/testorig.jpg")));
    EXPECT_EQ(failureOf([&] { loadPictureFile(jpegAsBitmap.path()); }), "Bitmap image is not valid");
    // The same bytes load under a JPEG name, so the failure above comes from the name alone.
    const TempFile jpeg("photo.JPEG", fileBytes(testDataPath("jpeg/testorig.jpg")));
    const std::unique_ptr<Graphic> picture = loadPictureFile(jpeg.path());
    EXPECT_EQ(picture->width(), 227);
    EXPECT_EQ(picture->height(), 149);
}

} // namespace
} // namespace quorvel
