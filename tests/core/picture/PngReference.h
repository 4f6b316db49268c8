#pragma once

#include "core/raster/Color.h"

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include <png.h>

namespace quorvel {

// A reference picture read from a PNG file: top-down rows of 0xAARRGGBB words.
struct PngReference {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::vector<Pixel> pixels;

    Pixel pixel(std::int32_t x, std::int32_t y) const { return pixels[std::size_t(y) * std::size_t(width) + x]; }
};

// libpng's simplified reader gives BGRA bytes, which on this machine are
// 0xAARRGGBB words; grey files come out with R = G = B.
inline PngReference readPngReference(const std::string& path)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&image, path.c_str()) == 0)
        throw std::runtime_error("cannot read " + path + ": " + image.message);
    image.format = PNG_FORMAT_BGRA;
    PngReference reference;
    reference.width = std::int32_t(image.width);
    reference.height = std::int32_t(image.height);
    reference.pixels.resize(std::size_t(image.width) * image.height);
    if (png_image_finish_read(&image, nullptr, reference.pixels.data(), 0, nullptr) == 0)
        throw std::runtime_error("cannot read " + path + ": " + image.message);
    return reference;
}

} // namespace quorvel
