#pragma once

#include "core/decoders/JpegDecoder.h"
#include "core/raster/Color.h"
#include "core/raster/Graphic.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace quorvel {

// A JPEG picture: the file held in memory and its size from the header. Each
// painting decodes the file straight onto its target, so that the picture's
// pixels are held once, by the raster that shows them (which keeps its
// originals where marks change it, see Raster::keepOriginals).
class JpegPicture final : public Graphic {
public:
    // Reads the header; fails with "JPEG error #%d" when libjpeg rejects it
    // or the file is far too short for the size it declares.
    explicit JpegPicture(std::vector<std::uint8_t> file);

    std::int32_t width() override { return size_.width; }
    std::int32_t height() override { return size_.height; }
    // Decoding writes every pixel of the common part of picture and target,
    // or fails.
    void paint(TrackedPixels& target) override;

    // Whether a painting has decoded the whole file.
    bool decoded() const noexcept { return decoded_; }

private:
    std::vector<std::uint8_t> file_;
    JpegSize size_;
    bool decoded_ = false;
};

} // namespace quorvel
