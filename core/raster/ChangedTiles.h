#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace quorvel {

// Which tiles of a raster have changed since they were last taken: a window's
// reduced copy of the picture redoes only the tiles marks changed, not the
// whole picture. Tiles are the original tiles' squares (OriginalTiles). Marking
// is safe from two threads at once, as the redraw's bands draw side by side;
// taking is not, while anything draws.
class ChangedTiles {
public:
    static constexpr std::int32_t kTileSide = 64;

    // Every tile changed: whoever takes them first has seen nothing yet.
    ChangedTiles(std::int32_t width, std::int32_t height);

    // The pixels left <= x < right, top <= y < bottom change; the rectangle
    // may reach outside.
    void mark(std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom) noexcept;
    void markTile(std::size_t column, std::size_t row) noexcept;
    void markAll() noexcept { all_.store(true, std::memory_order_relaxed); }

    // Calls visit(left, top, right, bottom) for each tile changed since the
    // last take, or once for the whole raster when everything may have, and
    // forgets them.
    template <typename Visit>
    void take(Visit&& visit);

private:
    std::int32_t width_;
    std::int32_t height_;
    std::size_t columns_;
    std::size_t rows_;
    std::unique_ptr<std::atomic<bool>[]> changed_;
    std::atomic<bool> all_{true};
};

template <typename Visit>
void ChangedTiles::take(Visit&& visit)
{
    if (all_.exchange(false, std::memory_order_relaxed)) {
        for (std::size_t tile = 0; tile < columns_ * rows_; ++tile)
            changed_[tile].store(false, std::memory_order_relaxed);
        if (width_ > 0 && height_ > 0)
            visit(std::int32_t{0}, std::int32_t{0}, width_, height_);
        return;
    }
    for (std::size_t row = 0; row < rows_; ++row) {
        for (std::size_t column = 0; column < columns_; ++column) {
            if (!changed_[row * columns_ + column].exchange(false, std::memory_order_relaxed))
                continue;
            const auto left = std::int32_t(column) * kTileSide;
            const auto top = std::int32_t(row) * kTileSide;
            visit(left, top, std::min(left + kTileSide, width_), std::min(top + kTileSide, height_));
        }
    }
}

} // namespace quorvel
