#include "core/decoders/IconDirectory.h"

#include "store/Failure.h"

#include <cstdlib>
#include <limits>

namespace quorvel {
namespace {

std::int32_t side(std::uint8_t value) { return value == 0 ? 256 : value; }

std::uint64_t colourCount(const IconDirEntry& entry)
{
    return entry.colorCount == 0 ? std::numeric_limits<std::uint64_t>::max() : entry.colorCount;
}

// The raster is true colour, which shows any number of colours.
bool displayShows(std::uint64_t /*colourCount*/) { return true; }

// A side is at least as good as the best one's when it is no farther from the
// standard size and, where it is larger than the standard size, no larger than
// the best one's.
bool sideAtLeastAsGood(std::int32_t candidate, std::int32_t best)
{
    if (std::abs(candidate - kStandardIconSize) > std::abs(best - kStandardIconSize))
        return false;
    return candidate <= kStandardIconSize || candidate <= best;
}

} // namespace

std::vector<IconDirEntry> readIconDirectory(ByteView file)
{
    const std::size_t count = file.u16(4);
    if (!file.has(kIconHeaderSize, count * kIconDirEntrySize))
        throw Failure("Stream read error");
    std::vector<IconDirEntry> entries;
    entries.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t at = kIconHeaderSize + i * kIconDirEntrySize;
        IconDirEntry entry;
        entry.width = side(file.u8(at));
        entry.height = side(file.u8(at + 1));
        entry.colorCount = file.u8(at + 2);
        entry.bytesInRes = file.u32(at + 8);
        entry.imageOffset = file.u32(at + 12);
        entries.push_back(entry);
    }
    return entries;
}

std::size_t chooseIconImage(std::span<const IconDirEntry> entries)
{
    std::size_t best = 0;
    for (std::size_t i = 1; i < entries.size(); ++i) {
        const IconDirEntry& candidate = entries[i];
        if (displayShows(colourCount(candidate)) && colourCount(candidate) >= colourCount(entries[best])
            && sideAtLeastAsGood(candidate.width, entries[best].width)
            && sideAtLeastAsGood(candidate.height, entries[best].height))
            best = i;
    }
    return best;
}

} // namespace quorvel
