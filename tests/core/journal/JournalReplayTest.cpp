// The journal against the tree it follows: seeded random changes of every
// kind the tree's notices carry, journaled, then the journal replayed into a
// fresh tree, which must show the same tree and capture; and journals cut or
// damaged anywhere in their last records, which must give back exactly the
// state of the last whole record.
#include "core/journal/JournalReplay.h"
#include "core/journal/JournalFile.h"
#include "core/journal/TreeJournal.h"
#include "store/tree/DetachedSubtree.h"
#include "store/tree/PolygonTree.h"
#include "tests/store/TreeOutline.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace quorvel {
namespace {

using testing_support::TempFolder;

std::string readAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A node picked at random among all, or nullptr on an empty tree.
TreeNode* anyNode(const PolygonTree& tree, std::mt19937& random)
{
    std::vector<TreeNode*> nodes;
    tree.visitInPreorder(
        [&nodes](const TreeNode& node, std::size_t) { nodes.push_back(const_cast<TreeNode*>(&node)); });
    if (nodes.empty())
        return nullptr;
    return nodes[std::uniform_int_distribution<std::size_t>(0, nodes.size() - 1)(random)];
}

// The tree, its journal and a second tree to trade contents with.
struct Journaled {
    TempFolder folder{"journal"};
    // The journal in folder, or in the folder given.
    explicit Journaled(const std::string& in = {}) : journalFolder(in.empty() ? folder.dir().string() : in) {}
    std::string journalFolder;
    FileDescriptor dir{::open(journalFolder.c_str(), O_RDONLY | O_DIRECTORY)};
    std::unique_ptr<JournalFile> file = JournalFile::create(dir.get(), "work.qvj");
    PolygonTree tree;
    PolygonTree other;
    TreeJournal journal{tree, *file};
    std::vector<std::unique_ptr<DetachedSubtree>> held;
    // The last change was a detach: putting it back is what an undo does now.
    bool undoable = false;
    CaptureRecord capture;

    std::string bytes()
    {
        file->flushNow();
        return readAll(journalFolder + "/work.qvj");
    }

