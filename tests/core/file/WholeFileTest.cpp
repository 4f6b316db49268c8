// Whole-file reads: regular files only, for pictures and polygon files alike.
#include "core/file/WholeFile.h"
#include "store/Failure.h"
#include "tests/core/picture/PictureTestFiles.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/FailureOf.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace quorvel {
namespace {

using testing_support::failureOf;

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

// What a polygon file's read gives for each kind of path: the bytes, or
// "Cannot open file" for what is no regular file, at once and without reading
// (a pipe or device may never end: /dev/zero would fill the memory).
struct ReadRow {
    const char* name;
    std::function<std::string(const std::string& folder)> make; // the path to read
    std::vector<std::uint8_t> bytes;
    bool cannotOpen;
};

void PrintTo(const ReadRow& row, std::ostream* os) { *os << row.name; }

const ReadRow kReadRows[] = {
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
    {"device_that_never_ends", [](const std::string&) { return std::string("/dev/zero"); }, {}, true},
    {"named_pipe",
     [](const std::string& folder) {
         const std::string pipe = folder + "/pipe.plg";
         EXPECT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
         return pipe;
     },
     {},
     true},
};

class ReadPlainFileTest : public testing::TestWithParam<ReadRow> {
protected:
    testing_support::TempFolder folder_{"wholefile"};
};

// What read gives for path, run in a child under an address-space limit far
// below what an endless device would take, so that reading one shows as a
// failure here: the bytes, or "failure: " and its message.
template <typename Read>
std::string readInChild(const std::string& path, Read read)
{
    return testing_support::runInChild([&] {
        testing_support::limitAddressSpace(std::size_t{512} << 20);
        try {
            return read(path);
        } catch (const Failure& failure) {
            return std::string("failure: ") + failure.what();
        }
    });
}

std::string expectedRead(const ReadRow& row, const std::string& path)
{
    return row.cannotOpen ? "failure: Cannot open file " + path : std::string(row.bytes.begin(), row.bytes.end());
}

TEST_P(ReadPlainFileTest, GivesTheBytesOrRefusesAtOnce)
{
    const std::string path = GetParam().make(folder_.dir().string());
    const std::string got = readInChild(path, [](const std::string& file) {
        const std::vector<std::uint8_t> bytes = readPlainFile(file);
        return std::string(bytes.begin(), bytes.end());
    });
    EXPECT_EQ(got, expectedRead(GetParam(), path));
}

// The reading for one pass gives the same bytes and refuses the same paths.
TEST_P(ReadPlainFileTest, ReadForOnePassGivesTheSame)
{
    const std::string path = GetParam().make(folder_.dir().string());
    const std::string got
        = readInChild(path, [](const std::string& file) { return std::string(readPlainFileForOnePass(file).view()); });
    EXPECT_EQ(got, expectedRead(GetParam(), path));
}

INSTANTIATE_TEST_SUITE_P(Rows, ReadPlainFileTest, testing::ValuesIn(kReadRows),
                         [](const auto& info) { return std::string(info.param.name); });

// A pipe reached through its name in /proc is refused like a named one, even
// with a writer at the other end.
TEST(ReadPlainFilePipeTest, RefusesAPipeWithAWriter)
{
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    ASSERT_EQ(::write(ends[1], "Polygons\r\n", 10), 10);
    const std::string path = "/proc/self/fd/" + std::to_string(ends[0]);
    EXPECT_EQ(failureOf([&] { readPlainFile(path); }), "Cannot open file " + path);
    ::close(ends[0]);
    ::close(ends[1]);
}

// Files around the 2 MiB unit the reading for one pass maps them in: the
// bytes read; and the memory before a place given back in whole units, with
// the bytes after it still there.
TEST(ReadForOnePassTest, GivesTheBytesAndGivesBackWhatWasPassed)
{
    constexpr std::size_t kUnit = std::size_t{2} << 20;
    const std::string folder = testing::TempDir();
    for (const std::size_t size : {std::size_t{1}, kUnit - 1, kUnit, kUnit + 1, 5 * kUnit / 2 + 3}) {
        std::string bytes(size, '\0');
        for (std::size_t i = 0; i < size; ++i)
            bytes[i] = static_cast<char>(i * 7 + i / 4096);
        const std::string path = folder + "onepass-" + std::to_string(size) + ".bin";
        std::ofstream(path, std::ios::binary) << bytes;
        OnePassBytes read = readPlainFileForOnePass(path);
        EXPECT_EQ(read.view(), bytes) << size;

        const std::size_t passed = size - size / 3;
        const std::size_t given = passed / kUnit * kUnit;
        read.releaseBefore(passed);
        EXPECT_EQ(read.view().substr(given), std::string_view(bytes).substr(given)) << size;
        if (given > 0) {
            // No longer mapped: mincore refuses the range.
            unsigned char resident[1];
            EXPECT_EQ(::mincore(const_cast<char*>(read.view().data()), 4096, resident), -1) << size;
            EXPECT_EQ(errno, ENOMEM) << size;
        }
        std::remove(path.c_str());
    }
}

} // namespace
} // namespace quorvel
