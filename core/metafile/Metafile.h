#pragma once

// The metafile library (core/metafile/, see its README.md): the enhanced and
// Windows metafile player over a GDI-like device on QtGui's painter. It uses
// the decoders' DIB for bitmap records and paints into a raster.

#include "core/metafile/records/MetafileHeader.h"
#include "core/raster/Graphic.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace quorvel {

// An enhanced or placeable Windows metafile: its bytes, kept as read, and its
// header. Painting plays the records again each time.
class Metafile final : public Graphic {
public:
    Metafile(std::vector<std::uint8_t> bytes, const MetafileHeader& header) : bytes_(std::move(bytes)), header_(header)
    {
    }

    std::int32_t width() override { return header_.width; }
    std::int32_t height() override { return header_.height; }
    void paint(TrackedPixels& target) override;

    const MetafileHeader& header() const noexcept { return header_; }

private:
    std::vector<std::uint8_t> bytes_;
    MetafileHeader header_;
};

// The metafile reader the picture registry calls: the whole file's bytes, kept
// by the picture for painting; fails with the metafile's message.
std::unique_ptr<Graphic> readMetafile(std::vector<std::uint8_t> bytes);

} // namespace quorvel
