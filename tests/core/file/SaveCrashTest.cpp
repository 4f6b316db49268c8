// A save killed at any moment (kill -9, as a crash or a power cut stops it):
// the file then holds exactly its old content or exactly its new one, or, for
// a file written in place, its old content waits in the recovery folder; and
// the next save leaves nothing else beside the file. Each path of the save is
// killed at random moments over its measured time and at each of its steps.
#include "core/file/PolygonFile.h"
#include "core/file/SaveSteps.h"
#include "store/format/PolygonText.h"
#include "store/tree/PolygonTree.h"
#include "store/format/TreeShape.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/FailureOf.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <ostream>
#include <random>
#include <set>
#include <string>

namespace quorvel {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

enum class SaveWay { Rename, InPlaceForAHardLink, InPlaceInAReadOnlyFolder };

struct CrashRow {
    const char* name;
    SaveWay way;
};

void PrintTo(const CrashRow& row, std::ostream* os) { *os << row.name; }

// The step at which the child kills itself, counted from 1; 0 for none.
int stepToDieAt = 0;
int stepsReached = 0;

void dieAtChosenStep(const char* /*step*/)
{
    if (++stepsReached == stepToDieAt)
        ::raise(SIGKILL);
}

void fillTree(PolygonTree& tree, int polygons, const char* label)
{
    createRoot(tree);
    for (int p = 0; p < polygons; ++p) {
        TreeNode* polygon = tree.appendChild(tree.rootNode(), label);
        for (int i = 0; i < 4; ++i) {
            TreeNode* point = tree.appendChild(polygon, pointLabel(i));
            tree.appendChild(point, xLabel(p * 7 + i));
            tree.appendChild(point, yLabel(p));
        }
    }
}

std::string textOf(int polygons, const char* label)
{
    PolygonTree tree;
    fillTree(tree, polygons, label);
    return formatPolygonText(tree);
}

// The polygons of the old and the new tree: a few megabytes of file, fewer
// under AddressSanitizer, where making the text takes twenty times as long.
constexpr int kScale = testing_support::kAddressSpaceCanBeLimited ? 1 : 8;
constexpr int kOldPolygons = 12000 / kScale;
constexpr int kNewPolygons = 18000 / kScale;

struct Outcomes {
    int kills = 0;
    int oldContent = 0;
    int newContent = 0;
    int recoverable = 0;
    int lost = 0;
    int leftInRecoveryFolder = 0;
    int leftBeside = 0;
};

class SaveCrashTest : public testing_support::TempFolderTest, public testing::WithParamInterface<CrashRow> {
protected:
    SaveCrashTest()
        : TempFolderTest("savecrash"), old_(textOf(kOldPolygons, "old")), new_(textOf(kNewPolygons, "new polygon"))
    {
        fillTree(newTree_, kNewPolygons, "new polygon");
        ::chmod(dir().c_str(), 0755);
        testing_support::giveToUnprivilegedUser(dir().string());
        fs::create_directory(work());
        fs::create_directory(state());
        ::chmod(state().c_str(), 0700);
        testing_support::giveToUnprivilegedUser(work());
        testing_support::giveToUnprivilegedUser(state());
        writeOld();
        if (GetParam().way == SaveWay::InPlaceForAHardLink)
            fs::create_hard_link(target(), work() + "/other.plg");
        if (GetParam().way == SaveWay::InPlaceInAReadOnlyFolder)
            ::chmod(work().c_str(), 0555);
    }

    std::string work() const { return path("work"); }
    std::string state() const { return path("state"); }
    std::string target() const { return work() + "/shapes.plg"; }
    std::string backups() const { return state() + "/quorvel-editor/backups"; }

    // The old content, put back in place so that the file stays the same file.
    void writeOld() const
    {
        std::ofstream(target(), std::ios::binary | std::ios::trunc) << old_;
        testing_support::giveToUnprivilegedUser(target());
        ::chmod(target().c_str(), 0640);
    }

    // Starts a save of the new tree as the unprivileged user, stopping itself
    // at step dieAt (0: not).
    pid_t startSave(int dieAt) const
    {
        const pid_t child = ::fork();
        if (child != 0)
            return child;
        if (!testing_support::dropPrivileges())
            ::_exit(3);
        ::setenv("XDG_STATE_HOME", state().c_str(), 1);
        stepToDieAt = dieAt;
        watchSaveSteps(dieAtChosenStep);
        const std::string said = testing_support::failureOf([&] { SavePolygonFile(target(), newTree_); });
        ::_exit(said.empty() ? 0 : 4);
    }

