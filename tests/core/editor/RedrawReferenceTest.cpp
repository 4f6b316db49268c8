// The redraw against the plain loop it stands for: restore the picture, then
// for each polygon under the first top-level node, in order, its outline and
// then its corner markers, straight on the canvas, until a polygon cannot be
// read. However the redraw gets there (reading every polygon first, keeping
// what it read between redraws, bands of rows, two threads), it must leave
// the pixels, the canvas's drawing state, the tiles it reports changed and the
// failure it ends with exactly as that loop does.
#include "../RasterText.h"
#include "FakeView.h"
#include "core/editor/Editor.h"
#include "core/redraw/Redraw.h"
#include "store/tree/DetachedSubtree.h"
#include "NoPictureFiles.h"
#include "store/Failure.h"
#include "store/format/PointReading.h"
#include "store/format/PolygonLimits.h"
#include "store/tree/PolygonTree.h"
#include "store/format/QuotedLabel.h"
#include "store/format/TreeShape.h"
#include "tests/core/BlankPicture.h"
#include "tests/support/FailureOf.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <tuple>
#include <vector>

namespace quorvel {
namespace {

// ---------------------------------------------------------------------------
// The plain loop, through the canvas's public drawing operations only.

// The points of one polygon node, read whole before any of it is drawn;
// throws the failure that stops the redraw at it.
std::vector<TPoint> readPolygonPlainly(const TreeNode& polygon)
{
    if (polygon.childCount() > kMaxCorners)
        throw Failure("Polygon \"" + quotedLabel(polygon.label()) + "\" has more than " + std::to_string(kMaxCorners)
                      + " points");
    std::vector<TPoint> points;
    points.reserve(std::size_t(polygon.childCount()));
    for (int i = 0; i < polygon.childCount(); ++i)
        points.push_back(readPoint(*polygon.child(i)));
    return points;
}

// The outline inverted with a clear brush, then a solid red 4 x 4 square from
// (x - 2, y - 2) at each corner.
void drawPolygonPlainly(TCanvas& canvas, const std::vector<TPoint>& points)
{
    canvas.Pen.Mode = TPenMode::pmNot;
    canvas.Brush.Style = TBrushStyle::bsClear;
    canvas.Polygon(points);
    for (const TPoint& p : points) {
        canvas.Brush.Color = clRed;
        canvas.Brush.Style = TBrushStyle::bsSolid;
        canvas.FillRect({std::int64_t{p.X} - 2, std::int64_t{p.Y} - 2, std::int64_t{p.X} + 2, std::int64_t{p.Y} + 2});
    }
}

// The restore is the picture painted on a new raster, whose canvas is new;
// the failure's message, or "" when every polygon was drawn.
std::string redrawPlainly(Raster& raster, Graphic* picture, const PolygonTree& tree)
{
    raster.canvas().Draw(0, 0, picture);
    return testing_support::failureOf([&] {
        const TreeNode& polygons = *tree.firstTopLevel();
        for (int i = 0; i < polygons.childCount(); ++i)
            drawPolygonPlainly(raster.canvas(), readPolygonPlainly(*polygons.child(i)));
    });
}

// ---------------------------------------------------------------------------
// Scenes: polygons as the texts of their coordinate labels.

// A corner as the texts after "X=" and "Y="; without y its point node has only
// the X child, and without x it has no child at all.
struct Corner {
    std::optional<std::string> x;
    std::optional<std::string> y;
};
using Corners = std::vector<Corner>;
using Scene = std::vector<Corners>;

Corner at(std::int64_t x, std::int64_t y) { return {std::to_string(x), std::to_string(y)}; }

// A different colour in nearly every pixel, so that an inversion or a marker
// out of place shows.
class PatternPicture : public BlankPicture {
public:
    using BlankPicture::BlankPicture;
    void paint(TrackedPixels& target) override
    {
        const PixelWrite rows = target.writeAll();
        for (std::int32_t y = 0; y < target.height(); ++y)
            for (std::int32_t x = 0; x < target.width(); ++x)
                rows.row(y)[x]
                    = pixelFromRgb(std::uint8_t(x * 7 + y), std::uint8_t(y * 5), std::uint8_t((x ^ y) * 3));
    }
};

TreeNode* appendPolygon(PolygonTree& tree, TreeNode* parent, const Corners& corners)
{
    TreeNode* polygon = tree.appendChild(parent, polygonLabel(parent->childCount()));
    for (const Corner& corner : corners) {
        TreeNode* point = tree.appendChild(polygon, pointLabel(polygon->childCount()));
        if (corner.x)
            tree.appendChild(point, "X=" + *corner.x);
        if (corner.x && corner.y)
            tree.appendChild(point, "Y=" + *corner.y);
    }
    return polygon;
}

// Where two rasters differ, for a failure message that shows the first place.
std::string firstDifference(const Raster& actual, const Raster& expected)
{
    if (actual.width() != expected.width() || actual.height() != expected.height())
        return std::to_string(actual.width()) + " x " + std::to_string(actual.height()) + " against "
            + std::to_string(expected.width()) + " x " + std::to_string(expected.height());
    if (std::equal(actual.pixels(), actual.pixels() + actual.byteCount() / sizeof(Pixel), expected.pixels()))
        return "";
    std::int64_t differing = 0;
    std::string first;
    for (std::int32_t y = 0; y < actual.height(); ++y)
        for (std::int32_t x = 0; x < actual.width(); ++x)
            if (actual.pixel(x, y) != expected.pixel(x, y) && differing++ == 0)
                first = "(" + std::to_string(x) + ", " + std::to_string(y) + ") is "
                    + std::to_string(actual.pixel(x, y)) + " instead of " + std::to_string(expected.pixel(x, y));
    return differing == 0 ? "" : std::to_string(differing) + " pixels differ, first " + first;
}

// Every field of the canvas that a later drawing reads.
void expectSameDrawingState(TCanvas& actual, TCanvas& expected)
{
    EXPECT_EQ(actual.Pen.Color, expected.Pen.Color);
    EXPECT_EQ(actual.Pen.Width, expected.Pen.Width);
    EXPECT_EQ(actual.Pen.Style, expected.Pen.Style);
    EXPECT_EQ(actual.Pen.Mode, expected.Pen.Mode);
    EXPECT_EQ(actual.Brush.Color, expected.Brush.Color);
    EXPECT_EQ(actual.Brush.Style, expected.Brush.Style);
    EXPECT_EQ(actual.PenPos(), expected.PenPos());
}

// A drawing that goes on with whatever the redraw left: the pen position and
// mode in two lines across the picture, the brush in a strip down every row,
// and any row limit left behind in all three.
void drawOnWithWhatIsLeft(TCanvas& canvas, std::int32_t width, std::int32_t height)
{
    canvas.LineTo(width, height);
    canvas.MoveTo(width - 1, -1);
    canvas.LineTo(-1, height);
    canvas.FillRect({width / 2, -1, width / 2 + 2, std::int64_t{height} + 1});
}

// Each pixel that differs between before and after lies in a tile taken from
// changes: what a window following the changes would redo.
void expectChangesCovered(const std::vector<Pixel>& before, const Raster& after, ChangedTiles& changes)
{
    constexpr std::int32_t kSide = ChangedTiles::kTileSide;
    const std::int32_t columns = (after.width() + kSide - 1) / kSide;
    std::vector<bool> taken(std::size_t(columns) * std::size_t((after.height() + kSide - 1) / kSide), false);
    const auto tileOf = [&](std::int32_t x, std::int32_t y) {
        return std::size_t(y / kSide) * std::size_t(columns) + std::size_t(x / kSide);
    };
    changes.take([&](std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom) {
        for (std::int32_t y = top; y < bottom; y += kSide)
            for (std::int32_t x = left; x < right; x += kSide)
                taken[tileOf(x, y)] = true;
    });
    for (std::int32_t y = 0; y < after.height(); ++y)
        for (std::int32_t x = 0; x < after.width(); ++x)
            if (after.pixel(x, y) != before[std::size_t(y) * std::size_t(after.width()) + std::size_t(x)]
                && !taken[tileOf(x, y)]) {
                ADD_FAILURE() << "pixel (" << x << ", " << y << ") changed in no tile reported";
                return;
            }
}

// ---------------------------------------------------------------------------
// The editor, its redraw, and the plain loop over the same tree and picture.

struct ReferenceFixture {
    FakeView view;
    PolygonTree tree;
    Editor editor{view, tree, noPictureFiles()};
    std::int32_t width;
    std::int32_t height;
    bool followChanges; // a window follows the raster's changed tiles

