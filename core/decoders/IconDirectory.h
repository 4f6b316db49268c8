#pragma once

#include "core/raster/ByteView.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace quorvel {

// The size of the system's standard icon on a standard display.
inline constexpr std::int32_t kStandardIconSize = 32;

inline constexpr std::size_t kIconHeaderSize = 6;    // ICONDIR: reserved, type, count
inline constexpr std::size_t kIconDirEntrySize = 16; // ICONDIRENTRY

// One image of an icon file as its directory lists it.
struct IconDirEntry {
    std::int32_t width = 0;      // bWidth, where 0 stands for 256
    std::int32_t height = 0;     // bHeight, likewise
    std::uint8_t colorCount = 0; // bColorCount, where 0 stands for the largest count
    std::uint32_t bytesInRes = 0;
    std::uint32_t imageOffset = 0;
};

// The directory of an icon file held whole in file: "Stream read error" when
// the file ends inside it.
std::vector<IconDirEntry> readIconDirectory(ByteView file);

// The image an icon shows: the first, unless a later one has at least its
// colour count (as far as the display shows colours) and a size at least as
// good in width and in height. Ties go to the later image. entries is not empty.
std::size_t chooseIconImage(std::span<const IconDirEntry> entries);

} // namespace quorvel
