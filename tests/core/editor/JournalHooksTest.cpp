// The editor tells its journal what the tree's notices do not carry: each
// corner of the capture, its phase, the picture loaded, a save. Replayed, the
// journal gives back the tree and the capture as the editor had them.
#include "FakeView.h"
#include "NoPictureFiles.h"
#include "core/editor/Editor.h"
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
#include <string>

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
        return replayJournal(std::string(std::istreambuf_iterator<char>(in), {}), into);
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

} // namespace
} // namespace quorvel
