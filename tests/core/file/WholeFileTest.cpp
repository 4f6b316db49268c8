// Whole-file reads: plain files only for pictures, anything until it ends for
// polygon files.
#include "core/file/WholeFile.h"
#include "store/Failure.h"
#include "tests/core/picture/PictureTestFiles.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace quorvel {
namespace {

std::string failureOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const Failure& failure) {
        return failure.what();
    }
    return "no failure";
}

TEST(PlainFileTest, ReadsTheWholeFile)
{
    const std::vector<std::uint8_t> bytes{0, 1, 2, 0xFF, 'B', 'M'};
    const TempFile file("whole.bin", bytes);
    EXPECT_EQ(readPlainFile(file.path()), bytes);
    const TempFile empty("empty.bin", {});
    EXPECT_TRUE(readPlainFile(empty.path()).empty());
}

TEST(PlainFileTest, FilesThatCannotBeOpenedNameTheFileAsChosen)
{
    const std::string missing = testing::TempDir() + "no such folder/plan.bmp";
    EXPECT_EQ(failureOf([&] { readPlainFile(missing); }), "Cannot open file " + missing);
    // A folder, and a pipe that no one writes to (which must not wait forever).
    const std::string folder = testing::TempDir();
    EXPECT_EQ(failureOf([&] { readPlainFile(folder); }), "Cannot open file " + folder);
    const std::string pipe = testing::TempDir() + "quorvel-pipe-" + std::to_string(::getpid()) + ".bmp";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    EXPECT_EQ(failureOf([&] { readPlainFile(pipe); }), "Cannot open file " + pipe);
    ::unlink(pipe.c_str());
}

// What readFileToEnd gives for each kind of path: the bytes, or a failure
// naming the path. A named pipe nobody writes to reads as empty at once.
struct ToEndRow {
    const char* name;
    std::function<std::string(const std::string& folder)> make; // the path to read
    std::vector<std::uint8_t> bytes;
    bool cannotOpen;
};

const ToEndRow kToEndRows[] = {
    {"plain_file",
     [](const std::string& folder) {
         std::ofstream(folder + "/plain.plg", std::ios::binary) << std::string("a\r\n\tb\0c", 7);
         return folder + "/plain.plg";
     },
     {'a', '\r', '\n', '\t', 'b', 0, 'c'},
     false},
    {"empty_file",
     [](const std::string& folder) {
         std::ofstream(folder + "/empty.plg");
         return folder + "/empty.plg";
     },
     {},
     false},
    {"missing_file", [](const std::string& folder) { return folder + "/missing.plg"; }, {}, true},
    {"missing_folder", [](const std::string& folder) { return folder + "/missing/x.plg"; }, {}, true},
    {"folder", [](const std::string& folder) { return folder; }, {}, true},
    {"pipe_nobody_writes",
     [](const std::string& folder) {
         const std::string pipe = folder + "/pipe.plg";
         EXPECT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
         return pipe;
     },
     {},
     false},
};

class FileToEndTest : public testing::TestWithParam<ToEndRow> {
protected:
    void SetUp() override
    {
        std::string pattern = testing::TempDir() + "wholefileXXXXXX";
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    std::string folder_;
};

TEST_P(FileToEndTest, GivesTheBytesOrNamesThePath)
{
    const std::string path = GetParam().make(folder_);
    if (GetParam().cannotOpen) {
        EXPECT_EQ(failureOf([&] { readFileToEnd(path); }), "Cannot open file " + path);
        return;
    }
    EXPECT_EQ(readFileToEnd(path), GetParam().bytes);
}

INSTANTIATE_TEST_SUITE_P(Rows, FileToEndTest, testing::ValuesIn(kToEndRows),
                         [](const auto& info) { return std::string(info.param.name); });

// A pipe has no size to read at once: its bytes are gathered over several
// reads into a buffer that grows, here past the first 64 KiB twice over.
TEST(FileToEndPipeTest, ReadsAPipeUntilItsWriterCloses)
{
    std::vector<std::uint8_t> sent(300 * 1024 + 7);
    for (std::size_t i = 0; i < sent.size(); ++i)
        sent[i] = static_cast<std::uint8_t>(i * 131 + i / 251);
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    // Through its name the pipe opens as a file does; the writer closes its
    // end when done, which ends the file.
    const std::string path = "/proc/self/fd/" + std::to_string(ends[0]);
    std::thread writer([&] {
        std::size_t done = 0;
        while (done < sent.size()) {
            const ssize_t n = ::write(ends[1], sent.data() + done, sent.size() - done);
            if (n <= 0)
                break;
            done += std::size_t(n);
        }
        ::close(ends[1]);
    });
    const std::vector<std::uint8_t> got = readFileToEnd(path);
    writer.join();
    ::close(ends[0]);
    EXPECT_EQ(got, sent);
}

} // namespace
} // namespace quorvel
