#pragma once

#include "core/Color.h"
#include "core/Graphic.h"
#include "core/picture/JpegDecoder.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace quorvel {

// A JPEG picture: the file held in memory, its size from the header, and its
// pixels, decoded at the first painting and kept for every later one.
class JpegPicture final : public Graphic {
public:
    // Reads the header; fails with "JPEG error #%d" when libjpeg rejects it
    // or the file is far too short for the size it declares.
    explicit JpegPicture(std::vector<std::uint8_t> file);

    std::int32_t width() override { return size_.width; }
    std::int32_t height() override { return size_.height; }
    void paint(Raster& target) override;
    // Once decoded, painting copies the kept pixels.
    bool paintIsPlainCopy() override { return decoded(); }
    // Decoding writes every pixel or fails.

    bool decoded() const noexcept { return pixels_ != nullptr; }
    // The decoded pixels in top-down rows, or nullptr before the first painting.
    const Pixel* pixels() const noexcept { return pixels_.get(); }

private:
    // The first painting: decodes into the kept pixels and copies each row
    // onto the top-left width x height of target as it comes.
    void decodeOnto(Raster& target, std::int32_t width, std::int32_t height);

    std::vector<std::uint8_t> file_; // given up once the pixels are decoded
    JpegSize size_;
    std::unique_ptr<Pixel[]> pixels_;
};

} // namespace quorvel
