// The polygon file commands: save, load and leave, through the view's dialogs.
#include "../../store/TreeOutline.h"
#include "../RasterText.h"
#include "FakeView.h"
#include "core/editor/Editor.h"
#include "NoPictureFiles.h"
#include "store/Failure.h"
#include "store/format/PolygonText.h"
#include "store/tree/PolygonTree.h"
#include "store/format/TreeShape.h"
#include "tests/support/FailureOf.h"
#include "tests/support/TempFolder.h"
#include "tests/core/BlankPicture.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

namespace quorvel {
namespace {

using testing_support::failureOf;

namespace fs = std::filesystem;

std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeFile(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

const char* const kFile = "Polygons\r\n"
                          "\tPolygon 0\r\n"
                          "\t\tPoint 0\r\n\t\t\tX=5\r\n\t\t\tY=4\r\n";
const char* const kFilePixels = "............\n"
                                "............\n"
                                "...RRRR.....\n"
                                "...RRRR.....\n"
                                "...RRRR.....\n"
                                "...RRRR.....\n"
                                "............\n"
                                "............\n";

// An editor after start-up with a picture, one stored polygon, and a capture
// under way (so DataSaved is false), in a fresh folder.
class PolygonCommandsTest : public testing::Test {
protected:
    FakeView view;
    PolygonTree tree;
    Editor editor{view, tree, noPictureFiles()};
    testing_support::TempFolder folder{"plgcmd"};
    const fs::path& dir = folder.dir();

    void SetUp() override
    {
        editor.FormCreate();
        createRoot(tree);
        editor.SourcePicture.assign(std::make_unique<BlankPicture>(12, 8));
        editor.pictureRestore();
        // Store one polygon, then start the next and press once.
        editor.btnNewPolClick();
        editor.Image1MouseDown(2, 2);
        editor.Image1DblClick();
        editor.btnToTreeClick();
        editor.btnNewPolClick();
        editor.Image1MouseDown(9, 6);
    }
    std::string path(const std::string& name) const { return folder.path(name); }
    std::string pixels() const { return rasterText(*editor.Image1.raster()); }
};

const char* const kFilter = "Polygons (*.plg)|*.plg|All (*.*)|*.*";

TEST_F(PolygonCommandsTest, DialogsAreSetUpForPolygonFiles)
{
    view.fileAnswers = {std::nullopt, std::nullopt};
    editor.btnGuardarClick();
    editor.SpeedButton1Click();
    ASSERT_EQ(view.dialogsShown, (std::vector<FileDialog>{FileDialog::SD, FileDialog::ODP}));
    const FileDialogSettings& sd = view.dialogSettings[0];
    EXPECT_EQ(sd.title, "");
    EXPECT_EQ(sd.filter, kFilter);
    EXPECT_EQ(sd.defaultExt, "plg");
    EXPECT_FALSE(sd.mustExist);
    const FileDialogSettings& odp = view.dialogSettings[1];
    EXPECT_EQ(odp.title, "Cargar polígonos");
    EXPECT_EQ(odp.filter, kFilter);
    EXPECT_EQ(odp.defaultExt, "plg");
    EXPECT_TRUE(odp.mustExist);
}

TEST_F(PolygonCommandsTest, SaveWritesTheTreeAndOnlyThenCountsAsSaved)
{
    const std::string outlineBefore = outline(tree);
    const std::string pixelsBefore = pixels();

    editor.btnGuardarClick(); // cancelled
    EXPECT_FALSE(editor.state().DataSaved);
    EXPECT_TRUE(fs::is_empty(dir));

    view.fileAnswers = {path("missing/x.plg")};
    EXPECT_EQ(failureOf([&] { editor.btnGuardarClick(); }), "Cannot create file " + path("missing/x.plg"));
    EXPECT_FALSE(editor.state().DataSaved);

    view.fileAnswers = {path("shapes.plg")};
    editor.btnGuardarClick();
    EXPECT_TRUE(editor.state().DataSaved);
    EXPECT_EQ(readFile(path("shapes.plg")), formatPolygonText(tree));
    EXPECT_EQ(outline(tree), outlineBefore);
    EXPECT_EQ(pixels(), pixelsBefore) << "saving draws nothing";
    EXPECT_EQ(editor.state().EditState, EditPhase::Capturing) << "the capture goes on";
}

TEST_F(PolygonCommandsTest, LoadReplacesTheTreeAndRedraws)
{
    writeFile(path("in.plg"), kFile);
    const EditorState before = editor.state();
    view.fileAnswers = {path("in.plg")};
    editor.SpeedButton1Click();
    EXPECT_EQ(outline(tree), "Polygons\n\tPolygon 0\n\t\tPoint 0\n\t\t\tX=5\n\t\t\tY=4\n");
    EXPECT_EQ(pixels(), kFilePixels) << "the capture's marks are gone";
    // The state stays: the capture goes on and the numbers go on from where they were.
    const EditorState& after = editor.state();
    EXPECT_EQ(after.DataSaved, before.DataSaved);
    EXPECT_EQ(after.PolygonNumber, before.PolygonNumber);
    EXPECT_EQ(after.PointCount, before.PointCount);
    EXPECT_EQ(after.Points, before.Points);
    EXPECT_EQ(after.EditState, EditPhase::Capturing);
    // The next store goes under the new root.
    editor.Image1DblClick();
    editor.btnToTreeClick();
    EXPECT_EQ(tree.topLevelCount(), 1);
    EXPECT_EQ(tree.rootNode()->child(1)->label(), "Polygon 1");
}

TEST_F(PolygonCommandsTest, LoadCancelledChangesNothing)
{
    const std::string outlineBefore = outline(tree);
    const std::string pixelsBefore = pixels();
    editor.SpeedButton1Click();
    EXPECT_EQ(outline(tree), outlineBefore);
    EXPECT_EQ(pixels(), pixelsBefore);
}

// The file is read before the tree is touched: one that cannot be read costs
// nothing, and the picture keeps its marks.
TEST_F(PolygonCommandsTest, LoadThatCannotOpenKeepsTreeAndPicture)
{
    const std::string outlineBefore = outline(tree);
    const std::string pixelsBefore = pixels();
    view.fileAnswers = {path("gone.plg")};
    EXPECT_EQ(failureOf([&] { editor.SpeedButton1Click(); }), "Cannot open file " + path("gone.plg"));
    EXPECT_EQ(outline(tree), outlineBefore);
    EXPECT_EQ(pixels(), pixelsBefore);
}

TEST_F(PolygonCommandsTest, LoadWithALevelErrorKeepsTheLinesBeforeAndDoesNotRedraw)
{
    writeFile(path("bad.plg"), std::string(kFile) + "\t\t\t\t\tdeep\r\n\tPolygon 1\r\n");
    const std::string pixelsBefore = pixels();
    view.fileAnswers = {path("bad.plg")};
    EXPECT_EQ(failureOf([&] { editor.SpeedButton1Click(); }), "Invalid level (5) for item \"deep\"");
    EXPECT_EQ(outline(tree), "Polygons\n\tPolygon 0\n\t\tPoint 0\n\t\t\tX=5\n\t\t\tY=4\n");
    EXPECT_EQ(pixels(), pixelsBefore);
}

// The load completes; the redraw after it reports what it meets, over a clean picture.
TEST_F(PolygonCommandsTest, LoadThenRedrawFaultIsTheRedraws)
{
    writeFile(path("empty.plg"), "");
    writeFile(path("text.plg"), "Polygons\r\n\tPolygon 0\r\n\t\tPoint 0\r\n\t\t\tX=five\r\n\t\t\tY=4\r\n");
    view.fileAnswers = {path("empty.plg"), path("text.plg")};
    EXPECT_EQ(failureOf([&] { editor.SpeedButton1Click(); }), "Invalid index");
    EXPECT_TRUE(tree.empty());
    EXPECT_EQ(pixels().find('R'), std::string::npos) << "the picture was restored";
    EXPECT_EQ(failureOf([&] { editor.SpeedButton1Click(); }), "'five' is not a valid integer value");
    EXPECT_EQ(tree.nodeCount(), 5u);
}

// Whether the data counts as saved after saves, loads and the tree window's
// edits, and so whether leaving asks about it: an edit there is unsaved
// work, a load leaves the flag as it was.
struct SavedRow {
    const char* name;
    const char* steps; // S save, L load a polygon file, E an edit in the tree window
    bool saved;
};

void PrintTo(const SavedRow& row, std::ostream* os) { *os << row.name; }

class SavedAfterTest : public PolygonCommandsTest, public testing::WithParamInterface<SavedRow> {};

TEST_P(SavedAfterTest, TreeWindowEditsCountAsUnsavedWork)
{
    const SavedRow& row = GetParam();
    writeFile(path("in.plg"), kFile);
    for (const char* step = row.steps; *step != '\0'; ++step) {
        switch (*step) {
        case 'S':
            view.fileAnswers = {path("out.plg")};
            editor.btnGuardarClick();
            break;
        case 'L':
            view.fileAnswers = {path("in.plg")};
            editor.SpeedButton1Click();
            break;
        case 'E': editor.treeEdited(); break;
        }
    }
    EXPECT_EQ(editor.state().DataSaved, row.saved);
    editor.btnSalirClick();
    EXPECT_EQ(view.questions.size(), row.saved ? 0u : 1u);
    EXPECT_EQ(view.closeRequests, 1);
}

const SavedRow kSavedRows[] = {
    {"edit_after_a_save", "SE", false},
    {"save_after_an_edit", "ES", true},
    {"load_after_a_save", "SL", true},
    {"load_after_an_edit", "SEL", false},
    {"edit_after_a_load_after_a_save", "SLE", false},
};

INSTANTIATE_TEST_SUITE_P(Rows, SavedAfterTest, testing::ValuesIn(kSavedRows),
                         [](const auto& info) { return std::string(info.param.name); });

// Leaving, by the exit button or by closing the window otherwise.
enum class Leave { ExitButton, CloseBox };

struct LeaveRow {
    const char* name;
    bool saved;       // DataSaved before leaving
    bool answer;      // the answer to the question
    const char* file; // the save dialog's answer: "" cancels
    bool asks;
    bool closes;
    bool savedAfter;     // DataSaved afterwards
    const char* message; // the failure raised, "" for none
};

void PrintTo(const LeaveRow& row, std::ostream* os) { *os << row.name; }

class LeaveTest : public PolygonCommandsTest, public testing::WithParamInterface<std::tuple<Leave, LeaveRow>> {};

const LeaveRow kLeaveRows[] = {
    {"saved_closes_without_a_question", true, false, "", false, true, true, ""},
    // No covers Esc and closing the box as well: each answers other than Yes.
    {"no_closes_without_saving", false, false, "", true, true, false, ""},
    {"yes_saves_then_closes", false, true, "out.plg", true, true, true, ""},
    {"yes_then_cancel_closes_without_saving", false, true, "", true, true, false, ""},
    {"yes_then_failing_save_stays_open", false, true, "missing/out.plg", true, false, false,
     "Cannot create file <dir>/missing/out.plg"},
};

TEST_P(LeaveTest, AsksSavesAndClosesAsTheAnswersSay)
{
    const auto& [how, row] = GetParam();
    if (row.saved) {
        view.fileAnswers = {path("first.plg")};
        editor.btnGuardarClick();
        fs::remove(path("first.plg"));
    }
    view.confirmAnswers = {row.answer};
    view.fileAnswers = {row.file[0] ? std::optional<std::string>(path(row.file)) : std::nullopt};

    bool closes = false;
    std::string message;
    if (how == Leave::ExitButton) {
        message = failureOf([&] { editor.btnSalirClick(); });
        closes = view.closeRequests == 1;
    } else {
        message = failureOf([&] { closes = editor.FormCloseQuery(); });
        EXPECT_EQ(view.closeRequests, 0);
    }

    std::string expectedMessage = row.message;
    if (const std::size_t at = expectedMessage.find("<dir>"); at != std::string::npos)
        expectedMessage.replace(at, 5, dir.string());
    EXPECT_EQ(message, expectedMessage);
    EXPECT_EQ(closes, row.closes);
    EXPECT_EQ(editor.state().DataSaved, row.savedAfter);
    if (row.asks) {
        EXPECT_EQ(view.questions, (std::vector<std::string>{"No se han guardado los datos.¿Desea guardarlos?"}));
    } else {
        EXPECT_TRUE(view.questions.empty());
    }
    const bool wrote = row.answer && row.file == std::string("out.plg");
    EXPECT_EQ(fs::exists(path("out.plg")), wrote);
    if (wrote) {
        EXPECT_EQ(readFile(path("out.plg")), formatPolygonText(tree));
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, LeaveTest,
                         testing::Combine(testing::Values(Leave::ExitButton, Leave::CloseBox),
                                          testing::ValuesIn(kLeaveRows)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param) == Leave::ExitButton ? "exit_button_"
                                                                                             : "close_box_")
                                 + std::get<1>(info.param).name;
                         });

// The exit button's own close comes back to the window as a close request:
// the question is not asked twice.
TEST_F(PolygonCommandsTest, ExitButtonAsksOnceWhenItsCloseComesBack)
{
    view.confirmAnswers = {false};
    editor.btnSalirClick();
    EXPECT_EQ(view.closeRequests, 1);
    EXPECT_TRUE(editor.FormCloseQuery());
    EXPECT_EQ(view.questions.size(), 1u);
}

} // namespace
} // namespace quorvel
