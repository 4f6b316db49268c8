// The redraw: every stored polygon over a clean copy of the picture.
#include "core/editor/Editor.h"
#include "NoPictureFiles.h"
#include "FakeView.h"
#include "../RasterText.h"
#include "store/Failure.h"
#include "store/format/PolygonLimits.h"
#include "store/format/PolygonText.h"
#include "store/tree/PolygonTree.h"
#include "store/format/TreeShape.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace quorvel {
namespace {

// A white picture of the given size.
class WhitePicture : public Graphic {
public:
    WhitePicture(std::int32_t width, std::int32_t height) : width_(width), height_(height) {}
    std::int32_t width() override { return width_; }
    std::int32_t height() override { return height_; }
    void paint(TrackedPixels& target) override
    {
        const PixelWrite rows = target.writeAll();
        for (std::int32_t y = 0; y < target.height(); ++y)
            for (std::int32_t x = 0; x < target.width(); ++x)
                rows.row(y)[x] = kWhitePixel;
    }

private:
    std::int32_t width_;
    std::int32_t height_;
};

// A point as the texts after "X=" and "Y="; a null Y gives a point node with
// only its X child.
struct PointText {
    const char* x;
    const char* y;
};
using PolygonText = std::vector<PointText>;

struct RedrawFixture {
    FakeView view;
    PolygonTree tree;
    Editor editor{view, tree, noPictureFiles()};

    explicit RedrawFixture(std::int32_t width = 12, std::int32_t height = 8)
    {
        editor.FormCreate();
        createRoot(tree);
        if (width > 0)
            editor.SourcePicture.assign(std::make_unique<WhitePicture>(width, height));
        editor.pictureRestore();
    }

    void addPolygons(const std::vector<PolygonText>& polygons)
    {
        for (const PolygonText& points : polygons) {
            TreeNode* polygon = tree.appendChild(tree.rootNode(), polygonLabel(tree.rootNode()->childCount()));
            for (const PointText& p : points) {
                TreeNode* point = tree.appendChild(polygon, pointLabel(polygon->childCount()));
                tree.appendChild(point, std::string("X=") + p.x);
                if (p.y != nullptr)
                    tree.appendChild(point, std::string("Y=") + p.y);
            }
        }
    }

    // The failure's message, or "" when the redraw completes.
    std::string redraw()
    {
        try {
            editor.btnRefreshClick();
        } catch (const Failure& failure) {
            return failure.what();
        }
        return "";
    }

