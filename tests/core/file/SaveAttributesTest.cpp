// What a save keeps of the file it replaces and of its neighbours: who may
// read the new content while it is written, ACLs and extended attributes, the
// owner and group of a file in a shared folder, a target rename() cannot
// replace, and the temporaries an interrupted save left.
#include "core/file/PolygonFile.h"
#include "core/file/SafeReplace.h"
#include "core/file/SaveBackup.h"
#include "core/file/SaveTemporary.h"
#include "store/format/PolygonText.h"
#include "store/tree/PolygonTree.h"
#include "store/format/TreeShape.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/FailureOf.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace quorvel {
namespace {

namespace fs = std::filesystem;
using testing_support::failureOf;
using testing_support::kUnprivilegedUser;

std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeFile(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

std::string attributeOf(const std::string& path, const char* name)
{
    std::string value(4096, '\0');
    const ssize_t size = ::getxattr(path.c_str(), name, value.data(), value.size());
    return size < 0 ? std::string("none") : value.substr(0, std::size_t(size));
}

// An access ACL as the kernel keeps it in system.posix_acl_access: a version
// word, then (tag, permissions, id) entries in tag order.
std::string accessAcl(const std::vector<std::uint32_t>& entries)
{
    std::string bytes;
    auto put = [&bytes](std::uint32_t value, int size) {
        for (int i = 0; i < size; ++i)
            bytes += char((value >> (8 * i)) & 0xFF);
    };
    put(2, 4);
    for (std::size_t i = 0; i + 3 <= entries.size(); i += 3) {
        put(entries[i], 2);
        put(entries[i + 1], 2);
        put(entries[i + 2], 4);
    }
    return bytes;
}

constexpr std::uint32_t kUserObj = 0x01, kUser = 0x02, kGroupObj = 0x04, kMask = 0x10, kOther = 0x20;
constexpr std::uint32_t kNoId = 0xFFFFFFFF;

// $XDG_STATE_HOME, which holds the recovery folder, set to folder while this
// lives.
class StateFolder {
public:
    explicit StateFolder(const std::string& folder)
    {
        if (const char* previous = std::getenv("XDG_STATE_HOME"))
            previous_ = previous;
        ::setenv("XDG_STATE_HOME", folder.c_str(), 1);
    }
    ~StateFolder()
    {
        if (previous_)
            ::setenv("XDG_STATE_HOME", previous_->c_str(), 1);
        else
            ::unsetenv("XDG_STATE_HOME");
    }
    StateFolder(const StateFolder&) = delete;
    StateFolder& operator=(const StateFolder&) = delete;

private:
    std::optional<std::string> previous_;
};

class SaveAttributesTest : public testing_support::TempFolderTest {
protected:
    SaveAttributesTest() : TempFolderTest("saveattr")
    {
        ::chmod(dir().c_str(), 0755);
        createRoot(tree_);
        for (int p = 0; p < 300; ++p)
            tree_.appendChild(tree_.rootNode(), polygonLabel(p));
        saved_ = formatPolygonText(tree_);
    }

    // Saves in a child as the unprivileged user (in group, if given) and tells
    // what the save said.
    std::string saveAsUser(const std::string& file, gid_t group = 0) const
    {
        return testing_support::runInChild([&] {
            const bool dropped
                = group != 0 ? testing_support::dropPrivilegesKeepingGroup(group) : testing_support::dropPrivileges();
            if (!dropped)
                return std::string("cannot drop privileges");
            return failureOf([&] { SavePolygonFile(file, tree_); });
        });
    }

    // Whether the unprivileged user may open file for reading.
    static bool userCanRead(const std::string& file)
    {
        return testing_support::runInChild([&] {
                   if (!testing_support::dropPrivileges())
                       return std::string("cannot drop privileges");
                   const int fd = ::open(file.c_str(), O_RDONLY);
                   if (fd >= 0)
                       ::close(fd);
                   return std::string(fd >= 0 ? "yes" : "no");
               })
            == "yes";
    }

    PolygonTree tree_;
    std::string saved_;
};

TEST_F(SaveAttributesTest, TemporaryIsBornWithNoAccessForOthersWhateverTheUmask)
{
    const mode_t previous = ::umask(0);
    const SaveTemporary temp(path("shapes.plg"));
    ::umask(previous);
    ASSERT_TRUE(temp.valid());
    struct stat info {};
    ASSERT_EQ(::fstat(temp.fd(), &info), 0);
    EXPECT_EQ(info.st_mode & 077, 0u);
}

// While the new content is written, no name in the folder leads to it: a crash
// then leaves nothing behind, and nobody can open it on the way.
TEST_F(SaveAttributesTest, NothingIsNamedBesideTheTargetWhileItIsWritten)
{
    const std::string file = path("shapes.plg");
    writeFile(file, "old");
    std::set<std::string> seen;
    replaceFile(file, [&](int fd) {
        seen = entries();
        ASSERT_EQ(::write(fd, "new", 3), 3);
    });
    EXPECT_EQ(seen, (std::set<std::string>{"shapes.plg"}));
    EXPECT_EQ(readFile(file), "new");
}

// An ACL that keeps a user out and attributes of the user's own go with the
// file, whoever saves it.
TEST_F(SaveAttributesTest, AclsAndAttributesAreKept)
{
    const std::string acl = accessAcl(
        {kUserObj, 6, kNoId, kUser, 0, kUnprivilegedUser, kGroupObj, 4, kNoId, kMask, 4, kNoId, kOther, 4, kNoId});
    const std::string file = path("shapes.plg");
    writeFile(file, "old");
    ::chmod(file.c_str(), 0644);
    ASSERT_EQ(::setxattr(file.c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0), 0);
    ASSERT_EQ(::setxattr(file.c_str(), "user.origin", "camera 2", 8, 0), 0);
    ASSERT_FALSE(userCanRead(file));

    SavePolygonFile(file, tree_);
    EXPECT_EQ(readFile(file), saved_);
    EXPECT_EQ(attributeOf(file, "system.posix_acl_access"), acl);
    EXPECT_EQ(attributeOf(file, "user.origin"), "camera 2");
    EXPECT_FALSE(userCanRead(file));
    EXPECT_EQ(entries(), (std::set<std::string>{"shapes.plg"}));
}

TEST_F(SaveAttributesTest, AttributesOfTheUsersOwnFileAreKeptWhenTheUserSaves)
{
    if (!testing_support::runningAsRoot())
        GTEST_SKIP() << "arranging this needs root";
    // Root may set a security attribute; its owner may not, so the file is
    // written in place rather than lose it.
    const std::string acl
        = accessAcl({kUserObj, 6, kNoId, kUser, 0, 1234, kGroupObj, 4, kNoId, kMask, 4, kNoId, kOther, 4, kNoId});
    const std::string file = path("shapes.plg");
    writeFile(file, "old");
    ::chown(file.c_str(), kUnprivilegedUser, testing_support::kUnprivilegedGroup);
    testing_support::giveToUnprivilegedUser(dir().string());
    ASSERT_EQ(::setxattr(file.c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0), 0);
    ASSERT_EQ(::setxattr(file.c_str(), "user.origin", "scan", 4, 0), 0);
    const bool labelled = ::setxattr(file.c_str(), "security.quorvel", "label", 5, 0) == 0;

    EXPECT_EQ(saveAsUser(file), "");
    EXPECT_EQ(readFile(file), saved_);
    EXPECT_EQ(attributeOf(file, "system.posix_acl_access"), acl);
    EXPECT_EQ(attributeOf(file, "user.origin"), "scan");
    if (labelled) {
        EXPECT_EQ(attributeOf(file, "security.quorvel"), "label");
    }
    EXPECT_EQ(entries(), (std::set<std::string>{"shapes.plg"}));
}

// A folder shared by a group: a member saving another member's file leaves it
// that member's, in that group.
TEST_F(SaveAttributesTest, AnotherUsersFileInASharedFolderKeepsItsOwnerAndGroup)
{
    if (!testing_support::runningAsRoot())
        GTEST_SKIP() << "arranging this needs root";
    constexpr gid_t kShared = 100;
    const std::string shared = path("shared");
    fs::create_directory(shared);
    ::chown(shared.c_str(), 0, kShared);
    ::chmod(shared.c_str(), 0775);
    const std::string theirs = shared + "/theirs.plg";
    const std::string mine = shared + "/mine.plg";
    for (const std::string& file : {theirs, mine}) {
        writeFile(file, "old");
        ::chmod(file.c_str(), 0664);
    }
    ::chown(theirs.c_str(), 1234, kShared);
    ::chown(mine.c_str(), kUnprivilegedUser, kShared);

    for (const std::string& file : {theirs, mine}) {
        EXPECT_EQ(saveAsUser(file, kShared), "") << file;
        struct stat info {};
        ASSERT_EQ(::stat(file.c_str(), &info), 0);
        EXPECT_EQ(info.st_uid, file == theirs ? 1234u : kUnprivilegedUser) << file;
        EXPECT_EQ(info.st_gid, kShared) << file;
        EXPECT_EQ(info.st_mode & 07777, 0664u) << file;
        EXPECT_EQ(readFile(file), saved_) << file;
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(shared), fs::directory_iterator()), 2);
}

// A file with another file mounted over it cannot be renamed over; it is
// written in place as a plain write would.
TEST_F(SaveAttributesTest, BindMountedFileIsWrittenInPlace)
{
    if (!testing_support::runningAsRoot())
        GTEST_SKIP() << "mounting needs root";
    const std::string file = path("shapes.plg");
    const std::string source = path("source.plg");
    writeFile(file, "under");
    writeFile(source, "old");
    const std::string said = testing_support::runInChild([&] {
        if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0
            || ::mount(source.c_str(), file.c_str(), nullptr, MS_BIND, nullptr) != 0)
            return std::string("cannot mount");
        const std::string said = failureOf([&] { SavePolygonFile(file, tree_); });
        return said + (readFile(file) == saved_ ? "" : " not new");
    });
    if (said == "cannot mount")
        GTEST_SKIP() << "no file can be mounted here";
    EXPECT_EQ(said, "");
    EXPECT_EQ(readFile(source), saved_);
    EXPECT_EQ(readFile(file), "under");
    EXPECT_EQ(entries(), (std::set<std::string>{"shapes.plg", "source.plg"}));
}

