#include "../picture/PictureTestFiles.h"
#include "FakeView.h"
#include "core/editor/Editor.h"
#include "core/editor/registry/RegistryPictureFiles.h"
#include "core/decoders/PictureReaders.h"
#include "store/Failure.h"
#include "store/tree/PolygonTree.h"
#include "tests/support/FailureOf.h"
#include "tests/core/RasterText.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <cstdio>
#include <jerror.h>
#include <jpeglib.h>

namespace quorvel {
namespace {

using testing_support::failureOf;

// A picture that fills itself with one colour, or fails when painted.
class FakePicture final : public Graphic {
public:
    FakePicture(std::int32_t width, std::int32_t height, Pixel colour, bool failsToPaint = false)
        : width_(width), height_(height), colour_(colour), failsToPaint_(failsToPaint)
    {
    }
    std::int32_t width() override { return width_; }
    std::int32_t height() override { return height_; }
    void paint(TrackedPixels& target) override
    {
        ++paintings;
        if (failsToPaint_)
            throw Failure("Icon image is not valid");
        std::fill_n(target.writeAll().firstRow(), std::size_t(target.width()) * std::size_t(target.height()), colour_);
    }
    int paintings = 0;

private:
    std::int32_t width_;
    std::int32_t height_;
    Pixel colour_;
    bool failsToPaint_;
};

// An editor after start-up.
struct BackgroundFixture {
    FakeView view;
    PolygonTree tree;
    Editor editor{view, tree, registryPictureFiles()};

    BackgroundFixture() { editor.FormCreate(); }

    // Loads through OD, answered with path (nothing: cancelled); the failure
    // message, or "" when the load completed.
    std::string load(std::optional<std::string> path)
    {
        view.fileAnswers = {std::move(path)};
        return failureOf([&] { editor.btnLoadBitmapClick(); });
    }

