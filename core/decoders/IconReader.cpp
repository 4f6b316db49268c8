// Windows icon files: the whole file is kept; which image is shown, and so the
// icon's size, is settled the first time the size or the pixels are needed.
#include "core/decoders/Dib.h"
#include "core/decoders/IconDirectory.h"
#include "core/decoders/IconStandard.h"
#include "core/decoders/PictureReaders.h"
#include "core/decoders/PngDecoder.h"
#include "core/raster/Graphic.h"
#include "core/raster/Raster.h"
#include "store/Failure.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace quorvel {
namespace {

constexpr const char* kIconNotValid = "Icon image is not valid";

DibImage decodeChosenImage(ByteView file)
{
    const std::vector<IconDirEntry> entries = readIconDirectory(file);
    if (entries.empty())
        throw Failure(kIconNotValid);
    const IconDirEntry& entry = entries[chooseIconImage(entries)];
    // The image's own header says how long it is. The directory's byte count
    // is not relied on: icons in the wild give PNG images too small a count.
    const ByteView data = file.from(entry.imageOffset);
    if (isPng(data))
        return decodePng(data, kIconNotValid);
    DibOptions options;
    options.source = DibSource::iconImage;
    return decodePackedDib(data, options);
}

Pixel blend(Pixel over, Pixel under, std::uint32_t alpha)
{
    Pixel result = 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8) {
        const std::uint32_t top = (over >> shift) & 0xFF;
        const std::uint32_t bottom = (under >> shift) & 0xFF;
        result |= ((top * alpha + bottom * (255 - alpha) + 127) / 255) << shift;
    }
    return result;
}

// Draws image at (0, 0) of target: transparent pixels leave the raster as it
// is, translucent ones are blended over it.
void drawOver(const DibImage& image, TrackedPixels& target)
{
    const std::int32_t width = std::min(image.width, target.width());
    const std::int32_t height = std::min(image.height, target.height());
    if (width <= 0 || height <= 0)
        return;
    const PixelWrite rows = target.write(0, 0, width, height);
    for (std::int32_t y = 0; y < height; ++y) {
        const Pixel* source = image.pixels.data() + std::size_t(y) * std::size_t(image.width);
        Pixel* out = rows.row(y);
        for (std::int32_t x = 0; x < width; ++x) {
            const std::uint32_t alpha = source[x] >> 24;
            if (alpha == 255)
                out[x] = source[x];
            else if (alpha != 0)
                out[x] = blend(source[x], out[x], alpha);
        }
    }
}

class IconPicture final : public Graphic {
public:
    IconPicture(std::vector<std::uint8_t> bytes, std::uint16_t type) : bytes_(std::move(bytes)), type_(type) {}

    // Asking for the size chooses the image, so that the raster a restore
    // makes before painting already has the chosen image's size.
    std::int32_t width() override { return image().width; }
    std::int32_t height() override { return image().height; }
    void paint(TrackedPixels& target) override { drawOver(image(), target); }

private:
    // The image the icon shows, decoded once and kept; a failure leaves the
    // file's bytes for the next attempt, which fails the same way.
    const DibImage& image()
    {
        if (!image_) {
            image_ = type_ == 0 ? standardApplicationIcon() : decodeChosenImage(ByteView(bytes_));
            std::vector<std::uint8_t>().swap(bytes_);
        }
        return *image_;
    }

    std::vector<std::uint8_t> bytes_;
    std::uint16_t type_;
    std::optional<DibImage> image_;
};

} // namespace

std::unique_ptr<Graphic> readIcon(std::vector<std::uint8_t> bytes)
{
    const ByteView file(bytes);
    if (!file.has(0, kIconHeaderSize))
        throw Failure("Stream read error");
    // Type 1 is an icon; type 0 is taken too and shows the standard icon.
    const std::uint16_t type = file.u16(2);
    if (type != 0 && type != 1)
        throw Failure(kIconNotValid);
    return std::make_unique<IconPicture>(std::move(bytes), type);
}

} // namespace quorvel
