#pragma once

// The photo-like test picture of the picture benchmarks and of bench/run's
// render figures: smooth colour waves under fine noise, so that its JPEG at
// quality 90 has the coefficients a photograph has (about 1 bit per pixel).

#include "tests/core/picture/JpegWriting.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

namespace quorvel::bench {

// The picture as libjpeg takes it: RGB rows made one at a time from the top,
// the noise running on from row to row.
inline testdata::JpegPicture photoPicture(std::int32_t width, std::int32_t height)
{
    auto row = std::make_shared<std::vector<std::uint8_t>>(std::size_t(width) * 3);
    auto noise = std::make_shared<std::uint32_t>(12345);
    return {width,
            height,
            JCS_RGB,
            3,
            [](jpeg_compress_struct& cinfo) { jpeg_set_quality(&cinfo, 90, TRUE); },
            [row, noise, width](std::int32_t y) -> const std::uint8_t* {
                for (std::int64_t x = 0; x < width; ++x) {
                    *noise = *noise * 1664525u + 1013904223u;
                    const int n = int(*noise >> 28) - 8;
                    const std::int64_t base[3] = {(x / 24 + y / 40) % 256, (x / 16 * 3 + y / 9) % 256,
                                                  (x * y / 50000) % 256};
                    for (int c = 0; c < 3; ++c)
                        (*row)[std::size_t(x) * 3 + std::size_t(c)] = std::uint8_t(std::clamp(int(base[c]) + n, 0, 255));
                }
                return row->data();
            }};
}

} // namespace quorvel::bench
