#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace quorvel {

// Who follows a raster's changes, one bit each in the tile map: the restore of
// the original tiles, a window's reduced copy of the picture and the redraw
// that draws again only where the tree changed. Each reader
// takes and clears its own bit; a drawing marks every reader that follows.
enum class ChangeReader : std::uint8_t {
    restore = 1,
    view = 2,
    redraw = 4,
};

// Which tiles of a raster changed, per reader of changes: one byte a tile, a
// bit per reader. Tiles are kTileSide pixels square (fewer at the right and
// bottom edges). Marking is safe from two threads at once, as the redraw's
// bands draw side by side; following, taking and clearing are not, while
// anything draws.
class TileMarks {
public:
    static constexpr std::int32_t kTileSide = 64;

    // Nobody follows yet: marks go nowhere.
    TileMarks(std::int32_t width, std::int32_t height);

    std::int32_t width() const noexcept { return width_; }
    std::int32_t height() const noexcept { return height_; }
    std::size_t columns() const noexcept { return columns_; }
    std::size_t rows() const noexcept { return rows_; }

    // From now on reader is marked too, starting from no tile changed or,
    // with allChanged, from every tile (whoever follows late has seen nothing).
    void follow(ChangeReader reader, bool allChanged) noexcept;
    bool follows(ChangeReader reader) const noexcept { return (followers_ & bit(reader)) != 0; }

    // The pixels left <= x < right, top <= y < bottom change, for every
    // follower; the rectangle may reach outside.
    void mark(std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom) noexcept;
    // One tile changes for every follower.
    void markTile(std::size_t column, std::size_t row) noexcept
    {
        if (followers_ != 0)
            setBits(tiles_[row * columns_ + column], followers_);
    }
    // One tile changes for every follower but the one that wrote it.
    void markTileForOthers(std::size_t column, std::size_t row, ChangeReader writer) noexcept;
    // Anything may have changed, for every follower.
    void markAll() noexcept { setBits(all_, followers_); }

    // Whether anything may have changed for reader; clears that.
    bool takeAll(ChangeReader reader) noexcept { return takeBit(all_, bit(reader)); }
    // Whether the tile changed for reader; clears that.
    bool takeTile(std::size_t column, std::size_t row, ChangeReader reader) noexcept
    {
        return takeBit(tiles_[row * columns_ + column], bit(reader));
    }

private:
    static std::uint8_t bit(ChangeReader reader) noexcept { return static_cast<std::uint8_t>(reader); }
    // Read before written: two threads marking the same tile would otherwise
    // pass its cache line back and forth for every line.
    static void setBits(std::atomic<std::uint8_t>& flags, std::uint8_t bits) noexcept
    {
        if ((flags.load(std::memory_order_relaxed) & bits) != bits)
            flags.fetch_or(bits, std::memory_order_relaxed);
    }
    static bool takeBit(std::atomic<std::uint8_t>& flags, std::uint8_t bits) noexcept
    {
        if ((flags.load(std::memory_order_relaxed) & bits) == 0)
            return false;
        return (flags.fetch_and(std::uint8_t(~bits), std::memory_order_relaxed) & bits) != 0;
    }

    std::int32_t width_;
    std::int32_t height_;
    std::size_t columns_;
    std::size_t rows_;
    std::unique_ptr<std::atomic<std::uint8_t>[]> tiles_;
    std::atomic<std::uint8_t> all_{0};
    std::uint8_t followers_ = 0;
};

} // namespace quorvel
