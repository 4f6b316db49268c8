/*
 * Gives the exchange tests whole-file reads and writes in binary mode, paths into the source
 * tree's test data, and a fixture that sets the name its temporary folders are made with.
 */
#pragma once

#include "store/Failure.h"
#include "tests/support/FailureOf.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace quorvel {

namespace fs = std::filesystem;
using testing_support::failureOf;

inline std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void writeFile(const fs::path& path, const std::string& bytes)
{
    // The temporary stream closes at the end of this statement, so the bytes are in the file
    // before the caller reads or converts it.
    std::ofstream(path, std::ios::binary) << bytes;
}

// The test files of the converter's formats.
inline fs::path exchangeData(const std::string& name)
{
    return fs::path(QUORVEL_SOURCE_DIR) / "tests/data/exchange" / name;
}

// A fresh folder for each test, removed afterwards.
class ExchangeFolderTest : public testing_support::TempFolderTest {
protected:
    ExchangeFolderTest() : TempFolderTest("exchange") {}
};

} // namespace quorvel