    ReferenceFixture(std::int32_t pictureWidth, std::int32_t pictureHeight, bool followingChanges)
        : width(pictureWidth), height(pictureHeight), followChanges(followingChanges)
    {
        editor.FormCreate();
        createRoot(tree);
        if (width > 0 && height > 0)
            editor.SourcePicture.assign(std::make_unique<PatternPicture>(width, height));
        editor.pictureRestore();
    }

    void add(const Scene& scene)
    {
        for (const Corners& corners : scene)
            appendPolygon(tree, tree.rootNode(), corners);
    }

    // Marks and a canvas state of a capture under way, which the restore must
    // wipe and set back.
    void markThePicture()
    {
        TCanvas& canvas = editor.Image1.Canvas();
        canvas.Brush.Color = clBlack;
        canvas.FillRect({1, 1, width / 2 + 1, height / 2 + 1});
        canvas.Pen.Mode = TPenMode::pmNot;
        canvas.Pen.Color = clRed;
        canvas.Pen.Width = 3;
        canvas.Brush.Style = TBrushStyle::bsClear;
        canvas.MoveTo(width - 1, 0);
        canvas.LineTo(0, height - 1);
    }

    void expectRedrawAsThePlainLoop();
};

void ReferenceFixture::expectRedrawAsThePlainLoop()
{
    markThePicture();
    Raster* shown = editor.Image1.raster();
    if (followChanges)
        shown->changes().take([](std::int32_t, std::int32_t, std::int32_t, std::int32_t) {});
    const std::vector<Pixel> marked = pixelsOf(*shown);
    // An empty raster keeps no originals: the restore paints a new one.
    const bool keepsTheRaster = !shown->isEmpty();
    const auto panels = view.panels;
    const auto enabled = view.enabled;
    const EditorState state = editor.state();

    const std::string message = testing_support::failureOf([&] { editor.btnRefreshClick(); });
    Raster expected(editor.SourcePicture.width(), editor.SourcePicture.height());
    EXPECT_EQ(message, redrawPlainly(expected, editor.SourcePicture.graphic(), tree));
    if (keepsTheRaster) {
        ASSERT_EQ(editor.Image1.raster(), shown) << "the restore keeps the raster the window shows";
    }
    shown = editor.Image1.raster();
    EXPECT_EQ(firstDifference(*shown, expected), "");
    expectSameDrawingState(shown->canvas(), expected.canvas());
    if (followChanges)
        expectChangesCovered(marked, *shown, shown->changes());

    // The redraw writes no status text, leaves the buttons and the capture alone.
    EXPECT_EQ(view.panels, panels);
    EXPECT_EQ(view.enabled, enabled);
    EXPECT_EQ(editor.state().Points, state.Points);
    EXPECT_EQ(editor.state().PointCount, state.PointCount);
    EXPECT_EQ(editor.state().EditState, state.EditState);
    EXPECT_EQ(editor.state().DataSaved, state.DataSaved);

    drawOnWithWhatIsLeft(shown->canvas(), width, height);
    drawOnWithWhatIsLeft(expected.canvas(), width, height);
    EXPECT_EQ(firstDifference(*shown, expected), "") << "drawing on with the canvas the redraw left";

    // Every mark the redraw made was kept track of: a restore wipes them all.
    editor.pictureRestore();
    Raster clean(width, height);
    clean.canvas().Draw(0, 0, editor.SourcePicture.graphic());
    EXPECT_EQ(firstDifference(*editor.Image1.raster(), clean), "") << "a restore after the redraw";
}

// ---------------------------------------------------------------------------
// The table: scenes, each over every picture.

Corners triangle(std::int32_t w, std::int32_t h) { return {at(0, 0), at(w - 1, h / 2), at(w / 3, h - 1)}; }

// Corners spread over the picture and a little beyond it.
Corners spread(int count, std::int32_t w, std::int32_t h)
{
    Corners corners;
    for (int i = 0; i < count; ++i)
        corners.push_back(at((i * 37) % (w + 6) - 3, (i * 53) % (h + 6) - 3));
    return corners;
}

struct SceneRow {
    const char* name;
    Scene (*scene)(std::int32_t w, std::int32_t h);
    bool noTree = false; // not even the top-level node
};

const SceneRow kScenes[] = {
    {"no_tree", [](std::int32_t, std::int32_t) { return Scene{}; }, true},
    {"no_polygons", [](std::int32_t, std::int32_t) { return Scene{}; }},
    {"polygon_of_0_corners", [](std::int32_t, std::int32_t) { return Scene{{}}; }},
    {"polygon_of_1_corner", [](std::int32_t w, std::int32_t h) { return Scene{{at(w / 2, h / 2)}}; }},
    {"polygon_of_2_corners",
     [](std::int32_t w, std::int32_t h) {
         return Scene{{at(1, 1), at(w - 2, h - 1)}};
     }},
    {"polygon_of_3_corners", [](std::int32_t w, std::int32_t h) { return Scene{triangle(w, h)}; }},
    {"polygon_of_101_corners", [](std::int32_t w, std::int32_t h) { return Scene{spread(101, w, h)}; }},
    {"polygon_of_102_corners_stops_it",
     [](std::int32_t w, std::int32_t h) {
         return Scene{triangle(w, h), spread(102, w, h), {at(1, 1)}};
     }},
    // The last polygons without corners: the pen and brush are as the last
    // one with corners and the very last left them.
    {"polygons_without_corners_between_and_after",
     [](std::int32_t w, std::int32_t h) { return Scene{{}, triangle(w, h), {}, {at(w - 1, 2)}, {}, {}}; }},
    {"the_same_polygon_twice_and_crossing_ones",
     [](std::int32_t w, std::int32_t h) {
         return Scene{triangle(w, h), triangle(w, h), {at(0, h - 1), at(w - 1, 0), at(w - 1, h - 1), at(0, 0)}};
     }},
    {"partly_outside",
     [](std::int32_t w, std::int32_t h) {
         return Scene{{at(-5, h / 2), at(w + 5, -3), at(w / 2, h + 7)}, {at(-1, -1)}, {at(w, h)}, {at(w + 1, 1)}};
     }},
    // Markers one pixel short of the picture on each side, and lines around it.
    {"wholly_outside",
     [](std::int32_t w, std::int32_t h) {
         return Scene{{at(-2, -2), at(-2, h + 1), at(-20, h / 2)},
                      {at(w + 2, -2), at(w + 2, h + 2)},
                      {at(-2, h + 2), at(w + 2, h + 2)},
                      {at(-100000, -100000), at(-99000, -100000)}};
     }},
    {"far_corners_whose_lines_cross_the_picture",
     [](std::int32_t w, std::int32_t h) {
         return Scene{{at(INT32_MIN, h / 2), at(INT32_MAX, h / 2 + 1)},
                      {at(w / 2, INT32_MIN), at(w / 2, INT32_MAX), at(INT32_MIN, INT32_MIN)},
                      {at(INT32_MAX, INT32_MAX), at(INT32_MIN, INT32_MIN)}};
     }},
    // The integer rule at its edges: widest values in decimal and hexadecimal,
    // blanks and a sign, and a label cut after ten characters.
    {"integer_rule_edges",
     [](std::int32_t w, std::int32_t h) {
         return Scene{{{"2147483647", "1"}, {"-2147483648", "2"}, {"$FFFFFFFF", "$FFFFFFFF"}},
                      {{"0x80000000", std::to_string(h / 2)}, {"0X7FFFFFFF", std::to_string(h / 2)}},
                      {{"   " + std::to_string(w / 2), "+" + std::to_string(h / 2)}, {"x3", "-0"}},
                      {{"00000000001234", "12345678901"}, {"0000000001", "$0000000A"}}};
     }},
    {"decimal_past_32_bits_stops_it",
     [](std::int32_t w, std::int32_t h) {
         return Scene{triangle(w, h), {{"2147483648", "1"}}, {at(1, 1)}};
     }},
    {"hexadecimal_past_32_bits_stops_it",
     [](std::int32_t w, std::int32_t h) {
         return Scene{triangle(w, h), {{"1", "$100000000"}}, {at(1, 1)}};
     }},
    {"trailing_blank_stops_it",
     [](std::int32_t w, std::int32_t h) {
         return Scene{triangle(w, h), {at(2, 2), {"7 ", "1"}}, {at(1, 1)}};
     }},
    {"empty_coordinate_stops_it",
     [](std::int32_t w, std::int32_t h) {
         return Scene{triangle(w, h), {{"", "1"}}, {at(1, 1)}};
     }},
    {"point_without_y_stops_it",
     [](std::int32_t w, std::int32_t h) {
         return Scene{triangle(w, h), {at(2, 2), {"4", std::nullopt}}, {at(1, 1)}};
     }},
    {"point_without_children_stops_it",
     [](std::int32_t w, std::int32_t h) {
         return Scene{triangle(w, h), {{std::nullopt, std::nullopt}}, {at(1, 1)}};
     }},
    {"first_polygon_unreadable",
     [](std::int32_t w, std::int32_t h) {
         return Scene{{{"q", "1"}}, triangle(w, h)};
     }},
};

struct PictureRow {
    const char* name;
    std::int32_t width;
    std::int32_t height;
};

// The small ones have one band; the large ones several, their last one short
// (bands of 64 rows at 2048 pixels a row, 63 at 2049, 43690 at 3).
const PictureRow kPictures[] = {
    {"12x8", 12, 8}, {"13x7", 13, 7},         {"1x1", 1, 1},           {"1x9", 1, 9},         {"9x1", 9, 1},
    {"none", 0, 0},  {"2048x200", 2048, 200}, {"2049x131", 2049, 131}, {"3x50001", 3, 50001},
};

using TableCase = std::tuple<SceneRow, PictureRow, bool>;

class RedrawReferenceTest : public testing::TestWithParam<TableCase> {};

TEST_P(RedrawReferenceTest, LeavesWhatThePlainLoopLeaves)
{
    const auto& [row, picture, followChanges] = GetParam();
    ReferenceFixture f(picture.width, picture.height, followChanges);
    f.add(row.scene(picture.width, picture.height));
    if (row.noTree)
        f.tree.clear();
    f.expectRedrawAsThePlainLoop();
}

INSTANTIATE_TEST_SUITE_P(Table, RedrawReferenceTest,
                         testing::Combine(testing::ValuesIn(kScenes), testing::ValuesIn(kPictures), testing::Bool()),
                         [](const testing::TestParamInfo<TableCase>& info) {
                             return std::string(std::get<0>(info.param).name) + "_over_" + std::get<1>(info.param).name
                                 + (std::get<2>(info.param) ? "_changes_followed" : "");
                         });

// The redraw module's entry on its own, without the editor's restore: drawn
// over the picture a new raster shows, as the plain loop draws over it.
using EntryCase = std::tuple<SceneRow, PictureRow>;

class RedrawEntryReferenceTest : public testing::TestWithParam<EntryCase> {};

TEST_P(RedrawEntryReferenceTest, LeavesWhatThePlainLoopLeaves)
{
    const auto& [row, picture] = GetParam();
    PolygonTree tree;
    createRoot(tree);
    for (const Corners& corners : row.scene(picture.width, picture.height))
        appendPolygon(tree, tree.rootNode(), corners);
    if (row.noTree)
        tree.clear();
    PatternPicture pattern(picture.width, picture.height);
    auto painted = std::make_unique<Raster>(picture.width, picture.height);
    painted->canvas().Draw(0, 0, &pattern);
    ImageControl image;
    image.assignBitmap(std::move(painted));

    StoredPolygons stored(tree);
    const std::string message = testing_support::failureOf([&] {
        if (std::optional<Failure> failure = redrawStoredPolygons(stored, *tree.firstTopLevel(), image))
            throw *failure;
    });
    Raster expected(picture.width, picture.height);
    EXPECT_EQ(message, redrawPlainly(expected, &pattern, tree));
    EXPECT_EQ(firstDifference(*image.raster(), expected), "");
    expectSameDrawingState(image.Canvas(), expected.canvas());
}

INSTANTIATE_TEST_SUITE_P(Table, RedrawEntryReferenceTest,
                         testing::Combine(testing::ValuesIn(kScenes), testing::ValuesIn(kPictures)),
                         [](const testing::TestParamInfo<EntryCase>& info) {
                             return std::string(std::get<0>(info.param).name) + "_over_" + std::get<1>(info.param).name;
                         });

// ---------------------------------------------------------------------------
// Many polygons: the redraw draws its bands on two threads.

// Polygons whose markers all lie inside the picture, so that each is at least
// one piece of a band's work; a corner of polygon fault reads "bad".
Scene manyPolygons(std::uint32_t seed, std::int32_t w, std::int32_t h, int count, int fault)
{
    std::mt19937 random(seed);
    const auto inside = [&](std::int32_t side) { return std::int32_t(random() % std::uint32_t(side - 4)) + 2; };
    Scene scene;
    for (int i = 0; i < count; ++i) {
        Corners corners;
        for (int j = 0; j < 3; ++j)
            corners.push_back(at(inside(w), inside(h)));
        if (i == fault)
            corners[1].y = "bad";
        scene.push_back(corners);
    }
    return scene;
}

TEST(RedrawReferenceTest, ManyPolygonsOnTwoThreadsLeaveWhatThePlainLoopLeaves)
{
    constexpr int kCount = int(PolygonBatch::kWorthTwoThreads) + 1000;
    const struct {
        PictureRow picture;
        int fault; // -1: none
        bool followChanges;
    } runs[] = {{kPictures[6], -1, false}, {kPictures[6], 4000, true}, {kPictures[7], kCount - 10, false}};
    for (const auto& run : runs) {
        SCOPED_TRACE(std::string(run.picture.name) + ", fault at " + std::to_string(run.fault));
        ReferenceFixture f(run.picture.width, run.picture.height, run.followChanges);
        f.add(manyPolygons(std::uint32_t(run.fault + 2), run.picture.width, run.picture.height, kCount, run.fault));
        f.expectRedrawAsThePlainLoop();
    }
}

// ---------------------------------------------------------------------------
// Seeded random scenes, and edits between redraws, which the redraw reads
// again only in part.

class RandomScenes {
public:
    explicit RandomScenes(std::uint32_t seed) : random_(seed) {}

