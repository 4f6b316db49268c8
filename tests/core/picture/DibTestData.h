#pragma once

// Test data for the bitmap, icon and DIB readers: files under tests/data,
// reference PNGs read with libpng, little byte arrays built field by field.

#include "core/raster/Color.h"
#include "core/raster/Graphic.h"
#include "core/raster/Raster.h"

#include <png.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace quorvel::testdata {

inline std::string dataPath(const std::string& relative) { return std::string(QUORVEL_SOURCE_DIR) + "/tests/data/" + relative; }

inline std::vector<std::uint8_t> readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot open " + path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// An image as plain pixels, 0xAARRGGBB, top-down.
struct Image {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::vector<Pixel> pixels;
};

// A reference PNG, independent of the code under test's PNG path.
inline Image readPng(const std::string& path)
{
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str()))
        throw std::runtime_error("cannot read " + path + ": " + png.message);
    // 16-bit samples as they are, not taken as linear light.
    png.flags |= PNG_IMAGE_FLAG_16BIT_sRGB;
    png.format = PNG_FORMAT_BGRA;
    Image image;
    image.width = std::int32_t(png.width);
    image.height = std::int32_t(png.height);
    image.pixels.resize(std::size_t(png.width) * png.height);
    if (!png_image_finish_read(&png, nullptr, image.pixels.data(), 0, nullptr))
        throw std::runtime_error("cannot decode " + path + ": " + png.message);
    return image;
}

// A straight-alpha pixel composited over white, rounded to the nearest value.
inline Pixel overWhite(Pixel pixel)
{
    const std::uint32_t alpha = pixel >> 24;
    Pixel result = 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8) {
        const std::uint32_t channel = (pixel >> shift) & 0xFF;
        result |= ((channel * alpha + 255 * (255 - alpha) + 127) / 255) << shift;
    }
    return result;
}

inline Image overWhite(Image image)
{
    for (Pixel& pixel : image.pixels)
        pixel = overWhite(pixel);
    return image;
}

// What the picture restore does: a white raster of the picture's size, the
// picture painted on it.
inline Image painted(Graphic& picture)
{
    Raster raster(picture.width(), picture.height());
    if (!raster.isEmpty())
        picture.paint(raster);
    Image image;
    image.width = raster.width();
    image.height = raster.height();
    image.pixels.assign(raster.pixels(), raster.pixels() + std::size_t(raster.width()) * std::size_t(raster.height()));
    return image;
}

// Empty when the two are equal; otherwise says how they differ.
inline std::string difference(const Image& actual, const Image& expected)
{
    std::ostringstream out;
    if (actual.width != expected.width || actual.height != expected.height) {
        out << "size " << actual.width << "x" << actual.height << ", expected " << expected.width << "x"
            << expected.height;
        return out.str();
    }
    std::size_t count = 0;
    std::size_t first = 0;
    for (std::size_t i = 0; i < actual.pixels.size(); ++i)
        if (actual.pixels[i] != expected.pixels[i] && count++ == 0)
            first = i;
    if (count == 0)
        return {};
    out << count << " pixels differ; first at (" << first % std::size_t(actual.width) << ", "
        << first / std::size_t(actual.width) << "): " << std::hex << actual.pixels[first] << ", expected "
        << expected.pixels[first];
    return out.str();
}

// A little-endian byte array built field by field.
class Bytes {
public:
    Bytes& u8(std::uint32_t value)
    {
        bytes_.push_back(std::uint8_t(value));
        return *this;
    }
    Bytes& u16(std::uint32_t value) { return u8(value).u8(value >> 8); }
    Bytes& u32(std::uint32_t value) { return u16(value).u16(value >> 16); }
    Bytes& text(const char* chars)
    {
        while (*chars != 0)
            u8(std::uint8_t(*chars++));
        return *this;
    }
    Bytes& repeat(std::size_t count, std::uint8_t value)
    {
        bytes_.insert(bytes_.end(), count, value);
        return *this;
    }
    Bytes& append(const std::vector<std::uint8_t>& more)
    {
        bytes_.insert(bytes_.end(), more.begin(), more.end());
        return *this;
    }
    // Sets the 32-bit field at offset, for lengths known only at the end.
    Bytes& patch32(std::size_t offset, std::uint32_t value)
    {
        for (int i = 0; i < 4; ++i)
            bytes_.at(offset + std::size_t(i)) = std::uint8_t(value >> (8 * i));
        return *this;
    }
    std::size_t size() const { return bytes_.size(); }
    const std::vector<std::uint8_t>& get() const { return bytes_; }

private:
    std::vector<std::uint8_t> bytes_;
};

// A BITMAPINFOHEADER of 40 bytes.
inline Bytes infoHeader(std::int32_t width, std::int32_t height, std::uint16_t bitCount, std::uint32_t compression = 0,
                        std::uint32_t colorsUsed = 0, std::uint16_t planes = 1)
{
    Bytes header;
    header.u32(40).u32(std::uint32_t(width)).u32(std::uint32_t(height)).u16(planes).u16(bitCount).u32(compression);
    header.u32(0).u32(0).u32(0).u32(colorsUsed).u32(0);
    return header;
}

// A bitmap file: "BM", the file size, the pixel offset given (0: right after
// dib), then dib and the pixel bits.
inline std::vector<std::uint8_t> bitmapFile(const Bytes& dib, const std::vector<std::uint8_t>& bits,
                                            std::uint32_t bitsOffset = 0, std::uint32_t fileSize = 0)
{
    Bytes file;
    const std::uint32_t offset = bitsOffset != 0 ? bitsOffset : std::uint32_t(14 + dib.size());
    file.text("BM").u32(0).u32(0).u32(offset).append(dib.get());
    file.repeat(offset > file.size() ? offset - file.size() : 0, 0).append(bits);
    file.patch32(2, fileSize != 0 ? fileSize : std::uint32_t(file.size()));
    return file.get();
}

} // namespace quorvel::testdata
