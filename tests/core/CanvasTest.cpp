#include "core/raster/Canvas.h"
#include "core/raster/Graphic.h"
#include "core/raster/ImageControl.h"
#include "core/raster/Raster.h"
#include "RasterText.h"
#include "store/Failure.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <vector>

namespace quorvel {
namespace {

TEST(RasterTest, NewRasterIsEmptyAndSizedRasterIsWhite)
{
    Raster raster;
    EXPECT_TRUE(raster.isEmpty());
    raster.setSize(3, 2);
    EXPECT_EQ(rasterText(raster), "...\n...\n");
    // One zero side empties the raster completely: the height asked for is 5, yet it reads back as
    // 0.
    raster.setSize(0, 5);
    EXPECT_TRUE(raster.isEmpty());
    EXPECT_EQ(raster.height(), 0);
}

// The drawing cases that set no pen rely on these values, such as the black copy line.
TEST(RasterTest, CanvasStartsWithItsDefaults)
{
    Raster raster(4, 4);
    const TCanvas& canvas = raster.canvas();
    EXPECT_EQ(canvas.Pen.Color, clBlack);
    EXPECT_EQ(canvas.Pen.Width, 1);
    EXPECT_EQ(canvas.Pen.Mode, TPenMode::pmCopy);
    EXPECT_EQ(canvas.Brush.Color, clWhite);
    EXPECT_EQ(canvas.Brush.Style, TBrushStyle::bsSolid);
    EXPECT_EQ(canvas.PenPos(), (TPoint{0, 0}));
}

// The sides multiply to 4 * 10^18 pixels, far beyond 32 bits. After the throw the raster must
// still be empty, not left with sides that have no pixels behind them.
TEST(RasterTest, TooLargeRasterFailsClearly)
{
    Raster raster;
    EXPECT_THROW(raster.setSize(2000000000, 2000000000), Failure);
    EXPECT_TRUE(raster.isEmpty());
}

// One drawing case: a 12 x 6 white raster, some operations, the pixels after.
struct DrawCase {
    const char* name;
    std::function<void(TCanvas&)> draw;
    // Six rows of twelve letters, each row ended by a line feed, as rasterText writes them.
    const char* pixels;
};

// Test names already say which row; print just that.
void PrintTo(const DrawCase& row, std::ostream* os) { *os << row.name; }

class DrawTest : public testing::TestWithParam<DrawCase> {};

// Each row gets a raster of its own, so a pen or brush changed by one case can't reach the next.
TEST_P(DrawTest, LeavesExactlyThesePixels)
{
    Raster raster(12, 6);
    GetParam().draw(raster.canvas());
    EXPECT_EQ(rasterText(raster), GetParam().pixels);
}

// Inverting flips the colour and keeps the pixel opaque: white becomes black, red becomes cyan,
// and a second pass brings the old colour back.
void invert(TCanvas& c) { c.Pen.Mode = TPenMode::pmNot; }

const DrawCase kDrawCases[] = {
    {"marker_at_origin_is_clipped", [](TCanvas& c) { drawPointMarker(c, {0, 0}); },
     "RR..........\n"
     "RR..........\n"
     "............\n"
     "............\n"
     "............\n"
     "............\n"},
    {"marker_covers_x_minus_2_to_x_plus_1", [](TCanvas& c) { drawPointMarker(c, {4, 3}); },
     "............\n"
     "..RRRR......\n"
     "..RRRR......\n"
     "..RRRR......\n"
     "..RRRR......\n"
     "............\n"},
    {"inverting_line_skips_its_end",
     [](TCanvas& c) {
         invert(c);
         // Covers x = 0 to 4. Leaving out the end lets joined lines share a corner without
         // inverting it twice.
         c.MoveTo(0, 0);
         c.LineTo(5, 0);
     },
     "KKKKK.......\n"
     "............\n"
     "............\n"
     "............\n"
     "............\n"
     "............\n"},
    {"inverting_line_twice_leaves_no_trace",
     [](TCanvas& c) {
         invert(c);
         // Both passes must visit the same pixels, since any pixel touched only once would stay
         // black.
         for (int i = 0; i < 2; ++i) {
             c.MoveTo(1, 1);
             c.LineTo(10, 4);
         }
     },
     "............\n"
     "............\n"
     "............\n"
     "............\n"
     "............\n"
     "............\n"},
    {"copy_line_draws_black_diagonal",
     [](TCanvas& c) {
         c.MoveTo(0, 0);
         c.LineTo(4, 4);
     },
     "K...........\n"
     ".K..........\n"
     "..K.........\n"
     "...K........\n"
     "............\n"
     "............\n"},
    {"fill_ignores_the_inverting_pen",
     [](TCanvas& c) {
         invert(c);
         c.Brush.Color = clRed;
         // The right and bottom sides are excluded, so this covers x = 1 and 2 on row 1 only. If
         // the fill inverted, the second call would undo the first.
         c.FillRect({1, 1, 3, 2});
         c.FillRect({1, 1, 3, 2});
     },
     "............\n"
     ".RR.........\n"
     "............\n"
     "............\n"
     "............\n"
     "............\n"},
    {"line_across_marker_turns_it_cyan",
     [](TCanvas& c) {
         // The marker has to come first: it covers x = 2 to 5, and the line over x = 0 to 7 then
         // turns those four red pixels cyan and the white ones black.
         drawPointMarker(c, {4, 3});
         invert(c);
         c.MoveTo(0, 2);
         c.LineTo(8, 2);
     },
     "............\n"
     "..RRRR......\n"
     "KKCCCCKK....\n"
     "..RRRR......\n"
     "..RRRR......\n"
     "............\n"},
    {"polygon_of_no_point", [](TCanvas& c) { c.Polygon({}); },
     "............\n"
     "............\n"
     "............\n"
     "............\n"
     "............\n"
     "............\n"},
    {"polygon_of_one_point",
     [](TCanvas& c) {
         const TPoint p[] = {{3, 3}};
         c.Polygon(p);
     },
     "............\n"
     "............\n"
     "............\n"
     "............\n"
     "............\n"
     "............\n"},
    {"polygon_of_two_points_keeps_its_ends",
     [](TCanvas& c) {
         invert(c);
         c.Brush.Style = TBrushStyle::bsClear;
         // The edge out covers x = 1 to 8 and the closing edge back covers 9 to 2. Pixels 2 to 8
         // are inverted twice and turn white again, leaving 1 and 9.
         const TPoint p[] = {{1, 2}, {9, 2}};
         c.Polygon(p);
     },
     "............\n"
     "............\n"
     ".K.......K..\n"
     "............\n"
     "............\n"
     "............\n"},
    {"polygon_of_three_points_outline_only",
     [](TCanvas& c) {
         invert(c);
         c.Brush.Style = TBrushStyle::bsClear;
         // The closing edge goes from (9, 4) to (1, 1) in eight steps. At step 7 it is at x = 2
         // and has risen 7 * 3 / 8 = 2.625, rounded to 3, which puts it on row 1.
         const TPoint p[] = {{1, 1}, {9, 1}, {9, 4}};
         c.Polygon(p);
     },
     // The closing edge meets the first at (2, 1), which two edges invert.
     "............\n"
     ".K.KKKKKKK..\n"
     "...KKK...K..\n"
     "......KK.K..\n"
     "........KK..\n"
     "............\n"},
};

// The row name becomes part of the test name, so it must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, DrawTest, testing::ValuesIn(kDrawCases),
                         [](const auto& info) { return std::string(info.param.name); });

// With no pixels to draw on, LineTo must still move the pen, because the next line starts from
// there.
TEST(CanvasTest, EmptyRasterDrawsNothing)
{
    Raster raster;
    TCanvas& c = raster.canvas();
    drawPointMarker(c, {0, 0});
    c.LineTo(5, 5);
    const TPoint p[] = {{0, 0}, {3, 3}, {0, 3}};
    c.Polygon(p);
    EXPECT_TRUE(raster.isEmpty());
    EXPECT_EQ(c.PenPos(), (TPoint{5, 5}));
}

TEST(CanvasTest, PolygonLeavesThePenWhereItWas)
{
    Raster raster(8, 8);
    raster.canvas().MoveTo(2, 3);
    const TPoint p[] = {{0, 0}, {7, 7}, {0, 7}};
    raster.canvas().Polygon(p);
    EXPECT_EQ(raster.canvas().PenPos(), (TPoint{2, 3}));
}

// The pixels of a line by its definition, step by step over its whole length:
// the reference against which the clipped walk is checked.
std::vector<TPoint> referenceLine(TPoint a, TPoint b, std::int32_t width, std::int32_t height)
{
    // Widened before subtracting, as the difference of two 32-bit coordinates may not fit in 32
    // bits.
    const std::int64_t dx = std::int64_t{b.X} - a.X, dy = std::int64_t{b.Y} - a.Y;
    // One step per pixel along the longer side, so no pixel comes twice. Equal ends give n = 0:
    // the loop is skipped and nothing divides by zero.
    const std::int64_t n = std::max(std::llabs(dx), std::llabs(dy));
    std::vector<TPoint> pixels;
    for (std::int64_t i = 0; i < n; ++i) {
        // i * d / n rounded half up, for either sign of d.
        auto along = [&](std::int64_t d) {
            const std::int64_t m = std::llabs(d);
            // Rounds the magnitude and puts the sign back afterwards, so halves go away from zero.
            // With d = -3, n = 8 and i = 4, the exact value is -1.5; (24 + 8) / 16 = 2 gives -2.
            const std::int64_t k = (2 * i * m + n) / (2 * n);
            return d < 0 ? -k : k;
        };
        const std::int64_t x = a.X + along(dx), y = a.Y + along(dy);
        // Drops pixels only after computing them, so clipping can't shift the ones that stay.
        if (x >= 0 && x < width && y >= 0 && y < height)
            pixels.push_back({std::int32_t(x), std::int32_t(y)});
    }
    return pixels;
}

// Scans row by row, which yields the same order as sorted() and lets the two lists be compared
// directly.
std::vector<TPoint> blackPixels(const Raster& raster)
{
    std::vector<TPoint> pixels;
    for (std::int32_t y = 0; y < raster.height(); ++y)
        for (std::int32_t x = 0; x < raster.width(); ++x)
            if (raster.pixel(x, y) == 0xFF000000)
                pixels.push_back({x, y});
    return pixels;
}

// Orders by row, then by column. Duplicates stay in, so the comparison also depends on the
// reference listing each pixel once.
std::vector<TPoint> sorted(std::vector<TPoint> v)
{
    std::sort(v.begin(), v.end(), [](TPoint l, TPoint r) { return l.Y != r.Y ? l.Y < r.Y : l.X < r.X; });
    return v;
}

TEST(CanvasTest, ClippedLinesDrawExactlyTheInRasterPixelsOfTheWholeLine)
{
    // Lines that start or end well outside a small raster, in every direction,
    // short enough that the reference can walk all of them.
    const std::pair<TPoint, TPoint> lines[] = {
        {{-500000, -300000}, {500030, 300020}},  {{40, -7000}, {-3, 9001}},       {{123456, 7}, {-654321, 11}},
        {{-100, 50}, {300, -20}},                {{17, -1000000}, {17, 1000000}}, {{-999999, 13}, {999999, 13}},
        {{5, 5}, {-1000003, -999998}},           {{63, 0}, {-2000000, 1999999}},
    };
    for (const auto& [a, b] : lines) {
        // A fresh white raster and the default black copy pen for each line, so the black pixels
        // are exactly those this line drew.
        Raster raster(64, 48);
        raster.canvas().MoveTo(a.X, a.Y);
        raster.canvas().LineTo(b.X, b.Y);
        EXPECT_EQ(blackPixels(raster), sorted(referenceLine(a, b, 64, 48)))
            << "(" << a.X << "," << a.Y << ") -> (" << b.X << "," << b.Y << ")";
    }
}

TEST(CanvasTest, FarCoordinatesAreClippedNotWalked)
{
    // Without clipping first, these would walk four billion steps each.
    Raster raster(100, 100);
    TCanvas& c = raster.canvas();
    c.MoveTo(50, 50);
    c.LineTo(INT32_MAX, INT32_MIN);
    // Both differences are 4294967295 here, more than a signed 32-bit number holds.
    c.MoveTo(INT32_MIN, INT32_MIN);
    c.LineTo(INT32_MAX, INT32_MAX);
    const TPoint far[] = {{INT32_MIN, INT32_MAX}, {INT32_MAX, INT32_MIN}, {0, 0}};
    c.Polygon(far);
    // A marker reaches from 2 below its point to 1 above it, so at these points its sides pass
    // both ends of the 32-bit range.
    drawPointMarker(c, {INT32_MAX, INT32_MIN});
    drawPointMarker(c, {INT32_MIN, INT32_MAX});
    // The main diagonal: the line from (MIN, MIN) to (MAX, MAX) runs through
    // every (i, i), each pixel once.
    for (int i = 0; i < 100; ++i)
        EXPECT_NE(raster.pixel(i, i), kWhitePixel) << i;
    // The first line leaves (50, 50) up and to the right, about one step up per
    // step right.
    EXPECT_EQ(raster.pixel(50, 50), 0xFF000000u);
    // From (50, 50) the line climbs slightly more than it moves right, so y leads: one step up, x
    // has moved 0.99999995, which rounds to 1.
    EXPECT_EQ(raster.pixel(51, 49), 0xFF000000u);
    // Still the end of the last LineTo: neither the polygon nor the markers moved the pen.
    EXPECT_EQ(raster.canvas().PenPos(), (TPoint{INT32_MAX, INT32_MAX}));
}

TEST(ImageControlTest, CanvasWithoutRasterGivesWhiteRasterOfTheControlSize)
{
    ImageControl image;
    EXPECT_EQ(image.raster(), nullptr);
    // Called for its effect alone: asking for the canvas is what creates the raster.
    image.Canvas();
    ASSERT_NE(image.raster(), nullptr);
    EXPECT_EQ(image.raster()->width(), 17);
    EXPECT_EQ(image.raster()->height(), 16);
    EXPECT_EQ(image.raster()->pixel(16, 15), kWhitePixel);
}

TEST(ImageControlTest, AssigningCopiesWithANewCanvasAndAutoSizes)
{
    ImageControl image;
    Raster first(30, 20);
    image.assignBitmap(first);
    image.Canvas().Pen.Mode = TPenMode::pmNot;
    image.Canvas().MoveTo(10, 10);
    image.Canvas().LineTo(20, 10);
    // The control drew on its own copy, so the raster passed in stays white along the line.
    EXPECT_EQ(first.pixel(10, 10), kWhitePixel) << "the caller's raster is not drawn on";
    EXPECT_EQ(image.width(), 30);

    Raster second(8, 5);
    image.assignBitmap(second);
    EXPECT_EQ(image.width(), 8);
    EXPECT_EQ(image.height(), 5);
    // A new canvas: black pen, copy mode, the next line from (0, 0).
    image.Canvas().LineTo(3, 0);
    EXPECT_EQ(rasterText(*image.raster()), "KKK.....\n........\n........\n........\n........\n");

    Raster empty;
    image.assignBitmap(empty);
    EXPECT_TRUE(image.raster()->isEmpty());
    // The picture itself is now empty, but the control stays 8 wide instead of shrinking to
    // nothing.
    EXPECT_EQ(image.width(), 8) << "an empty raster keeps the control's size";
}

// A picture that paints a 2 x 2 block of black.
class BlackSquare : public Graphic {
public:
    std::int32_t width() override { return 2; }
    std::int32_t height() override { return 2; }
    void paint(TrackedPixels& target) override
    {
        const PixelWrite rows = target.write(0, 0, 2, 2);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 2; ++x)
                rows.row(y)[x] = 0xFF000000;
    }
};

TEST(CanvasTest, DrawPaintsThePictureAtItsPlace)
{
    Raster raster(4, 3);
    BlackSquare square;
    raster.canvas().Draw(0, 0, &square);
    // Only the block's top left pixel falls inside the 4 x 3 raster; the other three are cut off.
    raster.canvas().Draw(3, 2, &square);
    // A null picture is accepted and changes nothing.
    raster.canvas().Draw(0, 0, nullptr);
    EXPECT_EQ(rasterText(raster), "KK..\nKK..\n...K\n");
}

} // namespace
} // namespace quorvel
