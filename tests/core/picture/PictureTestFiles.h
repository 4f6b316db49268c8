/*
 * Supplies picture tests with input: fixed files are found under the source tree's tests/data and
 * read whole, and bytes built by a test go to a temporary file that lives as long as its TempFile
 * object.
 */
#pragma once

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

namespace quorvel {

// A file under tests/data.
inline std::string testDataPath(std::string_view relative)
{
    return std::string(QUORVEL_SOURCE_DIR) + "/tests/data/" + std::string(relative);
}

inline std::vector<std::uint8_t> fileBytes(const std::string& path)
{
    // Binary mode keeps the bytes untranslated; an empty file gives an empty vector, not an error.
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("test data missing: " + path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A file written for one test under the test temp folder, removed afterwards.
class TempFile {
public:
    // The process id keeps test processes running side by side apart; within one process, objects
    // alive together need different names.
    TempFile(std::string_view name, const std::vector<std::uint8_t>& bytes)
        : path_(testing::TempDir() + "quorvel-" + std::to_string(::getpid()) + "-" + std::string(name))
    {
        std::ofstream out(path_, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        if (!out)
            throw std::runtime_error("cannot write " + path_);
    }
    // A copy's destructor would remove the file while the other object still names it.
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;
    ~TempFile() { std::remove(path_.c_str()); }

    const std::string& path() const noexcept { return path_; }

private:
    std::string path_;
};

} // namespace quorvel