    std::uint32_t below(std::uint32_t range) { return random_() % range; }

    // A coordinate's text: mostly plain decimal, sometimes another way the
    // integer rule reads, now and then one it refuses.
    std::string text(std::int64_t value)
    {
        const std::uint32_t roll = below(1500);
        if (roll == 0)
            return "bad";
        if (roll < 50)
            return "  " + std::to_string(value);
        if (roll < 100) {
            std::array<char, 16> hex{};
            std::snprintf(hex.data(), hex.size(), "$%X", unsigned(std::uint32_t(std::int32_t(value))));
            return hex.data();
        }
        if (roll < 130 && value >= 0)
            return "+" + std::to_string(value);
        return std::to_string(value);
    }

    std::int64_t coordinate(std::int32_t centre)
    {
        switch (below(30)) {
        case 0: return below(2) == 0 ? INT32_MIN : INT32_MAX;
        case 1: return std::int64_t{centre} + (below(2) == 0 ? -1 : 1) * std::int64_t(below(2000000));
        default: return std::int64_t{centre} + std::int64_t(below(41)) - 20;
        }
    }

    Corners polygon(std::int32_t w, std::int32_t h)
    {
        const std::uint32_t roll = below(300);
        const int count = roll == 0 ? 102 : roll < 4 ? 101 : roll < 20 ? 0 : int(below(8)) + 1;
        const std::int32_t cx = std::int32_t(below(std::uint32_t(w) + 16)) - 8;
        const std::int32_t cy = std::int32_t(below(std::uint32_t(h) + 16)) - 8;
        Corners corners;
        for (int i = 0; i < count; ++i) {
            Corner corner{text(coordinate(cx)), text(coordinate(cy))};
            if (below(1000) == 0)
                corner.y.reset();
            corners.push_back(corner);
        }
        return corners;
    }

