#pragma once

// A small metafile played and its picture given as rows of letters (see
// RasterText.h), for exact pixel tables.
#include "../RasterText.h"
#include "core/raster/ByteView.h"
#include "core/raster/Raster.h"
#include "core/metafile/records/MetafileHeader.h"
#include "core/metafile/records/Playback.h"

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace quorvel::test {

// Plays bytes into a width x height raster and gives it as letters.
inline std::string played(const std::vector<std::uint8_t>& bytes, std::int32_t width = 10, std::int32_t height = 10)
{
    const MetafileHeader header = readMetafileHeader(ByteView(bytes));
    Raster raster(width, height);
    playMetafile(ByteView(bytes), header, raster);
    return rasterText(raster);
}

// The rows of a 10 x 10 picture, the unnamed rows white.
inline std::string rows(std::initializer_list<std::pair<int, std::string>> named)
{
    std::vector<std::string> lines(10, "..........");
    for (const auto& [row, text] : named)
        lines[std::size_t(row)] = text;
    std::string result;
    for (const auto& line : lines)
        result += line + "\n";
    return result;
}

// A row of a table of pictures: a metafile made by file, and the rows of
// letters it must play into.
struct PictureRow {
    const char* name;
    std::function<std::vector<std::uint8_t>()> file;
    std::string expected;
};

inline void PrintTo(const PictureRow& row, std::ostream* os) { *os << row.name; }

} // namespace quorvel::test
