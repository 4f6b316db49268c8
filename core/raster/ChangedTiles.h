#pragma once

#include "core/raster/TileMarks.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace quorvel {

// Which tiles of a raster have changed since they were last taken, as a
// window's reduced copy of the picture reads them: it redoes only the tiles
// marks changed, not the whole picture. The view's bit of the raster's tile
// map (TileMarks); taking is not safe while anything draws.
class ChangedTiles {
public:
    static constexpr std::int32_t kTileSide = TileMarks::kTileSide;

    explicit ChangedTiles(TileMarks& marks) noexcept : marks_(marks) {}

    // Calls visit(left, top, right, bottom) for each tile changed since the
    // last take, or once for the whole raster when everything may have, and
    // forgets them.
    template <typename Visit>
    void take(Visit&& visit);

private:
    TileMarks& marks_;
};

template <typename Visit>
void ChangedTiles::take(Visit&& visit)
{
    const std::int32_t width = marks_.width();
    const std::int32_t height = marks_.height();
    if (marks_.takeAll(ChangeReader::view)) {
        for (std::size_t row = 0; row < marks_.rows(); ++row)
            for (std::size_t column = 0; column < marks_.columns(); ++column)
                marks_.takeTile(column, row, ChangeReader::view);
        if (width > 0 && height > 0)
            visit(std::int32_t{0}, std::int32_t{0}, width, height);
        return;
    }
    for (std::size_t row = 0; row < marks_.rows(); ++row) {
        for (std::size_t column = 0; column < marks_.columns(); ++column) {
            if (!marks_.takeTile(column, row, ChangeReader::view))
                continue;
            const auto left = std::int32_t(column) * kTileSide;
            const auto top = std::int32_t(row) * kTileSide;
            visit(left, top, std::min(left + kTileSide, width), std::min(top + kTileSide, height));
        }
    }
}

} // namespace quorvel