    Scene scene(std::int32_t w, std::int32_t h, int count)
    {
        Scene scene;
        for (int i = 0; i < count; ++i)
            scene.push_back(polygon(w, h));
        return scene;
    }

    TreeNode* pick(const TreeNode& parent) { return parent.child(int(below(std::uint32_t(parent.childCount())))); }

    // One change to the tree as the tree window, undo or a load could make it.
    void edit(ReferenceFixture& f)
    {
        PolygonTree& tree = f.tree;
        TreeNode* polygons = tree.rootNode();
        const std::uint32_t what = below(10);
        if (what == 0 || polygons->childCount() == 0) {
            appendPolygon(tree, polygons, below(4) == 0 ? Corners{} : polygon(f.width, f.height));
            return;
        }
        TreeNode* polygon = pick(*polygons);
        TreeNode* point = polygon->childCount() > 0 ? pick(*polygon) : nullptr;
        switch (what) {
        case 1:
        case 2:
            if (point != nullptr && point->childCount() > 0)
                tree.setLabel(pick(*point),
                              (below(2) == 0 ? "X=" : "Y=")
                                  + text(coordinate(std::int32_t(below(std::uint32_t(f.width) + 1)))));
            break;
        case 3: tree.remove(polygon); break;
        case 4:
            point = tree.appendChild(polygon, "Point n");
            tree.appendChild(point, xLabel(std::int32_t(below(std::uint32_t(f.width) + 4))));
            tree.appendChild(point, yLabel(std::int32_t(below(std::uint32_t(f.height) + 4))));
            break;
        case 5:
            if (point != nullptr)
                tree.remove(point);
            break;
        case 6: tree.setLabel(polygon, "say \"hi\"\n"); break;
        case 7:
            // A coordinate taken from or given to a point that stays.
            if (point != nullptr && point->childCount() == 2)
                tree.remove(point->child(1));
            else if (point != nullptr)
                tree.appendChild(point, yLabel(std::int32_t(below(std::uint32_t(f.height) + 4))));
            break;
        default: {
            // Taken out and put back, as undo and redo do; redrawn between.
            DetachedSubtree held;
            tree.detach(polygon, held);
            f.expectRedrawAsThePlainLoop();
            tree.reattach(held);
            break;
        }
        }
    }

private:
    std::mt19937 random_;
};

TEST(RedrawReferenceTest, RandomScenesAndEditsLeaveWhatThePlainLoopLeaves)
{
    const PictureRow pictures[] = {{"12x8", 12, 8}, {"13x7", 13, 7},         {"1x1", 1, 1},          {"31x1", 31, 1},
                                   {"1x40", 1, 40}, {"257x1100", 257, 1100}, {"2049x131", 2049, 131}};
    for (std::uint32_t seed = 1; seed <= 40; ++seed) {
        RandomScenes random(seed);
        const PictureRow& picture = pictures[random.below(std::size(pictures))];
        SCOPED_TRACE("seed " + std::to_string(seed) + " over " + picture.name);
        ReferenceFixture f(picture.width, picture.height, seed % 2 == 0);
        f.add(random.scene(picture.width, picture.height, int(random.below(80))));
        // Now and then a second top-level node, which becomes the first when
        // the first goes.
        if (random.below(3) == 0) {
            TreeNode* zones = f.tree.appendTopLevel("Zones");
            for (int i = 0; i < 5; ++i)
                appendPolygon(f.tree, zones, random.polygon(picture.width, picture.height));
        }
        f.expectRedrawAsThePlainLoop();
        for (int round = 0; round < 4 && !testing::Test::HasFailure(); ++round) {
            const int edits = int(random.below(5)) + 1;
            for (int i = 0; i < edits; ++i)
                random.edit(f);
            if (f.tree.topLevelCount() > 1 && random.below(4) == 0)
                f.tree.remove(f.tree.rootNode());
            f.expectRedrawAsThePlainLoop();
        }
        if (testing::Test::HasFailure())
            return;
    }
}

} // namespace
} // namespace quorvel
