// Windows bitmap files: a 14-byte file header, then a DIB. The header is
// checked when the file is read; the pixels are decoded straight into the
// raster at each painting, so the picture keeps only the file's bytes.
#include "core/decoders/Dib.h"
#include "core/decoders/PictureReaders.h"
#include "core/raster/Graphic.h"
#include "core/raster/Raster.h"
#include "store/Failure.h"

#include <algorithm>
#include <utility>

namespace quorvel {
namespace {

constexpr std::size_t kFileHeaderSize = 14; // BITMAPFILEHEADER

class BitmapPicture final : public Graphic {
public:
    BitmapPicture() = default; // empty: a zero-byte file
    BitmapPicture(std::vector<std::uint8_t> bytes, DibFormat format, std::size_t bitsStart)
        : bytes_(std::move(bytes)), format_(std::move(format)), bitsStart_(bitsStart)
    {
    }

    std::int32_t width() override { return bytes_.empty() ? 0 : format_.width; }
    std::int32_t height() override { return bytes_.empty() ? 0 : format_.height; }

    void paint(TrackedPixels& target) override
    {
        if (bytes_.empty() || target.isEmpty())
            return;
        const std::int32_t width = std::min(target.width(), format_.width);
        const std::int32_t height = std::min(target.height(), format_.height);
        const PixelTarget pixels{target.write(0, 0, width, height).firstRow(), std::size_t(target.width()), width,
                                 height};
        paintDibBits(format_, ByteView(bytes_).from(bitsStart_), pixels);
    }

private:
    std::vector<std::uint8_t> bytes_;
    DibFormat format_;
    std::size_t bitsStart_ = 0;
};

} // namespace

std::unique_ptr<Graphic> readBitmap(std::vector<std::uint8_t> bytes)
{
    // A zero-byte file holds no bitmap and is read as an empty one.
    if (bytes.empty())
        return std::make_unique<BitmapPicture>();

    const ByteView file(bytes);
    if (!file.has(0, kFileHeaderSize))
        throw Failure("Stream read error");
    if (file.u8(0) != 'B' || file.u8(1) != 'M')
        throw Failure("Bitmap image is not valid");
    const std::uint32_t fileSize = file.u32(2);    // bfSize
    const std::uint32_t bitsOffset = file.u32(10); // bfOffBits
    DibFormat format = readDibFormat(file.from(kFileHeaderSize));

    // bfOffBits says where the pixels are; 0 leaves them right after the
    // colour table.
    const std::size_t bitsStart = bitsOffset != 0 ? bitsOffset : kFileHeaderSize + format.bitsOffset;
    if (bitsStart >= file.size())
        throw Failure("Stream read error"); // no pixel data at all
    const ByteView bits = file.from(bitsStart);

    // Uncompressed pixels that the file does not wholly hold: a file cut short
    // (the file size in its header would hold them) shows what it has, the rest
    // in kMissingPixel. A header whose pixels could not fit even in the file it
    // describes is refused here, and pixel data far too short for the header's
    // size by checkDibBits, before any raster is made for it.
    if (!format.isRle() && bits.size() < format.pixelBytes() && bitsStart + format.pixelBytes() > fileSize)
        throw Failure("Stream read error");
    checkDibBits(format, bits);
    return std::make_unique<BitmapPicture>(std::move(bytes), std::move(format), bitsStart);
}

} // namespace quorvel
