// The editor tells its journal what the tree's notices do not carry: each
// corner of the capture, its phase, the picture loaded, a save. Replayed, the
// journal gives back the tree and the capture as the editor had them.
#include "FakeView.h"
#include "NoPictureFiles.h"
#include "core/editor/Editor.h"
#include "core/file/PolygonFile.h"
#include "core/journal/JournalReplay.h"
#include "core/journal/TreeJournal.h"
#include "store/format/TreeShape.h"
#include "store/tree/PolygonTree.h"
#include "tests/store/TreeOutline.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace quorvel {
namespace {

CaptureRecord captureOf(const EditorState& state)
{
    return {state.PolygonNumber,
            char(state.EditState),
            state.Capturing,
            {state.Points.begin(), state.Points.begin() + state.PointCount}};
}

struct JournaledEditor {
    testing_support::TempFolder folder{"editor-journal"};
    FileDescriptor dir{::open(folder.dir().c_str(), O_RDONLY | O_DIRECTORY)};
    std::unique_ptr<JournalFile> file = JournalFile::create(dir.get(), "work.qvj");
    FakeView view;
    PolygonTree tree;
    Editor editor{view, tree, noPictureFiles()};
    TreeJournal journal{tree, *file};

    JournaledEditor()
    {
        editor.FormCreate();
        editor.setJournal(&journal);
    }

    RecoveredWork replay(PolygonTree& into)
    {
        file->flushNow();
        std::ifstream in(folder.path("work.qvj"), std::ios::binary);
        return replayJournal(std::string(std::istreambuf_iterator<char>(in), {}), into, folder.path("work.qvj"));
    }

    void expectReplayed(const char* stage)
    {
        PolygonTree replayed;
        const RecoveredWork work = replay(replayed);
        EXPECT_EQ(outline(replayed), outline(tree)) << stage;
        EXPECT_EQ(work.capture, captureOf(editor.state())) << stage;
        EXPECT_EQ(work.unsaved, !editor.state().DataSaved) << stage;
    }
};

TEST(EditorJournal, TheJournalFollowsTheCaptureTheTreeAndTheSave)
{
    JournaledEditor e;
    e.editor.btnNewPolClick();
    e.editor.Image1MouseDown(10, 20);
    e.editor.Image1MouseDown(30, 40);
    e.editor.Image1MouseDown(50, 5);
    e.expectReplayed("three corners");
    e.editor.takeBackLastCorner();
    e.expectReplayed("one taken back");
    e.editor.Image1MouseDown(70, 8);
    e.editor.Image1DblClick();
    e.expectReplayed("closed");
    e.editor.btnToTreeClick();
    e.expectReplayed("stored");

    e.view.fileAnswers = {e.folder.path("shapes.plg")};
    e.editor.btnGuardarClick();
    e.expectReplayed("saved");
    PolygonTree replayed;
    EXPECT_EQ(e.replay(replayed).savedPath, e.folder.path("shapes.plg"));

    e.editor.setTreeLabel(e.tree.rootNode()->child(0), "Polygon renamed");
    e.editor.btnNewPolClick();
    e.editor.Image1MouseDown(1, 2);
    e.expectReplayed("after the save");
}

TEST(EditorJournal, RecoveredWorkComesBackAsTheUnsavedCapture)
{
    JournaledEditor e;
    e.editor.btnNewPolClick();
    e.editor.Image1MouseDown(10, 20);
    e.editor.Image1MouseDown(30, 40);
    e.editor.Image1DblClick();
    e.editor.btnToTreeClick();
    e.editor.btnNewPolClick();
    e.editor.Image1MouseDown(5, 6);
    e.editor.Image1MouseDown(7, 8);
    e.editor.Image1DblClick();

    FakeView view;
    PolygonTree tree;
    Editor recovered(view, tree, noPictureFiles());
    recovered.FormCreate();
    recovered.recoverCapture(e.replay(tree));
    EXPECT_EQ(captureOf(recovered.state()), captureOf(e.editor.state()));
    EXPECT_FALSE(recovered.state().DataSaved);
    EXPECT_TRUE(view.enabled[ToolButton::btnToTree]);
    // The capture goes on where it stopped: the store gives the same tree.
    e.editor.btnToTreeClick();
    recovered.btnToTreeClick();
    EXPECT_EQ(outline(tree), outline(e.tree));
}

// A loaded polygon file is journaled as a copy kept beside the journal, not
// as a snapshot: the file may change or go afterwards, the copy stays.
TEST(EditorJournal, ALoadedFileIsKeptAsACopyThatLaterChangesDoNotReach)
{
    JournaledEditor e;
    PolygonTree source;
    createRoot(source);
    for (int i = 0; i < 50; ++i)
        appendCorners(source, source.appendChild(source.rootNode(), polygonLabel(i)),
                      std::vector<TPoint>{{i, 1}, {2, i}, {3, 3}});
    const std::string plg = e.folder.path("loaded.plg");
    SavePolygonFile(plg, source);
    e.view.fileAnswers = {plg};
    e.editor.SpeedButton1Click();
    e.expectReplayed("loaded");
    // As the tree window makes a label edit: a step, then unsaved work.
    e.editor.setTreeLabel(e.tree.rootNode()->child(7), "Polygon renamed");
    e.editor.treeEdited();
    e.expectReplayed("loaded and renamed");

    PolygonTree other;
    createRoot(other);
    SavePolygonFile(plg, other);
    PolygonTree replayed;
    const RecoveredWork work = e.replay(replayed);
    EXPECT_EQ(outline(replayed), outline(e.tree));
    EXPECT_EQ(work.loadedPath, plg);
    EXPECT_FALSE(work.damaged);
    // The copy goes with the journal at a clean end.
    e.file->finish(false, "");
    EXPECT_EQ(e.folder.entries(), std::set<std::string>{"loaded.plg"});
}

} // namespace
} // namespace quorvel