    bool newPolEnabled() { return view.enabled[ToolButton::btnNewPol]; }
};

TEST(BackgroundTest, StartUpSetsUpThePictureDialog)
{
    BackgroundFixture f;
    EXPECT_EQ(f.editor.OD.title, "Abrir Imagen");
    EXPECT_EQ(f.editor.OD.defaultExt, "bmp");
    EXPECT_EQ(f.editor.OD.filter.substr(0, 47), "All (*.jpg;*.jpeg;*.bmp;*.ico;*.emf;*.wmf)|*.jp");
    EXPECT_TRUE(f.editor.OD.mustExist);
    EXPECT_TRUE(f.editor.SourcePicture.empty());
    EXPECT_FALSE(f.newPolEnabled());
}

std::string jpegError(int code) { return "JPEG error #" + std::to_string(code); }

std::vector<std::uint8_t> testJpeg() { return fileBytes(testDataPath("jpeg/testorig.jpg")); }

// testorig.jpg without its quantisation tables: its header reads, its pixels fail.
std::vector<std::uint8_t> jpegWithBadPixels()
{
    std::vector<std::uint8_t> jpeg = testJpeg(), out(jpeg.begin(), jpeg.begin() + 2);
    std::size_t at = 2;
    while (jpeg[at + 1] != 0xDA) {
        const std::size_t length = std::size_t(jpeg[at + 2]) << 8 | jpeg[at + 3];
        if (jpeg[at + 1] != 0xDB)
            out.insert(out.end(), jpeg.begin() + std::ptrdiff_t(at), jpeg.begin() + std::ptrdiff_t(at + 2 + length));
        at += 2 + length;
    }
    out.insert(out.end(), jpeg.begin() + std::ptrdiff_t(at), jpeg.end());
    return out;
}

enum class Outcome {
    completes,         // new picture, fresh raster of it, btnNewPol enabled
    changesNothing,    // cancelled, or failed while reading the file
    failsWhilePainting // new picture in SourcePicture; Image1 and btnNewPol as they were
};

struct LoadRow {
    const char* name;
    const char* fileName;                             // nullptr: the dialog is cancelled
    std::function<std::vector<std::uint8_t>()> bytes; // nullptr: no file is written
    Outcome outcome;
    std::string message; // "" when nothing fails; a trailing "#" takes the path
};

void PrintTo(const LoadRow& row, std::ostream* os) { *os << row.name; }

class BackgroundLoadTest : public testing::TestWithParam<LoadRow> {};

// Each row starts from a picture already shown, with a mark drawn on it, and
// btnNewPol still disabled (the picture was put in place without a load).
TEST_P(BackgroundLoadTest, FollowsTheStateTable)
{
    const LoadRow& row = GetParam();
    BackgroundFixture f;
    f.editor.SourcePicture.assign(std::make_unique<FakePicture>(20, 10, 0xFF336699));
    f.editor.pictureRestore();
    drawPointMarker(f.editor.Image1.Canvas(), {5, 5});
    const Graphic* oldPicture = f.editor.SourcePicture.graphic();
    const Raster* oldRaster = f.editor.Image1.raster();
    const std::vector<Pixel> oldPixels = pixelsOf(*oldRaster);

    std::unique_ptr<TempFile> file;
    std::optional<std::string> answer;
    if (row.fileName != nullptr)
        answer = testing::TempDir() + "no such file " + row.fileName;
    if (row.bytes) {
        file = std::make_unique<TempFile>(row.fileName, row.bytes());
        answer = file->path();
    }
    std::string message = row.message;
    if (!message.empty() && message.back() == '#')
        message = message.substr(0, message.size() - 1) + *answer;

    EXPECT_EQ(f.load(answer), message);
    ASSERT_EQ(f.view.dialogsShown, std::vector<FileDialog>{FileDialog::OD});
    EXPECT_EQ(f.view.dialogSettings[0].filter, f.editor.OD.filter);

    switch (row.outcome) {
    case Outcome::completes:
        EXPECT_NE(f.editor.SourcePicture.graphic(), oldPicture);
        EXPECT_EQ(f.editor.Image1.raster()->width(), f.editor.SourcePicture.width());
        EXPECT_EQ(f.editor.Image1.raster()->height(), f.editor.SourcePicture.height());
        EXPECT_EQ(f.editor.Image1.width(), f.editor.SourcePicture.width());
        EXPECT_TRUE(f.newPolEnabled());
        break;
    case Outcome::changesNothing:
        EXPECT_EQ(f.editor.SourcePicture.graphic(), oldPicture);
        EXPECT_EQ(f.editor.Image1.raster(), oldRaster);
        EXPECT_TRUE(pixelsOf(*f.editor.Image1.raster()) == oldPixels);
        EXPECT_FALSE(f.newPolEnabled());
        break;
    case Outcome::failsWhilePainting:
        EXPECT_NE(f.editor.SourcePicture.graphic(), oldPicture);
        EXPECT_EQ(f.editor.SourcePicture.width(), 227);
        EXPECT_EQ(f.editor.Image1.raster(), oldRaster);
        EXPECT_TRUE(pixelsOf(*f.editor.Image1.raster()) == oldPixels);
        EXPECT_FALSE(f.newPolEnabled());
        break;
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, BackgroundLoadTest,
                         testing::Values(LoadRow{"completes", "photo.JPG", testJpeg, Outcome::completes, ""},
                                         LoadRow{"cancelled", nullptr, nullptr, Outcome::changesNothing, ""},
                                         LoadRow{"unknown_extension", "plan.png", testJpeg, Outcome::changesNothing,
                                                 "Unknown picture file extension (.png)"},
                                         LoadRow{"cannot_open", "photo.jpg", nullptr, Outcome::changesNothing,
                                                 "Cannot open file #"},
                                         LoadRow{"bad_jpeg_header", "photo.jpg",
                                                 [] {
                                                     return std::vector<std::uint8_t>{'B', 'M', 0, 0};
                                                 },
                                                 Outcome::changesNothing, jpegError(JERR_NO_SOI)},
                                         LoadRow{"jpeg_named_bmp", "photo.bmp", testJpeg, Outcome::changesNothing,
                                                 "Bitmap image is not valid"},
                                         LoadRow{"bad_jpeg_pixels", "photo.jpg", jpegWithBadPixels,
                                                 Outcome::failsWhilePainting, jpegError(JERR_NO_QUANT_TABLE)}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BackgroundTest, LoadShowsTheDecodedPictureWithANewCanvas)
{
    BackgroundFixture f;
    f.editor.Image1.Canvas().Pen.Mode = TPenMode::pmNot;
    f.editor.Image1.Canvas().MoveTo(7, 7);
    const TempFile file("photo.jpg", testJpeg());
    ASSERT_EQ(f.load(file.path()), "");

    const std::unique_ptr<Graphic> expected = readJpeg(testJpeg());
    Raster decoded(expected->width(), expected->height());
    expected->paint(decoded);
    EXPECT_TRUE(pixelsOf(*f.editor.Image1.raster()) == pixelsOf(decoded));
    TCanvas& canvas = f.editor.Image1.Canvas();
    EXPECT_EQ(canvas.Pen.Mode, TPenMode::pmCopy);
    EXPECT_EQ(canvas.PenPos(), (TPoint{0, 0}));
}

// testorig.jpg claiming to be 65500 x 65500, libjpeg's largest: 16 GiB of
// pixels, more than a raster may hold.
std::vector<std::uint8_t> jpegTooLarge()
{
    std::vector<std::uint8_t> jpeg = testJpeg();
    std::size_t at = 2;
    while (jpeg[at + 1] != 0xC0)
        at += 2 + (std::size_t(jpeg[at + 2]) << 8 | jpeg[at + 3]);
    // SOF0: marker, length, precision, then height and width, big-endian.
    for (std::size_t i = at + 5; i < at + 9; i += 2) {
        jpeg[i] = 65500 >> 8;
        jpeg[i + 1] = 65500 & 0xFF;
    }
    return jpeg;
}

// Too large a picture fails with a clear message when the restore needs its
// pixels, not by the process running out of memory.
TEST(BackgroundTest, PictureTooLargeForMemoryFailsWhilePainting)
{
    BackgroundFixture f;
    const TempFile file("huge.jpg", jpegTooLarge());
    EXPECT_EQ(f.load(file.path()), "Not enough memory for a picture of 65500 x 65500 pixels");
    EXPECT_EQ(f.editor.SourcePicture.width(), 65500);
    EXPECT_EQ(f.editor.Image1.raster(), nullptr);
    EXPECT_FALSE(f.newPolEnabled());
}

// A decoded JPEG is painted straight over the raster shown: every mark goes,
// and the canvas is a new one's, as with a new raster.
TEST(BackgroundTest, RestoreOfADecodedJpegWipesMarksAndRenewsTheCanvas)
{
    BackgroundFixture f;
    const TempFile file("photo.jpg", testJpeg());
    ASSERT_EQ(f.load(file.path()), "");
    const std::vector<Pixel> clean = pixelsOf(*f.editor.Image1.raster());
    TCanvas& canvas = f.editor.Image1.Canvas();
    drawPointMarker(canvas, {50, 50});
    canvas.Pen.Mode = TPenMode::pmNot;
    canvas.LineTo(100, 20);
    ASSERT_FALSE(pixelsOf(*f.editor.Image1.raster()) == clean);

    f.editor.SpeedButton2Click();
    EXPECT_TRUE(pixelsOf(*f.editor.Image1.raster()) == clean);
    TCanvas& renewed = f.editor.Image1.Canvas();
    EXPECT_EQ(renewed.Pen.Mode, TPenMode::pmCopy);
    EXPECT_EQ(renewed.Brush.Color, clWhite);
    EXPECT_EQ(renewed.Brush.Style, TBrushStyle::bsSolid);
    EXPECT_EQ(renewed.PenPos(), (TPoint{0, 0}));
}

TEST(BackgroundTest, SmallerPictureShrinksImage1)
{
    BackgroundFixture f;
    const TempFile large("large.jpg", testJpeg());
    const TempFile small("small.jpg", fileBytes(testDataPath("jpeg/reftest/mozilla/jpg-size-8x8.jpg")));
    ASSERT_EQ(f.load(large.path()), "");
    EXPECT_EQ(f.editor.Image1.width(), 227);
    ASSERT_EQ(f.load(small.path()), "");
    EXPECT_EQ(f.editor.Image1.width(), 8);
    EXPECT_EQ(f.editor.Image1.height(), 8);
}

// A zero-byte .bmp is an empty bitmap (the bitmap reader's to say); loading
// one completes with an empty raster in Image1 and btnNewPol enabled.
TEST(BackgroundTest, EmptyPictureLoadsAsAnEmptyRaster)
{
    const std::unique_ptr<Graphic> empty = readBitmap({});
    ASSERT_EQ(empty->width(), 0);
    ASSERT_EQ(empty->height(), 0);

    BackgroundFixture f;
    const TempFile file("empty.bmp", {});
    EXPECT_EQ(f.load(file.path()), "");
    ASSERT_NE(f.editor.Image1.raster(), nullptr);
    EXPECT_TRUE(f.editor.Image1.raster()->isEmpty());
    EXPECT_EQ(f.editor.Image1.width(), 17);
    EXPECT_TRUE(f.newPolEnabled());
}

TEST(BackgroundTest, RestoreBeforeAnyPictureGivesAnEmptyRaster)
{
    BackgroundFixture f;
    f.editor.SpeedButton2Click();
    ASSERT_NE(f.editor.Image1.raster(), nullptr);
    EXPECT_TRUE(f.editor.Image1.raster()->isEmpty());
    EXPECT_EQ(f.editor.Image1.width(), 17); // an empty raster leaves the control's size
    EXPECT_EQ(f.editor.Image1.height(), 16);
}

// A picture is painted once onto a white raster of its size; later restores
// write back what marks changed and paint nothing, until another picture is
// held.
TEST(BackgroundTest, RestorePaintsOnceOntoAWhiteRasterOfThePicturesSize)
{
    BackgroundFixture f;
    auto picture = std::make_unique<FakePicture>(6, 4, 0xFF00FF00);
    FakePicture* fake = picture.get();
    f.editor.SourcePicture.assign(std::move(picture));
    f.editor.SpeedButton2Click();
    EXPECT_EQ(fake->paintings, 1);
    EXPECT_EQ(pixelsOf(*f.editor.Image1.raster()), std::vector<Pixel>(24, 0xFF00FF00));
    f.editor.SpeedButton2Click();
    EXPECT_EQ(fake->paintings, 1);
    EXPECT_EQ(pixelsOf(*f.editor.Image1.raster()), std::vector<Pixel>(24, 0xFF00FF00));

    auto next = std::make_unique<FakePicture>(6, 4, 0xFF0000FF);
    FakePicture* nextFake = next.get();
    f.editor.SourcePicture.assign(std::move(next));
    f.editor.SpeedButton2Click();
    EXPECT_EQ(nextFake->paintings, 1);
    EXPECT_EQ(pixelsOf(*f.editor.Image1.raster()), std::vector<Pixel>(24, 0xFF0000FF));
}

TEST(BackgroundTest, RestoreThatFailsToPaintLeavesImage1)
{
    BackgroundFixture f;
    f.editor.SourcePicture.assign(std::make_unique<FakePicture>(6, 4, 0xFF00FF00));
    f.editor.SpeedButton2Click();
    const Raster* shown = f.editor.Image1.raster();
    f.editor.SourcePicture.assign(std::make_unique<FakePicture>(9, 9, 0, true));
    EXPECT_EQ(failureOf([&] { f.editor.SpeedButton2Click(); }), "Icon image is not valid");
    EXPECT_EQ(f.editor.Image1.raster(), shown);
    EXPECT_EQ(f.editor.Image1.width(), 6);
}

// The clear button wipes a capture's marks but not the capture: the next
// press draws its line from (0, 0), the new canvas's pen position.
TEST(BackgroundTest, RestoreDuringACaptureWipesItsMarksOnly)
{
    BackgroundFixture f;
    f.editor.SourcePicture.assign(std::make_unique<FakePicture>(12, 8, kWhitePixel));
    f.editor.SpeedButton2Click();
    f.editor.btnNewPolClick();
    f.editor.Image1MouseDown(5, 5);
    ASSERT_NE(f.editor.Image1.raster()->pixel(4, 4), kWhitePixel);

    f.editor.SpeedButton2Click();
    EXPECT_EQ(pixelsOf(*f.editor.Image1.raster()), std::vector<Pixel>(96, kWhitePixel));
    EXPECT_EQ(f.editor.state().EditState, EditPhase::Capturing);
    EXPECT_EQ(f.editor.state().PointCount, 1);

    f.editor.Image1MouseDown(8, 0);
    EXPECT_EQ(f.editor.Image1.raster()->pixel(0, 0), 0xFF000000u); // inverted white
    EXPECT_EQ(f.editor.state().PointCount, 2);
}

} // namespace
} // namespace quorvel
