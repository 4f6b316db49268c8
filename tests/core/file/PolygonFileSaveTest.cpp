// Saving and loading polygon files on disk: the bytes, and what a failure
// leaves behind.
#include "core/file/PolygonFile.h"
#include "store/Failure.h"
#include "store/PolygonText.h"
#include "store/PolygonTree.h"
#include "store/TreeShape.h"
#include "tests/store/TreeOutline.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

namespace quorvel {
namespace {

namespace fs = std::filesystem;

std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeFile(const fs::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// The message of the failure body raises, or "" when it raises none.
template <typename Body>
std::string failureOf(Body body)
{
    try {
        body();
    } catch (const Failure& failure) {
        return failure.what();
    }
    return "";
}

// A fresh folder for each test, removed afterwards.
class PolygonFileDiskTest : public testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = testing::TempDir() + "plgfileXXXXXX";
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string path(const std::string& name) const { return (dir_ / name).string(); }
    std::set<std::string> entries() const
    {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir_))
            names.insert(entry.path().filename().string());
        return names;
    }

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

    fs::path dir_;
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

// Files that cannot be opened leave the tree as it was, and its views hear nothing.
TEST_F(PolygonFileDiskTest, LoadThatCannotOpenLeavesTheTree)
{
    class Listener : public TreeObserver {
    public:
        int heard = 0;
        void aboutToReset() override { ++heard; }
        void reset() override { ++heard; }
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
    for (const std::string& file : {path("no such folder/x.plg"), path("folder.plg"), path("plain/x.plg"),
                                    path("folder.plg/")}) {
        EXPECT_EQ(failureOf([&] { SavePolygonFile(file, tree); }), "Cannot create file " + file);
        EXPECT_EQ(entries(), (std::set<std::string>{"folder.plg", "plain"})) << file;
        EXPECT_TRUE(fs::is_empty(path("folder.plg"))) << file;
        EXPECT_EQ(readFile(path("plain")), "keep");
    }
}

// A write that fails midway (here a file-size limit, as a full disk would)
// names the file, leaves the old content and no stray file. Run in a child so
// that the limit binds only there.
TEST_F(PolygonFileDiskTest, SaveThatFailsMidwayKeepsTheOldFile)
{
    const std::string file = path("shapes.plg");
    const std::string old = "Polygons\r\n\tPolygon 7\r\n";
    writeFile(file, old);
    ::chmod(file.c_str(), 0640);
    PolygonTree tree;
    fill(tree, 2000); // about 100 KB

    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(pipeFds[0]);
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{20000, 20000};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        const std::string message = failureOf([&] { SavePolygonFile(file, tree); });
        const ssize_t written = ::write(pipeFds[1], message.data(), message.size());
        ::_exit(written == ssize_t(message.size()) ? 0 : 1);
    }
    ::close(pipeFds[1]);
    std::string message;
    char buffer[256];
    for (ssize_t got; (got = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;)
        message.append(buffer, std::size_t(got));
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    EXPECT_EQ(message, "Cannot write file " + file + ": File too large");
    EXPECT_EQ(readFile(file), old);
    EXPECT_EQ(fs::status(file).permissions(), fs::perms(0640));
    EXPECT_EQ(entries(), (std::set<std::string>{"shapes.plg"}));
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

} // namespace
} // namespace quorvel