pid_t deadProcess()
{
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

// Temporaries left by saves of processes that died are removed by the next
// save beside them; those of a live process, of another owner or of another
// name stay.
TEST_F(SaveAttributesTest, NextSaveRemovesTheTemporariesOfDeadSaves)
{
    const std::string dead = std::to_string(deadProcess());
    const std::string live = std::to_string(::getpid());
    const std::set<std::string> kept{".shapes.plg." + live + ".1.tmp", ".other.plg." + dead + ".1.tmp",
                                     ".shapes.plg.tmp", ".shapes.plg." + dead + ".x.tmp",
                                     "shapes.plg." + dead + ".1.tmp"};
    const std::set<std::string> removed{".shapes.plg." + dead + ".1.tmp", ".shapes.plg." + dead + ".27.tmp"};
    for (const std::set<std::string>* names : {&kept, &removed})
        for (const std::string& name : *names)
            writeFile(path(name), "left");
    const std::string othersName = ".shapes.plg." + dead + ".2.tmp";
    writeFile(path(othersName), "theirs");
    const bool othersFile = testing_support::runningAsRoot();
    if (othersFile)
        testing_support::giveToUnprivilegedUser(path(othersName));
    writeFile(path("shapes.plg"), "old");

    SavePolygonFile(path("shapes.plg"), tree_);
    std::set<std::string> expected = kept;
    expected.insert("shapes.plg");
    if (othersFile)
        expected.insert(othersName);
    EXPECT_EQ(entries(), expected);
}

// Copies of old content that saves of processes now gone left in the recovery
// folder are needless where the file holds the copy's content (the crash came
// before the file was touched) or the content that save was writing, as the
// digest in the copy's name tells (the crash came once it was written): the
// next save of that file in place removes them. Other copies stay: of other
// content, of live processes, of other files.
TEST_F(SaveAttributesTest, NextSaveInPlaceRemovesNeedlessCopiesOfDeadSaves)
{
    const std::string file = path("a.plg");
    writeFile(file, "old");
    fs::create_hard_link(file, path("b.plg"));
    const std::string backups = path("state/quorvel-editor/backups");
    fs::create_directories(backups);
    for (const std::string& folder : {path("state"), path("state/quorvel-editor"), backups})
        fs::permissions(folder, fs::perms::owner_all);
    std::string encoded;
    for (const char c : fs::path(file).lexically_normal().string())
        encoded += c == '/' ? std::string("%2F") : std::string(1, c);
    const int current = ::open(file.c_str(), O_RDONLY);
    const std::string wroteTheFile = contentDigest(current);
    ::close(current);
    const std::string other(kDigestLength, '0');
    const std::string dead = std::to_string(deadProcess());
    const std::string live = std::to_string(::getpid());
    auto name = [&](const std::string& pid, const std::string& digest, const std::string& of = "") {
        return encoded + of + ".20270101-000000." + pid + "." + digest + ".old";
    };
    struct Copy {
        std::string name;
        std::string content;
        bool needless;
    };
    const Copy copies[] = {
        {name(dead, other), "old", true},          {name(dead, wroteTheFile), "older", true},
        {name(dead, other) + "x", "older", false}, {name(dead, other, "x"), "old", false},
        {name(live, other), "old", false},         {name(dead, "1" + other.substr(1)), "older", false},
    };
    std::set<std::string> kept;
    for (const Copy& copy : copies) {
        writeFile(backups + "/" + copy.name, copy.content);
        if (!copy.needless)
            kept.insert(copy.name);
    }

    {
        const StateFolder state(path("state"));
        SavePolygonFile(file, tree_);
    }

    EXPECT_EQ(readFile(path("b.plg")), saved_);
    std::set<std::string> left;
    for (const auto& entry : fs::directory_iterator(backups))
        left.insert(entry.path().filename().string());
    EXPECT_EQ(left, kept);
}

// The copies of old content are private to the user: a recovery folder, or
// the folder holding it, that others may write to is passed over for the next
// one, as another user could swap the copies' folder there.
TEST_F(SaveAttributesTest, ARecoveryFolderOthersMayWriteToIsNotUsed)
{
    const StateFolder state(path("state"));
    for (const char* open : {"state/quorvel-editor", "state/quorvel-editor/backups"}) {
        fs::remove_all(path("state"));
        fs::create_directories(path("state/quorvel-editor/backups"));
        for (const char* folder : {"state", "state/quorvel-editor", "state/quorvel-editor/backups"})
            ::chmod(path(folder).c_str(), 0700);
        ::chmod(path(open).c_str(), 0777);
        EXPECT_NE(recoveryFolder(), path("state/quorvel-editor/backups")) << open;
    }
    ::chmod(path("state/quorvel-editor").c_str(), 0700);
    ::chmod(path("state/quorvel-editor/backups").c_str(), 0700);
    EXPECT_EQ(recoveryFolder(), path("state/quorvel-editor/backups"));
}

} // namespace
} // namespace quorvel
