#pragma once

// Checks that a writing leaves both readers of a raster's changes right: the
// restore of its originals and a window's reduced copy, which redoes the tiles
// it takes.
#include "core/raster/Graphic.h"
#include "core/raster/Raster.h"
#include "tests/core/RasterText.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace quorvel::test {

// A picture no writing can leave unchanged by chance: every pixel differs.
inline void paintEveryPixelApart(Raster& raster)
{
    const PixelWrite rows = raster.writeAll();
    for (std::int32_t y = 0; y < raster.height(); ++y)
        for (std::int32_t x = 0; x < raster.width(); ++x)
            rows.row(y)[x] = 0xFF000000u | (std::uint32_t(x * 7919 + y * 104729) & 0xFFFFFFu);
}

// The tiles the view takes now, a flag each, row by row.
inline std::vector<bool> takeChangedTiles(Raster& raster)
{
    constexpr std::int32_t kSide = ChangedTiles::kTileSide;
    const std::int32_t columns = (raster.width() + kSide - 1) / kSide;
    std::vector<bool> taken(std::size_t(columns) * std::size_t((raster.height() + kSide - 1) / kSide), false);
    raster.changes().take([&](std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom) {
        for (std::int32_t y = top; y < bottom; y += kSide)
            for (std::int32_t x = left; x < right; x += kSide)
                taken[std::size_t(y / kSide) * std::size_t(columns) + std::size_t(x / kSide)] = true;
    });
    return taken;
}

// Every pixel of raster that differs from before lies in a taken tile.
inline void expectTaken(const std::vector<Pixel>& before, const Raster& raster, const std::vector<bool>& taken,
                        const char* what)
{
    constexpr std::int32_t kSide = ChangedTiles::kTileSide;
    const std::int32_t columns = (raster.width() + kSide - 1) / kSide;
    for (std::int32_t y = 0; y < raster.height(); ++y)
        for (std::int32_t x = 0; x < raster.width(); ++x)
            if (raster.pixel(x, y) != before[std::size_t(y) * std::size_t(raster.width()) + std::size_t(x)]
                && !taken[std::size_t(y / kSide) * std::size_t(columns) + std::size_t(x / kSide)]) {
                ADD_FAILURE() << "pixel (" << x << ", " << y << ") " << what << " in no tile the view took";
                return;
            }
}

// Makes the raster's pixels as they are its originals, follows its changes,
// runs write, and checks that the view took every pixel it changed, that a
// restore gives back the pixels from before, and that the view took every
// pixel the restore changed back.
inline void expectBothReadersRight(Raster& raster, const std::function<void(Raster&)>& write)
{
    raster.keepOriginals();
    takeChangedTiles(raster);
    const std::vector<Pixel> before = pixelsOf(raster);
    write(raster);
    const std::vector<Pixel> written = pixelsOf(raster);
    ASSERT_FALSE(written == before) << "the writing changed nothing";
    expectTaken(before, raster, takeChangedTiles(raster), "written");
    ASSERT_TRUE(raster.canRestoreOriginals());
    raster.restoreOriginals();
    EXPECT_TRUE(pixelsOf(raster) == before) << "the restore did not give back the pixels from before";
    expectTaken(written, raster, takeChangedTiles(raster), "restored");
}

// The same for picture painted on a width x height raster, through its canvas
// or straight onto it.
inline void expectPaintingLeavesReadersRight(Graphic& picture, std::int32_t width, std::int32_t height,
                                             bool throughCanvas)
{
    Raster raster(width, height);
    paintEveryPixelApart(raster);
    expectBothReadersRight(raster, [&](Raster& r) {
        if (throughCanvas)
            r.canvas().Draw(0, 0, &picture);
        else
            picture.paint(r);
    });
}

} // namespace quorvel::test
