#include "core/editor/Editor.h"
#include "NoPictureFiles.h"
#include "FailingAllocation.h"
#include "FakeView.h"
#include "../RasterText.h"
#include "store/Failure.h"
#include "store/format/PolygonLimits.h"
#include "store/tree/PolygonTree.h"
#include "store/format/TreeShape.h"
#include "../../store/TreeOutline.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quorvel {
namespace {

// An editor after start-up, with the tree window's root and a white picture.
struct CaptureFixture {
    FakeView view;
    PolygonTree tree;
    Editor editor{view, tree, noPictureFiles()};
    std::size_t nextCorner = 0;

    explicit CaptureFixture(std::int32_t width = 40, std::int32_t height = 30)
    {
        editor.FormCreate();
        createRoot(tree);
        Raster picture(width, height);
        editor.Image1.assignBitmap(picture);
    }

    const Raster& raster() { return *editor.Image1.raster(); }

    // N new polygon, P press at the next corner, D double-click, S store.
    void run(const std::string& events)
    {
        static const TPoint corners[] = {{5, 5}, {30, 6}, {20, 25}, {8, 20}};
        for (char e : events) {
            switch (e) {
            case 'N': editor.btnNewPolClick(); break;
            case 'P': {
                const TPoint p = corners[nextCorner++ % 4];
                editor.Image1MouseDown(p.X, p.Y);
                break;
            }
            case 'D': editor.Image1DblClick(); break;
            case 'S': editor.btnToTreeClick(); break;
            }
        }
    }
};

struct StateRow {
    const char* name;
    const char* before; // events that lead to the starting state
    char event;
    EditPhase state;
    std::int32_t polygonNumber;
    std::int32_t pointCount;
    bool toTreeEnabled;
    bool draws;
    const char* panel0;
    const char* panel2;
    const char* tree;
};

// Test names already say which row; print just that.
void PrintTo(const StateRow& row, std::ostream* os) { *os << row.name; }

class CaptureStateTest : public testing::TestWithParam<StateRow> {};

TEST_P(CaptureStateTest, MovesAsTheStateTableSays)
{
    const StateRow& row = GetParam();
    CaptureFixture f;
    f.run(row.before);
    const std::string pixelsBefore = rasterText(f.raster());
    f.run(std::string(1, row.event));

    const EditorState& s = f.editor.state();
    EXPECT_EQ(s.EditState, row.state);
    EXPECT_EQ(s.Capturing, row.state == EditPhase::Capturing);
    EXPECT_EQ(s.PolygonNumber, row.polygonNumber);
    EXPECT_EQ(s.PointCount, row.pointCount);
    EXPECT_EQ(f.view.enabled[ToolButton::btnToTree], row.toTreeEnabled);
    EXPECT_EQ(rasterText(f.raster()) != pixelsBefore, row.draws);
    EXPECT_EQ(f.view.panels[0], row.panel0);
    EXPECT_EQ(f.view.panels[2], row.panel2);
    EXPECT_EQ(outline(f.tree), row.tree);
    for (std::int32_t i = s.PointCount; i < kMaxCorners; ++i)
        EXPECT_EQ(s.Points[std::size_t(i)], (TPoint{0, 0})) << "slot " << i;
}

const char* const kRootOnly = "Polygons\n";

const StateRow kStateRows[] = {
    {"E_new_polygon", "", 'N', EditPhase::Capturing, 0, 0, false, false, "Capturando", "Puntos pendientes : 100",
     kRootOnly},
    {"C_new_polygon_keeps_number", "NPP", 'N', EditPhase::Capturing, 0, 0, false, false, "Capturando",
     "Puntos pendientes : 100", kRootOnly},
    {"M_new_polygon_drops_closed_one", "NPD", 'N', EditPhase::Capturing, 0, 0, false, false, "Capturando",
     "Puntos pendientes : 100", kRootOnly},
    {"C_press_adds_corner", "NP", 'P', EditPhase::Capturing, 0, 2, false, true, "Capturando",
     "Puntos pendientes : 98", kRootOnly},
    {"E_press_does_nothing", "", 'P', EditPhase::Waiting, -1, 0, false, false, "Esperando", "Puntos pendientes:",
     kRootOnly},
    {"M_press_does_nothing", "NPD", 'P', EditPhase::Closed, 0, 1, true, false, "Modificado",
     "Puntos pendientes : 99", kRootOnly},
    {"C_double_click_closes", "NPP", 'D', EditPhase::Closed, 0, 2, true, true, "Modificado",
     "Puntos pendientes : 98", kRootOnly},
    {"E_double_click_draws_nothing", "", 'D', EditPhase::Closed, -1, 0, true, false, "Modificado",
     "Puntos pendientes:", kRootOnly},
    {"M_double_click_draws_nothing", "NPPD", 'D', EditPhase::Closed, 0, 2, true, false, "Modificado",
     "Puntos pendientes : 98", kRootOnly},
    {"M_store_appends_polygon", "NPPD", 'S', EditPhase::Waiting, 0, 0, false, false, "Esperando",
     "Puntos pendientes : 98",
     "Polygons\n\tPolygon 0\n\t\tPoint 0\n\t\t\tX=5\n\t\t\tY=5\n\t\tPoint 1\n\t\t\tX=30\n\t\t\tY=6\n"},
    {"store_without_capture_is_numbered_minus_one", "D", 'S', EditPhase::Waiting, -1, 0, false, false, "Esperando",
     "Puntos pendientes:", "Polygons\n\tPolygon -1\n"},
    {"second_polygon_takes_next_number", "NPDSN", 'P', EditPhase::Capturing, 1, 1, false, true, "Capturando",
     "Puntos pendientes : 99", "Polygons\n\tPolygon 0\n\t\tPoint 0\n\t\t\tX=5\n\t\t\tY=5\n"},
};

INSTANTIATE_TEST_SUITE_P(Rows, CaptureStateTest, testing::ValuesIn(kStateRows),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CaptureTest, StartUpState)
{
    CaptureFixture f;
    const EditorState& s = f.editor.state();
    EXPECT_EQ(s.PointCount, 0);
    EXPECT_EQ(s.PolygonNumber, -1);
    EXPECT_FALSE(s.Capturing);
    EXPECT_EQ(s.EditState, EditPhase::Waiting);
    EXPECT_TRUE(s.DataSaved);
    EXPECT_FALSE(f.view.enabled[ToolButton::btnNewPol]);
}

// A polygon captured as the window delivers it: two presses, then a double-click
// (press, double-click event, second press).
TEST(CaptureTest, CapturedPolygonLeavesExactPixelsTextsAndNodes)
{
    CaptureFixture f(16, 8);
    f.editor.btnNewPolClick();
    EXPECT_EQ(f.view.panels[1], "Polígono Nº : 0");
    f.editor.Image1MouseDown(2, 2);
    f.editor.Image1MouseDown(12, 2);
    f.editor.Image1MouseDown(12, 6);
    f.editor.Image1DblClick();
    f.editor.Image1MouseDown(12, 6); // the double press finds the capture over
    // Markers at (2,2), (12,2), (12,6); inverting lines (2,2)->(12,2),
    // (12,2)->(12,6), and the closing (12,6)->(2,2), end pixels excluded.
    // (3, 2) lies on the first line and on the closing one: inverted twice.
    EXPECT_EQ(rasterText(f.raster()), "RRRR......RRRR..\n"
                                      "RRRR......RRRR..\n"
                                      "RRCRKKKKKKCCCR..\n"
                                      "RRRRKK....RRCR..\n"
                                      "......KKK.RRCR..\n"
                                      ".........KCRCR..\n"
                                      "..........RCCR..\n"
                                      "..........RRRR..\n");
    EXPECT_EQ(f.view.panels[0], "Modificado");
    EXPECT_EQ(f.view.panels[2], "Puntos pendientes : 97");
    EXPECT_FALSE(f.editor.state().DataSaved);
    f.editor.btnToTreeClick();
    EXPECT_EQ(outline(f.tree), "Polygons\n\tPolygon 0\n"
                               "\t\tPoint 0\n\t\t\tX=2\n\t\t\tY=2\n"
                               "\t\tPoint 1\n\t\t\tX=12\n\t\t\tY=2\n"
                               "\t\tPoint 2\n\t\t\tX=12\n\t\t\tY=6\n");
    EXPECT_EQ(f.view.panels[0], "Esperando");
    EXPECT_EQ(f.view.panels[1], "Polígono Nº : 0") << "panels 1 and 2 keep their texts";
    EXPECT_FALSE(f.editor.state().DataSaved) << "storing does not count as saving";
}

TEST(CaptureTest, FirstPressDrawsOnlyItsMarker)
{
    CaptureFixture f(8, 8);
    f.editor.btnNewPolClick();
    f.editor.Image1MouseDown(4, 4);
    EXPECT_EQ(rasterText(f.raster()), "........\n........\n..RRRR..\n..RRRR..\n..RRRR..\n..RRRR..\n"
                                      "........\n........\n");
    // A double-click at once closes a one-corner polygon with a line of no length.
    f.editor.Image1DblClick();
    EXPECT_EQ(f.raster().pixel(4, 4), 0xFFFF0000u);
}

TEST(CaptureTest, MovesShowTheCoordinatesInEveryState)
{
    CaptureFixture f;
    f.editor.Image1MouseMove(-12, 700);
    EXPECT_EQ(f.view.panels[3], "X:-12");
    EXPECT_EQ(f.view.panels[4], "Y:700");
}

TEST(CaptureTest, AFullBufferIgnoresFurtherPresses)
{
    CaptureFixture f(300, 10);
    f.editor.btnNewPolClick();
    for (int i = 0; i < 101; ++i)
        f.editor.Image1MouseDown(2 * i + 3, 5);
    EXPECT_EQ(f.view.panels[2], "Puntos pendientes : -1");
    const std::string pixels = rasterText(f.raster());
    f.editor.Image1MouseDown(290, 9);
    EXPECT_EQ(f.editor.state().PointCount, 101);
    EXPECT_EQ(rasterText(f.raster()), pixels) << "the 102nd press draws nothing";
    EXPECT_EQ(f.view.panels[2], "Puntos pendientes : -1");
    f.editor.Image1DblClick();
    f.editor.btnToTreeClick();
    EXPECT_EQ(f.tree.rootNode()->child(0)->childCount(), 101);
    EXPECT_EQ(f.tree.rootNode()->child(0)->child(100)->child(0)->label(), "X=203");
}

TEST(CaptureTest, StoreIntoAnEmptyTreeMakesANewRoot)
{
    CaptureFixture f;
    f.tree.clear();
    f.run("NPDS");
    EXPECT_EQ(outline(f.tree), "Polygons\n\tPolygon 0\n\t\tPoint 0\n\t\t\tX=5\n\t\t\tY=5\n");
}

TEST(CaptureTest, StoreAppendsUnderTheFirstTopLevelNodeWhateverItsLabel)
{
    CaptureFixture f;
    f.tree.clear();
    f.tree.appendTopLevel("Zones");
    f.tree.appendTopLevel("Polygons");
    f.run("D");
    f.run("S");
    EXPECT_EQ(outline(f.tree), "Zones\n\tPolygon -1\nPolygons\n");
}

// The tree runs out of memory half way through a store: the store fails with
// the tree's message, the nodes appended before stay, and the polygon stays
// captured and closed, with the store button enabled.
TEST(CaptureTest, AStoreThatRunsOutOfMemoryKeepsWhatItAppended)
{
    CaptureFixture f;
    f.editor.btnNewPolClick();
    std::string complete = "Polygons\n\tPolygon 0\n";
    // The largest polygon takes more nodes than the tree's first block of
    // them holds, so the tree has to take memory during its store.
    for (int i = 0; i < kMaxCorners; ++i) {
        f.editor.Image1MouseDown(i % 40, i / 40);
        complete += "\t\t" + pointLabel(i) + "\n\t\t\t" + xLabel(i % 40) + "\n\t\t\t" + yLabel(i / 40) + "\n";
    }
    f.editor.Image1DblClick();
    const EditorState before = f.editor.state();

    std::string message;
    bool failed = false;
    {
        // Blocks an earlier tree of this process let go of would serve the
        // store without an allocation.
        PolygonTree::releaseSpareStorage();
        NextAllocationFails outOfMemory;
        try {
            f.editor.btnToTreeClick();
        } catch (const Failure& failure) {
            message = failure.what();
        }
        failed = outOfMemory.failed();
    }
    ASSERT_TRUE(failed) << "the store took no memory";
    EXPECT_EQ(message, "Unable to insert an item");
    const std::string kept = outline(f.tree);
    EXPECT_LT(kept.size(), complete.size());
    EXPECT_EQ(complete.substr(0, kept.size()), kept) << "the nodes appended before the failure stay, in order";
    const EditorState& after = f.editor.state();
    EXPECT_EQ(after.EditState, EditPhase::Closed);
    EXPECT_EQ(after.PointCount, before.PointCount);
    EXPECT_EQ(after.Points, before.Points);
    EXPECT_TRUE(f.view.enabled[ToolButton::btnToTree]);
    EXPECT_EQ(f.view.panels[0], "Modificado");

    // With memory again, the same store goes through whole after what the
    // failed one left.
    f.editor.btnToTreeClick();
    const std::string polygon = complete.substr(std::string("Polygons\n").size());
    EXPECT_EQ(outline(f.tree), kept + polygon);
}

TEST(CaptureTest, AReplacedRasterStartsTheNextLineAtTheOrigin)
{
    CaptureFixture f(20, 12);
    f.editor.btnNewPolClick();
    f.editor.Image1MouseDown(15, 8);
    Raster fresh(20, 12);
    f.editor.Image1.assignBitmap(fresh); // what a picture load or clear does
    f.editor.Image1MouseDown(6, 0);
    // A new canvas in copy mode until the press sets it inverting: the line runs
    // from (0, 0) to (6, 0), and the marker of (6, 0) covers (4..7, 0..1).
    EXPECT_EQ(rasterText(f.raster()).substr(0, 21), "KKKKCCRR............\n");
    EXPECT_EQ(f.editor.state().Points[0], (TPoint{15, 8})) << "the corners captured stay";
}

} // namespace
} // namespace quorvel
