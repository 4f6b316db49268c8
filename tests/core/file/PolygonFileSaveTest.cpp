// Saving and loading polygon files on disk: the bytes, and what a failure
// leaves behind.
#include "core/file/PolygonFile.h"
#include "store/Failure.h"
#include "store/format/PolygonText.h"
#include "store/tree/PolygonTree.h"
#include "store/format/TreeShape.h"
#include "tests/store/TreeOutline.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/FailureOf.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cstdio>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <ostream>
#include <set>
#include <string>

namespace quorvel {
namespace {

namespace fs = std::filesystem;
using testing_support::failureOf;

std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeFile(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// A fresh folder for each test, removed afterwards.
class PolygonFileDiskTest : public testing_support::TempFolderTest {
protected:
    PolygonFileDiskTest() : TempFolderTest("plgfile") {}

    // A tree of a few polygons as the capture builds it.
    static void fill(PolygonTree& tree, int polygons = 3)
    {
        createRoot(tree);
        for (int p = 0; p < polygons; ++p) {
            TreeNode* polygon = tree.appendChild(tree.rootNode(), polygonLabel(p));
            for (int i = 0; i < 4; ++i) {
                TreeNode* point = tree.appendChild(polygon, pointLabel(i));
                tree.appendChild(point, xLabel(p * 100 + i));
                tree.appendChild(point, yLabel(-i));
            }
        }
    }
};

TEST_F(PolygonFileDiskTest, SaveThenLoadGivesTheSameTree)
{
    PolygonTree tree;
    fill(tree);
    tree.appendTopLevel("second top \xE9");
    const std::string file = path("shapes.plg");
    SavePolygonFile(file, tree);
    EXPECT_EQ(readFile(file), formatPolygonText(tree));
    EXPECT_EQ(entries(), (std::set<std::string>{"shapes.plg"}));

    PolygonTree back;
    back.appendTopLevel("replaced");
    LoadPolygonFile(file, back);
    EXPECT_EQ(outline(back), outline(tree));
}

TEST_F(PolygonFileDiskTest, EmptyTreeGivesAnEmptyFileAndLoadsAsNoNode)
{
    PolygonTree tree;
    const std::string file = path("empty.plg");
    writeFile(file, "old content\r\n");
    SavePolygonFile(file, tree);
    EXPECT_EQ(fs::file_size(file), 0u);

    PolygonTree back;
    createRoot(back);
    LoadPolygonFile(file, back);
    EXPECT_TRUE(back.empty());
}

TEST_F(PolygonFileDiskTest, SaveReplacesALongerFileWholly)
{
    const std::string file = path("shapes.plg");
    writeFile(file, std::string(100000, 'x'));
    PolygonTree tree;
    fill(tree, 1);
    SavePolygonFile(file, tree);
    EXPECT_EQ(readFile(file), formatPolygonText(tree));
    EXPECT_EQ(entries(), (std::set<std::string>{"shapes.plg"}));
}

TEST_F(PolygonFileDiskTest, LoadWithALevelErrorKeepsTheLinesBefore)
{
    const std::string file = path("bad.plg");
    writeFile(file, "Polygons\r\n\tPolygon 0\r\n\t\t\tX=1\r\n\tPolygon 1\r\n");
    PolygonTree tree;
    EXPECT_EQ(failureOf([&] { LoadPolygonFile(file, tree); }), "Invalid level (3) for item \"X=1\"");
    EXPECT_EQ(outline(tree), "Polygons\n\tPolygon 0\n");
}

// A file of megabytes, given back to the system as it is read: the whole tree,
// and with an error at its end, every line before the error.
TEST_F(PolygonFileDiskTest, LoadOfManyMegabytesReadsEveryLine)
{
    PolygonTree tree;
    fill(tree, 50000);
    const std::string text = formatPolygonText(tree);
    ASSERT_GT(text.size(), std::size_t{6} << 20);
    const std::string file = path("large.plg");
    writeFile(file, text);
    PolygonTree back;
    LoadPolygonFile(file, back);
    EXPECT_EQ(formatPolygonText(back), text);

    writeFile(file, text + "\t\t\t\t\tdeep\r\n\tPolygon 1\r\n");
    EXPECT_EQ(failureOf([&] { LoadPolygonFile(file, back); }), "Invalid level (5) for item \"deep\"");
    EXPECT_EQ(formatPolygonText(back), text);
}

// Files that cannot be opened leave the tree as it was, and its views hear nothing.
TEST_F(PolygonFileDiskTest, LoadThatCannotOpenLeavesTheTree)
{
    class Listener : public TreeObserver {
    public:
        int heard = 0;
        void aboutToReset() noexcept override { ++heard; }
        void reset() noexcept override { ++heard; }
    } listener;
    fs::create_directory(path("folder.plg"));
    for (const std::string& file : {path("missing.plg"), path("folder.plg"), path("missing/x.plg")}) {
        PolygonTree tree;
        fill(tree, 1);
        const std::string before = outline(tree);
        tree.addObserver(&listener);
        EXPECT_EQ(failureOf([&] { LoadPolygonFile(file, tree); }), "Cannot open file " + file);
        tree.removeObserver(&listener);
        EXPECT_EQ(outline(tree), before);
    }
    EXPECT_EQ(listener.heard, 0);
}

// Running as root, permissions stop nothing: these are paths no one can create.
TEST_F(PolygonFileDiskTest, SaveThatCannotCreateWritesNothing)
{
    fs::create_directory(path("folder.plg"));
    writeFile(path("plain"), "keep");
    PolygonTree tree;
    fill(tree, 1);
    for (const std::string& file :
         {path("no such folder/x.plg"), path("folder.plg"), path("plain/x.plg"), path("folder.plg/")}) {
        EXPECT_EQ(failureOf([&] { SavePolygonFile(file, tree); }), "Cannot create file " + file);
        EXPECT_EQ(entries(), (std::set<std::string>{"folder.plg", "plain"})) << file;
        EXPECT_TRUE(fs::is_empty(path("folder.plg"))) << file;
        EXPECT_EQ(readFile(path("plain")), "keep");
    }
}

TEST_F(PolygonFileDiskTest, ReplacedFileKeepsItsModeAndNewFileTakesTheUmask)
{
    PolygonTree tree;
    fill(tree, 1);
    const std::string kept = path("kept.plg");
    writeFile(kept, "old");
    ::chmod(kept.c_str(), 0604);
    SavePolygonFile(kept, tree);
    EXPECT_EQ(fs::status(kept).permissions(), fs::perms(0604));

    const mode_t previous = ::umask(027);
    const std::string fresh = path("fresh.plg");
    SavePolygonFile(fresh, tree);
    ::umask(previous);
    EXPECT_EQ(fs::status(fresh).permissions(), fs::perms(0640));
}

TEST_F(PolygonFileDiskTest, SaveFollowsSymbolicLinks)
{
    PolygonTree tree;
    fill(tree, 1);
    fs::create_directory(path("real"));
    writeFile(path("real/shapes.plg"), "old");
    fs::create_symlink("real/shapes.plg", path("link.plg"));  // relative
    fs::create_symlink(path("link.plg"), path("link2.plg"));  // a link to a link
    fs::create_symlink("real/new.plg", path("dangling.plg")); // names a file still to come

    SavePolygonFile(path("link2.plg"), tree);
    EXPECT_TRUE(fs::is_symlink(path("link.plg")));
    EXPECT_TRUE(fs::is_symlink(path("link2.plg")));
    EXPECT_EQ(readFile(path("real/shapes.plg")), formatPolygonText(tree));

    SavePolygonFile(path("dangling.plg"), tree);
    EXPECT_TRUE(fs::is_symlink(path("dangling.plg")));
    EXPECT_EQ(readFile(path("real/new.plg")), formatPolygonText(tree));
    EXPECT_EQ(fs::file_size(path("real/shapes.plg")), fs::file_size(path("real/new.plg")));
    EXPECT_EQ(entries(), (std::set<std::string>{"real", "link.plg", "link2.plg", "dangling.plg"}));
}

// A pipe or device cannot be replaced by a new file; it is written where it
// is. A pipe nobody reads fails at once rather than hanging.
TEST_F(PolygonFileDiskTest, SaveWritesIntoAPipeInPlace)
{
    const std::string fifo = path("pipe.plg");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    PolygonTree tree;
    fill(tree, 1);
    EXPECT_EQ(failureOf([&] { SavePolygonFile(fifo, tree); }), "Cannot create file " + fifo);
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    SavePolygonFile(fifo, tree);
    std::string got(4096, '\0');
    const ssize_t n = ::read(reader, got.data(), got.size());
    ::close(reader);
    got.resize(n > 0 ? std::size_t(n) : 0);
    EXPECT_EQ(got, formatPolygonText(tree));
    EXPECT_TRUE(fs::is_fifo(fifo));
}

// ---- Saves in hostile places ------------------------------------------------
// Each row arranges a folder, saves a tree of about 100 KB there in a child
// process (as an unprivileged user, under a file-size limit or on a full file
// system where the row says so), and checks what the save said and every entry
// it left: kind, mode, owner, links and content ("new" for the saved bytes).

enum class SavesAs { Root, UnprivilegedUser, UnderSizeLimit, OnFullDisk };

struct SaveRow {
    const char* name;
    SavesAs savesAs;
    bool needsRoot; // arranges what only root can (other owners, devices)
    // Fills the folder and gives the path to save to, relative to it.
    std::function<std::string(const fs::path& dir)> arrange;
    std::string outcome; // with {dir} for the folder
};

void PrintTo(const SaveRow& row, std::ostream* os) { *os << row.name; }

// A file of the unprivileged user's, so that the same rows hold whether the
// suite runs as root or not.
void makeFile(const fs::path& path, const std::string& bytes, mode_t mode)
{
    writeFile(path, bytes);
    ::chmod(path.c_str(), mode);
    testing_support::giveToUnprivilegedUser(path);
}

std::string ownerName(uid_t uid)
{
    if (uid == (testing_support::runningAsRoot() ? testing_support::kUnprivilegedUser : ::geteuid()))
        return "user";
    return uid == 0 ? "root" : "uid " + std::to_string(uid);
}

// One line for the entry at path, named by name.
std::string describeEntry(const fs::path& path, const std::string& name, const std::string& saved)
{
    struct stat info {};
    ::lstat(path.c_str(), &info);
    char mode[8];
    std::snprintf(mode, sizeof mode, "%04o", unsigned(info.st_mode & 07777));
    if (S_ISLNK(info.st_mode))
        return name + " -> " + fs::read_symlink(path).string();
    if (S_ISDIR(info.st_mode))
        return name + " folder " + mode;
    if (S_ISCHR(info.st_mode))
        return name + " device";
    std::string line = name + " " + mode + " " + ownerName(info.st_uid);
    if (info.st_nlink > 1)
        line += " " + std::to_string(info.st_nlink) + " links";
    const std::string content = readFile(path);
    return line + ": " + (content == saved ? std::string("new") : content);
}

// Every entry under dir, one line each, in name order. Links are not followed.
std::string describeFolder(const fs::path& dir, const std::string& saved)
{
    std::set<std::string> lines;
    std::function<void(const fs::path&, const std::string&)> walk
        = [&](const fs::path& folder, const std::string& prefix) {
              for (const auto& entry : fs::directory_iterator(folder)) {
                  const std::string name = prefix + entry.path().filename().string();
                  lines.insert(describeEntry(entry.path(), name, saved));
                  if (fs::is_directory(entry.symlink_status()))
                      walk(entry.path(), name + "/");
              }
          };
    walk(dir, "");
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

// In the child: puts a small file system of its own over dir, seen by this
// process only, to be filled by the save.
bool mountSmallFileSystem(const fs::path& dir)
{
    return ::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0
        && ::mount("tmpfs", dir.c_str(), "tmpfs", 0, "size=64k,mode=0755") == 0;
}

const SaveRow kSaveRows[] = {
    // The folder is the user's no longer, the file still is: written in place.
    {"read_only_folder_writable_file", SavesAs::UnprivilegedUser, false,
     [](const fs::path& dir) {
         fs::create_directory(dir / "ro");
         makeFile(dir / "ro/shapes.plg", "old", 0644);
         ::chmod((dir / "ro").c_str(), 0555);
         return "ro/shapes.plg";
     },
     "said: nothing\nro folder 0555\nro/shapes.plg 0644 user: new\n"},
    {"read_only_folder_new_file", SavesAs::UnprivilegedUser, false,
     [](const fs::path& dir) {
         fs::create_directory(dir / "ro");
         ::chmod((dir / "ro").c_str(), 0555);
         return "ro/new.plg";
     },
     "said: Cannot create file {dir}/ro/new.plg\nro folder 0555\n"},
    {"read_only_file", SavesAs::UnprivilegedUser, false,
     [](const fs::path& dir) {
         makeFile(dir / "shapes.plg", "old", 0444);
         return "shapes.plg";
     },
     "said: Cannot create file {dir}/shapes.plg\nshapes.plg 0444 user: old\n"},
    // Root saving another user's file leaves it theirs, with its mode.
    {"other_users_file", SavesAs::Root, true,
     [](const fs::path& dir) {
         makeFile(dir / "shapes.plg", "old", 0640);
         return "shapes.plg";
     },
     "said: nothing\nshapes.plg 0640 user: new\n"},
    // Root's file anyone may write, in a folder anyone may add to but where
    // only an entry's owner may replace it: written in place, still root's.
    {"sticky_folder_other_users_file", SavesAs::UnprivilegedUser, true,
     [](const fs::path& dir) {
         fs::create_directory(dir / "sticky");
         ::chmod((dir / "sticky").c_str(), 01777);
         writeFile(dir / "sticky/shapes.plg", "old");
         ::chmod((dir / "sticky/shapes.plg").c_str(), 0666);
         return "sticky/shapes.plg";
     },
     "said: nothing\nsticky folder 1777\nsticky/shapes.plg 0666 root: new\n"},
    {"hard_link", SavesAs::Root, false,
     [](const fs::path& dir) {
         makeFile(dir / "a.plg", "old", 0640);
         fs::create_hard_link(dir / "a.plg", dir / "b.plg");
         return "a.plg";
     },
     "said: nothing\na.plg 0640 user 2 links: new\nb.plg 0640 user 2 links: new\n"},
    {"link_loop", SavesAs::Root, false,
     [](const fs::path& dir) {
         fs::create_symlink("loop2.plg", dir / "loop1.plg");
         fs::create_symlink("loop1.plg", dir / "loop2.plg");
         return "loop1.plg";
     },
     "said: Cannot create file {dir}/loop1.plg\nloop1.plg -> loop2.plg\nloop2.plg -> loop1.plg\n"},
    {"device", SavesAs::Root, true,
     [](const fs::path& dir) {
         ::mknod((dir / "null.plg").c_str(), S_IFCHR | 0666, makedev(1, 3));
         return "null.plg";
     },
     "said: nothing\nnull.plg device\n"},
    {"size_limit", SavesAs::UnderSizeLimit, false,
     [](const fs::path& dir) {
         makeFile(dir / "shapes.plg", "old", 0640);
         return "shapes.plg";
     },
     "said: Cannot write file {dir}/shapes.plg: File too large\nshapes.plg 0640 user: old\n"},
    {"size_limit_hard_link", SavesAs::UnderSizeLimit, false,
     [](const fs::path& dir) {
         makeFile(dir / "a.plg", "old", 0640);
         fs::create_hard_link(dir / "a.plg", dir / "b.plg");
         return "a.plg";
     },
     "said: Cannot write file {dir}/a.plg: File too large\na.plg 0640 user 2 links: old\n"
     "b.plg 0640 user 2 links: old\n"},
    {"full_disk", SavesAs::OnFullDisk, true,
     [](const fs::path& dir) {
         makeFile(dir / "shapes.plg", "old", 0640);
         return "shapes.plg";
     },
     "said: Cannot write file {dir}/shapes.plg: No space left on device\nshapes.plg 0640 user: old\n"},
    {"full_disk_hard_link", SavesAs::OnFullDisk, true,
     [](const fs::path& dir) {
         makeFile(dir / "a.plg", "old", 0640);
         fs::create_hard_link(dir / "a.plg", dir / "b.plg");
         return "a.plg";
     },
     "said: Cannot write file {dir}/a.plg: No space left on device\na.plg 0640 user 2 links: old\n"
     "b.plg 0640 user 2 links: old\n"},
};

class HostileSaveTest : public PolygonFileDiskTest, public testing::WithParamInterface<SaveRow> {};

TEST_P(HostileSaveTest, SaysWhatHappenedAndLosesNothing)
{
    const SaveRow& row = GetParam();
    if (row.needsRoot && !testing_support::runningAsRoot())
        GTEST_SKIP() << "arranging this needs root";
    // The unprivileged user must reach the folder.
    ::chmod(dir().c_str(), 0755);
    testing_support::giveToUnprivilegedUser(dir().string());
    PolygonTree tree;
    fill(tree, 2000);
    const std::string saved = formatPolygonText(tree);

    const std::string outcome = testing_support::runInChild([&] {
        if (row.savesAs == SavesAs::OnFullDisk && !mountSmallFileSystem(dir()))
            return std::string("cannot mount");
        const std::string file = path(row.arrange(dir()));
        if (row.savesAs == SavesAs::UnprivilegedUser && !testing_support::dropPrivileges())
            return std::string("cannot drop privileges");
        if (row.savesAs == SavesAs::UnderSizeLimit) {
            const rlimit limit{20000, 20000};
            ::setrlimit(RLIMIT_FSIZE, &limit);
        }
        const std::string message = failureOf([&] { SavePolygonFile(file, tree); });
        return "said: " + (message.empty() ? "nothing" : message) + "\n" + describeFolder(dir(), saved);
    });
    if (outcome == "cannot mount")
        GTEST_SKIP() << "no small file system can be mounted here";
    std::string expected = row.outcome;
    for (std::size_t at; (at = expected.find("{dir}")) != std::string::npos;)
        expected.replace(at, 5, dir().string());
    EXPECT_EQ(outcome, expected);
}

INSTANTIATE_TEST_SUITE_P(Rows, HostileSaveTest, testing::ValuesIn(kSaveRows),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace quorvel
