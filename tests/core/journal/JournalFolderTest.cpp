// Where the journals live and what becomes of them: the user's own folder
// only, files no one else may read, one editor a journal, the last few
// journals of discarded work kept.
#include "core/journal/JournalFolder.h"
#include "core/journal/TreeRecords.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace quorvel {
namespace {

using namespace testing_support;

mode_t modeOf(const std::string& path)
{
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// XDG_STATE_HOME set to a folder of the test's own while it lives.
struct StateHome {
    TempFolder state{"state"};
    StateHome() { ::setenv("XDG_STATE_HOME", state.dir().c_str(), 1); }
    ~StateHome() { ::unsetenv("XDG_STATE_HOME"); }
};

TEST(JournalFolder, AJournalIsTheUsersAloneAndLockedWhileItsEditorRuns)
{
    const StateHome home;
    std::string chosen;
    const FileDescriptor folder = openJournalFolder(&chosen);
    ASSERT_TRUE(folder.valid());
    EXPECT_EQ(chosen, home.state.path("quorvel-editor/journals"));
    EXPECT_EQ(modeOf(chosen), 0700U);
    EXPECT_EQ(modeOf(home.state.path("quorvel-editor")), 0700U);

    std::unique_ptr<JournalFile> journal = startJournal(folder.get());
    ASSERT_NE(journal, nullptr);
    const std::string path = chosen + "/" + journal->name();
    EXPECT_EQ(modeOf(path), 0600U);
    // A second editor cannot take it, and does not offer it for recovery.
    const FileDescriptor second(::open(path.c_str(), O_RDONLY));
    EXPECT_NE(::flock(second.get(), LOCK_EX | LOCK_NB), 0);
    EXPECT_TRUE(recoverableJournals(folder.get()).empty());

    // A crash leaves it unlocked: then it is work to recover.
    journal->flushNow();
    journal->append(savedRecord("x"));
    journal.reset();
    EXPECT_EQ(recoverableJournals(folder.get()).size(), 1U);
}

TEST(JournalFolder, AFolderAnotherUserOwnsOrMayWriteIsRefused)
{
    if (!runningAsRoot())
        GTEST_SKIP() << "needs root to run as another user";
    const StateHome home;
    // Made by root, readable by all: not the unprivileged user's own.
    ASSERT_EQ(::mkdir(home.state.path("quorvel-editor").c_str(), 0755), 0);
    ASSERT_EQ(::mkdir(home.state.path("quorvel-editor/journals").c_str(), 0777), 0);
    ::chmod(home.state.dir().c_str(), 0755);
    const std::string outcome = runInChild([&] {
        if (!dropPrivileges())
            return std::string("cannot drop privileges");
        std::string chosen;
        const FileDescriptor folder = openJournalFolder(&chosen);
        if (chosen.starts_with(home.state.dir().string()))
            return "took " + chosen;
        return folder.valid() && modeOf(chosen) == 0700 ? std::string("fallback") : "none: " + chosen;
    });
    EXPECT_EQ(outcome, "fallback");

    // The user's own folder that others may write to is refused too.
    giveToUnprivilegedUser(home.state.path("quorvel-editor"));
    giveToUnprivilegedUser(home.state.path("quorvel-editor/journals"));
    ::chmod(home.state.path("quorvel-editor").c_str(), 0700);
    ::chmod(home.state.path("quorvel-editor/journals").c_str(), 0777);
    EXPECT_EQ(runInChild([&] {
                  if (!dropPrivileges())
                      return std::string("cannot drop privileges");
                  std::string chosen;
                  const FileDescriptor folder = openJournalFolder(&chosen);
                  return chosen.starts_with(home.state.dir().string()) ? "took " + chosen : std::string("refused");
              }),
              "refused");
}

TEST(JournalFolder, ACleanEndRemovesTheJournalAndADiscardKeepsTheLastFive)
{
    const StateHome home;
    const FileDescriptor folder = openJournalFolder();
    ASSERT_TRUE(folder.valid());
    std::unique_ptr<JournalFile> clean = startJournal(folder.get());
    endJournal(*clean, folder.get(), false);
    clean.reset();
    EXPECT_TRUE(recoverableJournals(folder.get()).empty());

    // Exit journals named as seven exits of different times would be.
    for (int i = 0; i < 7; ++i) {
        const std::string name = "exit-2026010" + std::to_string(i + 1) + "-120000-1.qvj";
        ::close(::openat(folder.get(), name.c_str(), O_CREAT | O_WRONLY, 0600));
    }
    std::unique_ptr<JournalFile> discarded = startJournal(folder.get());
    discarded->append(savedRecord("x"));
    endJournal(*discarded, folder.get(), true);
    const std::string kept = discarded->name();
    discarded.reset();
    const std::vector<std::string> left = recoverableJournals(folder.get());
    ASSERT_EQ(left.size(), kKeptExits);
    EXPECT_EQ(left.front(), kept);
    EXPECT_EQ(left.back(), "exit-20260104-120000-1.qvj");
}

} // namespace
} // namespace quorvel
