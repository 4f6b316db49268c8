#pragma once

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <set>
#include <stdexcept>
#include <string>
#include <system_error>

namespace quorvel::testing_support {

// A fresh folder of its own under the tests' temporary folder, named after
// stem, removed with everything in it when the object goes.
class TempFolder {
public:
    explicit TempFolder(const std::string& stem)
    {
        std::string pattern = ::testing::TempDir() + stem + "XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("cannot make the temporary folder " + pattern);
        dir_ = pattern;
    }
    ~TempFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& dir() const noexcept { return dir_; }
    std::string path(const std::string& name) const { return (dir_ / name).string(); }
    // The names in the folder, without its subfolders' contents.
    std::set<std::string> entries() const
    {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir_))
            names.insert(entry.path().filename().string());
        return names;
    }

private:
    std::filesystem::path dir_;
};

// A test with a fresh folder: path(name) is a file in it.
class TempFolderTest : public ::testing::Test {
protected:
    explicit TempFolderTest(const std::string& stem) : folder_(stem) {}

    const std::filesystem::path& dir() const noexcept { return folder_.dir(); }
    std::string path(const std::string& name) const { return folder_.path(name); }
    std::set<std::string> entries() const { return folder_.entries(); }

private:
    TempFolder folder_;
};

} // namespace quorvel::testing_support
