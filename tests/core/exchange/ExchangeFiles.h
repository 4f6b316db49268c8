#pragma once

#include "store/Failure.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

namespace quorvel {

namespace fs = std::filesystem;

inline std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void writeFile(const fs::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// The test files of the converter's formats.
inline fs::path exchangeData(const std::string& name)
{
    return fs::path(QUORVEL_SOURCE_DIR) / "tests/data/exchange" / name;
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
class ExchangeFolderTest : public testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = testing::TempDir() + "exchangeXXXXXX";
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

    fs::path dir_;
};

} // namespace quorvel