    // One random change; its kind is random too.
    void change(std::mt19937& random, int step)
    {
        const std::string label = "n" + std::to_string(step) + std::string(std::size_t(step % 13), 'x');
        TreeNode* node = anyNode(tree, random);
        const bool undo = std::exchange(undoable, false);
        switch (std::uniform_int_distribution<int>(0, 9)(random)) {
        case 0:
        case 1: tree.appendChild(node, label); break;
        case 2: {
            const int count = node == nullptr ? tree.topLevelCount() : node->childCount();
            tree.insertChild(node, std::uniform_int_distribution<int>(0, count)(random), label);
            break;
        }
        case 3:
            if (node != nullptr)
                tree.setLabel(node, label);
            break;
        case 4:
            if (node != nullptr)
                tree.remove(node);
            break;
        case 5:
            if (node != nullptr) {
                held.push_back(std::make_unique<DetachedSubtree>());
                tree.detach(node, *held.back());
                undoable = true;
            }
            break;
        case 6:
            // An undo right after the detach puts the subtree back where it was.
            if (undo) {
                tree.reattach(*held.back());
                held.pop_back();
            } else {
                tree.appendTopLevel(label);
            }
            break;
        case 7: {
            // A load: the tree rebuilt under one bulk update.
            const PolygonTree::BulkUpdate bulk(tree);
            TreeNode* root = tree.appendTopLevel("Polygons");
            for (int i = 0; i < step % 5; ++i)
                tree.appendChild(tree.appendChild(root, label), "X=" + std::to_string(i));
            break;
        }
        case 8:
            held.clear();
            tree.swapContents(other);
            break;
        default:
            capture.polygonNumber = step;
            capture.phase = "ECM"[step % 3];
            capture.capturing = capture.phase == 'C';
            if (capture.corners.size() > 100 || step % 7 == 0)
                capture.corners.clear();
            capture.corners.push_back({step, -step});
            journal.captureChanged(capture);
        }
    }
};

TEST(JournalReplay, RandomChangesReplayIntoTheSameTree)
{
    for (const unsigned seed : {1U, 2U, 3U, 4U, 5U}) {
        Journaled work;
        ASSERT_NE(work.file, nullptr);
        std::mt19937 random(seed);
        for (int step = 0; step < 400; ++step) {
            work.change(random, step);
            if (step % 50 == 49 || step == 399) {
                PolygonTree replayed;
                const RecoveredWork recovered = replayJournal(work.bytes(), replayed);
                ASSERT_TRUE(recovered.known);
                ASSERT_FALSE(recovered.damaged) << "seed " << seed << " step " << step;
                ASSERT_EQ(outline(replayed), outline(work.tree)) << "seed " << seed << " step " << step;
                ASSERT_EQ(recovered.capture, work.capture) << "seed " << seed << " step " << step;
            }
        }
        EXPECT_TRUE(work.file->healthy());
    }
}

TEST(JournalReplay, ASaveRestartsTheJournalFromTheSavedState)
{
    Journaled work;
    TreeNode* root = work.tree.appendTopLevel("Polygons");
    for (int i = 0; i < 200; ++i)
        work.tree.appendChild(root, "Polygon " + std::to_string(i));
    work.journal.pictureLoaded(work.folder.path("work.qvj"));
    const std::size_t before = work.bytes().size();
    work.journal.saved("/home/ann/shapes.plg");
    const std::string saved = work.bytes();
    EXPECT_LT(saved.size(), before);

    PolygonTree replayed;
    RecoveredWork recovered = replayJournal(saved, replayed);
    EXPECT_EQ(outline(replayed), outline(work.tree));
    EXPECT_EQ(recovered.savedPath, "/home/ann/shapes.plg");
    ASSERT_TRUE(recovered.picture.has_value());
    EXPECT_EQ(recovered.picture->path, work.folder.path("work.qvj"));
    EXPECT_FALSE(recovered.unsaved);

    work.tree.setLabel(root->child(3), "renamed");
    recovered = replayJournal(work.bytes(), replayed);
    EXPECT_EQ(outline(replayed), outline(work.tree));
    EXPECT_TRUE(recovered.unsaved);
}

// The journal after each of a run of changes, and the tree it stood for.
struct Stage {
    std::size_t end;
    std::string outline;
    CaptureRecord capture;
};

std::vector<Stage> stagesOf(Journaled& work, int changes)
{
    std::mt19937 random(11);
    std::vector<Stage> stages{{work.bytes().size(), outline(work.tree), work.capture}};
    for (int step = 0; step < changes; ++step) {
        work.change(random, step);
        const std::size_t end = work.bytes().size();
        if (end != stages.back().end)
            stages.push_back({end, outline(work.tree), work.capture});
    }
    return stages;
}

// The stage a journal cut at size stands for: the last that ends within it.
const Stage& stageAt(const std::vector<Stage>& stages, std::size_t size)
{
    std::size_t i = 0;
    while (i + 1 < stages.size() && stages[i + 1].end <= size)
        ++i;
    return stages[i];
}

TEST(JournalReplay, ATornTailGivesTheStateOfTheLastWholeRecord)
{
    Journaled work;
    const std::vector<Stage> stages = stagesOf(work, 60);
    const std::string whole = work.bytes();
    ASSERT_GT(stages.size(), 8U);
    for (std::size_t cut = stages[stages.size() - 8].end; cut <= whole.size(); ++cut) {
        PolygonTree replayed;
        const RecoveredWork recovered = replayJournal(std::string_view(whole).substr(0, cut), replayed);
        const Stage& expected = stageAt(stages, cut);
        ASSERT_EQ(outline(replayed), expected.outline) << "cut at " << cut;
        ASSERT_EQ(recovered.capture, expected.capture) << "cut at " << cut;
        ASSERT_EQ(recovered.damaged, cut != expected.end) << "cut at " << cut;
    }
}

TEST(JournalReplay, ADamagedByteStopsTheReplayBeforeItsRecord)
{
    Journaled work;
    const std::vector<Stage> stages = stagesOf(work, 30);
    const std::string whole = work.bytes();
    for (std::size_t at = stages[stages.size() - 4].end; at < whole.size(); ++at) {
        std::string damaged = whole;
        damaged[at] = char(damaged[at] ^ 0x20);
        PolygonTree replayed;
        const RecoveredWork recovered = replayJournal(damaged, replayed);
        // The record holding the byte is the one after the last stage ending at or before it.
        ASSERT_EQ(outline(replayed), stageAt(stages, at).outline) << "byte " << at;
        ASSERT_TRUE(recovered.damaged) << "byte " << at;
    }
}

// An editor killed with SIGKILL more than the flush delay after its last
// change: the journal it leaves gives back everything. The child's changes
// are seeded, so the test makes the same ones to compare with.
TEST(JournalReplay, AKilledEditorLosesNothingOlderThanTheFlushDelay)
{
    for (const unsigned seed : {21U}) {
        Journaled expected;
        TempFolder folder("killed");
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            Journaled work(folder.dir().string());
            std::mt19937 random(seed);
            for (int step = 0; step < 300; ++step)
                work.change(random, step);
            ::usleep(useconds_t(JournalFile::kFlushDelay.count()) * 1500);
            // The fixture's own folder, which no destructor will remove now.
            std::filesystem::remove_all(work.folder.dir());
            ::raise(SIGKILL);
        }
        std::mt19937 random(seed);
        for (int step = 0; step < 300; ++step)
            expected.change(random, step);
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
        PolygonTree replayed;
        const RecoveredWork recovered = replayJournal(readAll(folder.path("work.qvj")), replayed);
        EXPECT_FALSE(recovered.damaged);
        EXPECT_EQ(outline(replayed), outline(expected.tree)) << "seed " << seed;
        EXPECT_EQ(recovered.capture, expected.capture) << "seed " << seed;
    }
}

TEST(JournalReplay, BytesOfAnotherKindRecoverNothing)
{
    PolygonTree replayed;
    replayed.appendTopLevel("left over");
    for (const std::string_view bytes :
         {std::string_view(), std::string_view("QVJRNL02...."), std::string_view("Polygons\n")}) {
        const RecoveredWork recovered = replayJournal(bytes, replayed);
        EXPECT_FALSE(recovered.known);
        EXPECT_TRUE(replayed.empty());
        EXPECT_EQ(recovered.records, 0U);
    }
}

} // namespace
} // namespace quorvel