    // The status of the save, killed after delay when one is given.
    static int waitFor(pid_t child, std::chrono::microseconds delay = std::chrono::microseconds(-1))
    {
        if (delay.count() >= 0) {
            ::usleep(useconds_t(delay.count()));
            ::kill(child, SIGKILL);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        return status;
    }

    // What a killed save left, then a save to its end, then the old file back.
    void judge(int status, Outcomes& outcomes) const
    {
        const bool killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
        ASSERT_TRUE(killed || (WIFEXITED(status) && WEXITSTATUS(status) == 0)) << "status " << status;
        if (!killed)
            return;
        ++outcomes.kills;
        const std::string content = readFile(target());
        std::set<std::string> backedUp;
        if (fs::exists(backups()))
            for (const auto& entry : fs::directory_iterator(backups()))
                backedUp.insert(readFile(entry.path()));
        if (content == old_)
            ++outcomes.oldContent;
        else if (content == new_)
            ++outcomes.newContent;
        else if (backedUp.count(old_) != 0 && GetParam().way != SaveWay::Rename)
            ++outcomes.recoverable;
        else
            ++outcomes.lost;

        ASSERT_EQ(waitFor(startSave(0)), 0) << "the next save failed";
        EXPECT_EQ(readFile(target()), new_);
        std::set<std::string> beside;
        for (const auto& entry : fs::directory_iterator(work()))
            beside.insert(entry.path().filename().string());
        const std::set<std::string> expected = GetParam().way == SaveWay::InPlaceForAHardLink
            ? std::set<std::string>{"shapes.plg", "other.plg"}
            : std::set<std::string>{"shapes.plg"};
        outcomes.leftBeside += beside == expected ? 0 : 1;
        EXPECT_EQ(beside, expected);
        // What stays in the recovery folder is the old content, kept for the
        // user until they remove it.
        if (fs::exists(backups()))
            for (const auto& entry : fs::directory_iterator(backups())) {
                ++outcomes.leftInRecoveryFolder;
                EXPECT_EQ(readFile(entry.path()), old_) << entry.path();
            }
        fs::remove_all(state() + "/quorvel-editor");
        writeOld();
    }

    PolygonTree newTree_;
    std::string old_;
    std::string new_;
};

TEST_P(SaveCrashTest, KilledSaveLosesNothingAndLeavesNothing)
{
    // How long a whole save takes (the shortest of a few), so that random
    // kills fall all over it.
    Clock::duration saveTime = Clock::duration::max();
    for (int run = 0; run < 3; ++run) {
        const Clock::time_point start = Clock::now();
        ASSERT_EQ(waitFor(startSave(0)), 0);
        saveTime = std::min(saveTime, Clock::now() - start);
        writeOld();
    }
    const auto shortest = std::chrono::duration_cast<std::chrono::microseconds>(saveTime);

    Outcomes random;
    std::mt19937 pick(20270102);
    std::uniform_int_distribution<long> delay(0, shortest.count());
    for (int run = 0; random.kills < 50 && run < 400; ++run)
        judge(waitFor(startSave(0), std::chrono::microseconds(delay(pick))), random);

    Outcomes targeted;
    int steps = 0;
    for (int dieAt = 1;; ++dieAt) {
        const int status = waitFor(startSave(dieAt));
        judge(status, targeted);
        if (!WIFSIGNALED(status))
            break;
        steps = dieAt;
    }

    for (const auto& [kind, outcomes] : {std::pair{"random", random}, std::pair{"at each step", targeted}}) {
        std::cout << GetParam().name << ", killed " << kind << " (" << outcomes.kills << " kills, save of "
                  << new_.size() << " bytes in " << shortest.count() << " us, " << steps << " steps): old "
                  << outcomes.oldContent << ", new " << outcomes.newContent << ", recoverable " << outcomes.recoverable
                  << ", lost " << outcomes.lost << "; left in the recovery folder after the next save "
                  << outcomes.leftInRecoveryFolder << ", beside after the next save " << outcomes.leftBeside << "\n";
        EXPECT_EQ(outcomes.lost, 0) << kind;
        EXPECT_EQ(outcomes.leftBeside, 0) << kind;
    }
    EXPECT_GE(random.kills, 50);
}

// In the child: from the moment the old content is backed up, files may grow
// to 2 MB, so the new content fails on its way over the old, which fits.
void limitSizeOnceBackedUp(const char* step)
{
    if (std::string(step) == "old content backed up") {
        const rlimit limit{2000000, 2000000};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
}

// A write in place that fails halfway puts the old content back from its copy
// and says why; neither the file nor the recovery folder is left otherwise.
TEST(SaveInPlaceFailureTest, FailureHalfwayPutsTheOldContentBack)
{
    const testing_support::TempFolder folder("savehalf");
    const std::string file = folder.path("a.plg");
    const std::string old = textOf(12000, "old");
    std::ofstream(file, std::ios::binary) << old;
    fs::create_hard_link(file, folder.path("b.plg"));
    PolygonTree tree;
    fillTree(tree, 18000, "new polygon");
    ASSERT_LT(old.size(), 2000000u);
    ASSERT_GT(formatPolygonText(tree).size(), 2000000u);

    const std::string said = testing_support::runInChild([&] {
        ::setenv("XDG_STATE_HOME", folder.path("state").c_str(), 1);
        watchSaveSteps(limitSizeOnceBackedUp);
        return testing_support::failureOf([&] { SavePolygonFile(file, tree); });
    });
    EXPECT_EQ(said, "Cannot write file " + file + ": File too large");
    EXPECT_TRUE(readFile(file) == old) << "the file holds " << readFile(file).size() << " bytes";
    EXPECT_TRUE(fs::is_empty(folder.path("state/quorvel-editor/backups")));
}

const CrashRow kCrashRows[] = {
    {"rename", SaveWay::Rename},
    {"in_place_hard_link", SaveWay::InPlaceForAHardLink},
    {"in_place_read_only_folder", SaveWay::InPlaceInAReadOnlyFolder},
};

INSTANTIATE_TEST_SUITE_P(Ways, SaveCrashTest, testing::ValuesIn(kCrashRows),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace quorvel