    std::string pixels() const { return rasterText(*editor.Image1.raster()); }
};

const char* const kWhite = "............\n"
                           "............\n"
                           "............\n"
                           "............\n"
                           "............\n"
                           "............\n"
                           "............\n"
                           "............\n";

struct RedrawRow {
    const char* name;
    bool emptyTree; // no node at all, not even the root
    std::vector<PolygonText> polygons;
    const char* pixels;
    const char* message; // "" when the redraw completes
};

void PrintTo(const RedrawRow& row, std::ostream* os) { *os << row.name; }

class RedrawTest : public testing::TestWithParam<RedrawRow> {};

TEST_P(RedrawTest, DrawsOutlinesThenMarkersAndStopsAtAFault)
{
    const RedrawRow& row = GetParam();
    RedrawFixture f;
    f.addPolygons(row.polygons);
    if (row.emptyTree)
        f.tree.clear();
    // Marks already on the picture go with the restore.
    f.editor.Image1.Canvas().Brush.Color = clBlack;
    f.editor.Image1.Canvas().FillRect({0, 0, 12, 8});
    const std::string treeBefore = formatPolygonText(f.tree);
    EXPECT_EQ(f.redraw(), row.message);
    EXPECT_EQ(f.pixels(), row.pixels);
    EXPECT_EQ(formatPolygonText(f.tree), treeBefore) << "the redraw changes no node";
}

// Markers are 4 x 4 from (x - 2, y - 2); outlines invert: white turns black
// (K) and red turns cyan (C).
const char* const kOnePointAt5x4 = "............\n"
                                   "............\n"
                                   "...RRRR.....\n"
                                   "...RRRR.....\n"
                                   "...RRRR.....\n"
                                   "...RRRR.....\n"
                                   "............\n"
                                   "............\n";
const char* const kOnePointAt1x1 = "RRR.........\n"
                                   "RRR.........\n"
                                   "RRR.........\n"
                                   "............\n"
                                   "............\n"
                                   "............\n"
                                   "............\n"
                                   "............\n";
const PolygonText kTriangle{{"2", "1"}, {"9", "1"}, {"2", "6"}};

const RedrawRow kRedrawRows[] = {
    {"empty_tree", true, {}, kWhite, "Invalid index"},
    {"root_only", false, {}, kWhite, ""},
    {"polygon_without_points", false, {{}}, kWhite, ""},
    {"one_point_gives_a_marker_only", false, {{{"5", "4"}}}, kOnePointAt5x4, ""},
    // The two passes of the outline cancel but for their first pixels, which
    // the markers cover.
    {"two_points_give_two_markers", false, {{{"2", "3"}, {"9", "3"}}},
     "............\n"
     "RRRR...RRRR.\n"
     "RRRR...RRRR.\n"
     "RRRR...RRRR.\n"
     "RRRR...RRRR.\n"
     "............\n"
     "............\n"
     "............\n",
     ""},
    {"triangle", false, {kTriangle},
     "RRRR...RRRR.\n"
     "RRRRKKKRRRR.\n"
     "RRRR...RRRR.\n"
     "..K...K.....\n"
     "RRRR.K......\n"
     "RRRRK.......\n"
     "RRRR........\n"
     "RRRR........\n",
     ""},
    // Each outline inverts what it crosses: the second undoes the first, and
    // both sets of markers end red.
    {"two_identical_polygons", false, {kTriangle, kTriangle},
     "RRRR...RRRR.\n"
     "RRRR...RRRR.\n"
     "RRRR...RRRR.\n"
     "............\n"
     "RRRR........\n"
     "RRRR........\n"
     "RRRR........\n"
     "RRRR........\n",
     ""},
    // The two crossing edges share (5, 3): inverted twice, it stays white.
    {"self_crossing", false, {{{"1", "1"}, {"9", "5"}, {"9", "1"}, {"1", "5"}}},
     "RRR....RRRR.\n"
     "RRR....RRRR.\n"
     "RRRK...RRRR.\n"
     "RRR.K.KRRRR.\n"
     "RRRKK.KRRRR.\n"
     "RRR....RRRR.\n"
     "RRR....RRRR.\n"
     "............\n",
     ""},
    // A later outline turns the earlier marker's pixels it crosses cyan.
    {"later_outline_inverts_earlier_marker", false, {{{"5", "4"}}, {{"1", "3"}, {"10", "3"}, {"10", "7"}}},
     "............\n"
     "RRR.....RRRR\n"
     "RRRRRRR.RRRR\n"
     "RRRCCCCKRRRR\n"
     "RRRCCRR.RRRR\n"
     "...RRCC.RRRR\n"
     ".......KRRRR\n"
     "........RRRR\n",
     ""},
    // Every point of a polygon is read before any of it is drawn.
    {"bad_coordinate_in_second_of_three", false,
     {{{"1", "1"}}, {{"6", "6"}, {"abc", "3"}}, {{"9", "5"}}}, kOnePointAt1x1,
     "'abc' is not a valid integer value"},
    {"point_without_y", false, {{{"1", "1"}}, {{"6", "6"}, {"7", nullptr}}, {{"9", "5"}}}, kOnePointAt1x1,
     "List index out of bounds (0)"},
    {"101_points_are_drawn", false, {PolygonText(101, {"5", "4"})}, kOnePointAt5x4, ""},
    {"102_points_are_refused_by_name", false, {{{"1", "1"}}, PolygonText(102, {"5", "4"}), {{"9", "5"}}},
     kOnePointAt1x1, "Polygon \"Polygon 1\" has more than 101 points"},
};

INSTANTIATE_TEST_SUITE_P(Rows, RedrawTest, testing::ValuesIn(kRedrawRows),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RedrawTest, TwiceInARowGivesTheSamePicture)
{
    RedrawFixture f;
    f.addPolygons({kTriangle, {{"5", "4"}}, {{"1", "1"}, {"9", "5"}, {"9", "1"}, {"1", "5"}}});
    f.editor.btnRefreshClick();
    const std::string first = f.pixels();
    f.editor.btnRefreshClick();
    EXPECT_EQ(f.pixels(), first);
}

// Only the children of the first top-level node are polygons, whatever its label.
TEST(RedrawTest, DrawsTheFirstTopLevelNodeOnly)
{
    RedrawFixture f;
    f.tree.clear();
    f.tree.appendTopLevel("Zones");
    f.addPolygons({{{"5", "4"}}});
    TreeNode* second = f.tree.appendTopLevel("Polygons");
    TreeNode* point = f.tree.appendChild(f.tree.appendChild(second, "Polygon 0"), "Point 0");
    f.tree.appendChild(point, "X=1");
    f.tree.appendChild(point, "Y=1");
    EXPECT_EQ(f.redraw(), "");
    EXPECT_EQ(f.pixels(), kOnePointAt5x4);
}

// Without a picture the raster is empty: the tree is read all the same.
TEST(RedrawTest, WithoutAPictureStillReportsFaults)
{
    RedrawFixture f(0, 0);
    f.addPolygons({{{"5", "4"}}, {{"x", "1"}}});
    EXPECT_EQ(f.redraw(), "'x' is not a valid integer value");
    EXPECT_TRUE(f.editor.Image1.raster()->isEmpty());
}

// The redraw leaves a capture under way alone, but its marks go and its next
// line starts at (0, 0).
TEST(RedrawTest, DuringACaptureWipesItsMarksButKeepsIt)
{
    RedrawFixture f;
    f.tree.clear();
    f.editor.btnNewPolClick();
    f.editor.Image1MouseDown(9, 6);
    const EditorState before = f.editor.state();
    EXPECT_EQ(f.redraw(), "Invalid index");
    EXPECT_EQ(f.pixels(), kWhite);
    const EditorState& after = f.editor.state();
    EXPECT_EQ(after.Points, before.Points);
    EXPECT_EQ(after.PointCount, 1);
    EXPECT_EQ(after.EditState, EditPhase::Capturing);
    EXPECT_FALSE(after.DataSaved);
    f.editor.Image1MouseDown(6, 0);
    EXPECT_EQ(f.pixels().substr(0, 13), "KKKKCCRR....\n");
}

// A white picture with a red column at x = 3: a line inverting over it leaves
// cyan there, a line in copy mode black.
class RedColumnPicture : public WhitePicture {
public:
    RedColumnPicture() : WhitePicture(12, 8) {}
    void paint(TrackedPixels& target) override
    {
        WhitePicture::paint(target);
        const PixelWrite rows = target.write(3, 0, 4, target.height());
        for (std::int32_t y = 0; y < target.height(); ++y)
            rows.row(y)[3] = 0xFFFF0000u;
    }
};

// The pen the redraw leaves on the canvas is the one the capture goes on
// with. Each counted press sets the inverting mode itself, so the pen shows
// where no press is counted: a polygon of 101 corners, redrawn over, then
// closed by a double-click whose press finds no free slot. Its closing line
// runs from (0, 0), where the restore leaves the pen, to the first corner.
struct PenRow {
    const char* name;
    std::vector<PolygonText> polygons;
    const char* pixels;
};

void PrintTo(const PenRow& row, std::ostream* os) { *os << row.name; }

class RedrawPenTest : public testing::TestWithParam<PenRow> {};

TEST_P(RedrawPenTest, TheNextClosingLineIsDrawnWithThePenTheRedrawLeft)
{
    const PenRow& row = GetParam();
    RedrawFixture f;
    f.editor.SourcePicture.assign(std::make_unique<RedColumnPicture>());
    f.addPolygons(row.polygons);
    f.editor.btnNewPolClick();
    for (int i = 0; i < kMaxCorners; ++i)
        f.editor.Image1MouseDown(9, 6);
    f.redraw();
    f.editor.Image1DblClick();
    f.editor.Image1MouseDown(9, 6);
    EXPECT_EQ(f.pixels(), row.pixels);
}

// The closing line (0, 0) to (9, 6): inverted, it turns the red column cyan
// at (3, 2); in copy mode it is black there too.
const char* const kInvertingLine = "K..R........\n"
                                   ".KKR........\n"
                                   "...C........\n"
                                   "...RKK......\n"
                                   "...R..K.....\n"
                                   "...R...KK...\n"
                                   "...R........\n"
                                   "...R........\n";
const char* const kCopyingLine = "K..R........\n"
                                 ".KKR........\n"
                                 "...K........\n"
                                 "...RKK......\n"
                                 "...R..K.....\n"
                                 "...R...KK...\n"
                                 "...R........\n"
                                 "...R........\n";

// The same over the marker of a stored corner at (10, 6), which it turns cyan
// at (8, 5).
const char* const kInvertingLineOverAMarker = "K..R........\n"
                                              ".KKR........\n"
                                              "...C........\n"
                                              "...RKK......\n"
                                              "...R..K.RRRR\n"
                                              "...R...KCRRR\n"
                                              "...R....RRRR\n"
                                              "...R....RRRR\n";

const PenRow kPenRows[] = {
    {"a_drawn_polygon_leaves_it_inverting", {{{"10", "6"}}}, kInvertingLineOverAMarker},
    {"a_polygon_without_points_leaves_it_inverting", {{}}, kInvertingLine},
    {"no_polygon_leaves_a_new_canvas_copying_black", {}, kCopyingLine},
    {"a_fault_in_the_first_polygon_leaves_it_copying", {{{"x", "1"}}}, kCopyingLine},
    {"a_fault_after_a_drawn_polygon_leaves_it_inverting", {{{"10", "6"}}, {{"x", "1"}}}, kInvertingLineOverAMarker},
};

INSTANTIATE_TEST_SUITE_P(Rows, RedrawPenTest, testing::ValuesIn(kPenRows),
                         [](const auto& info) { return std::string(info.param.name); });

// A large tree is read in two parts side by side; the redraw still stops at
// the first fault in stored order, whichever part it lies in, with every
// polygon before it drawn and none after.
struct LargeTreeFault {
    const char* name;
    std::vector<int> faultyPolygons; // their X labels become "X=bad<index>"
    int firstFault;                  // -1: none
};

void PrintTo(const LargeTreeFault& row, std::ostream* os) { *os << row.name; }

class RedrawLargeTreeTest : public testing::TestWithParam<LargeTreeFault> {};

TEST_P(RedrawLargeTreeTest, StopsAtTheFirstFaultInStoredOrder)
{
    constexpr int kPolygons = 30000; // well above what two threads are used for
    const LargeTreeFault& row = GetParam();
    RedrawFixture f(64, 48);
    Raster expected(64, 48);
    TCanvas& canvas = expected.canvas();
    for (int i = 0; i < kPolygons; ++i) {
        const TPoint points[3] = {{(i * 7) % 70 - 3, (i * 5) % 52 - 2},
                                  {(i * 11) % 70 - 3, (i * 3) % 52 - 2},
                                  {(i * 13) % 70 - 3, (i * 17) % 52 - 2}};
        TreeNode* polygon = f.tree.appendChild(f.tree.rootNode(), polygonLabel(i));
        const bool faulty =
            std::find(row.faultyPolygons.begin(), row.faultyPolygons.end(), i) != row.faultyPolygons.end();
        for (int j = 0; j < 3; ++j) {
            TreeNode* point = f.tree.appendChild(polygon, pointLabel(j));
            f.tree.appendChild(point, faulty && j == 1 ? "X=bad" + std::to_string(i) : xLabel(points[j].X));
            f.tree.appendChild(point, yLabel(points[j].Y));
        }
        if (row.firstFault >= 0 && i >= row.firstFault)
            continue;
        canvas.Pen.Mode = TPenMode::pmNot;
        canvas.Brush.Style = TBrushStyle::bsClear;
        canvas.Polygon(points);
        for (const TPoint& point : points)
            drawPointMarker(canvas, point);
    }
    const std::string message =
        row.firstFault < 0 ? "" : "'bad" + std::to_string(row.firstFault) + "' is not a valid integer value";
    EXPECT_EQ(f.redraw(), message);
    EXPECT_EQ(f.pixels(), rasterText(expected));
}

const LargeTreeFault kLargeTreeFaults[] = {
    {"no_fault", {}, -1},
    {"fault_in_the_first_part", {120}, 120},
    {"fault_in_the_second_part", {25000}, 25000},
    {"faults_in_both_parts", {29999, 14999, 15000}, 14999},
    {"fault_first_of_the_second_part", {15000}, 15000},
};

INSTANTIATE_TEST_SUITE_P(Rows, RedrawLargeTreeTest, testing::ValuesIn(kLargeTreeFaults),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace quorvel
