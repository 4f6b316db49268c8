#pragma once

#include "core/raster/ByteView.h"

#include <cstdint>

namespace quorvel {

enum class MetafileKind { Enhanced, Placeable };

// What a metafile's header says about its picture, checked and with the
// picture's size in pixels worked out.
struct MetafileHeader {
    MetafileKind kind = MetafileKind::Enhanced;
    // Enhanced: the frame in hundredths of a millimetre and the reference
    // device in pixels and millimetres.
    // Placeable: the bounding box in metafile units and the units per inch
    // (0 already taken as 96); the device fields are unused.
    std::int32_t frameLeft = 0;
    std::int32_t frameTop = 0;
    std::int32_t frameRight = 0;
    std::int32_t frameBottom = 0;
    std::int32_t devicePixelsX = 0;
    std::int32_t devicePixelsY = 0;
    std::int32_t deviceMillimetresX = 0;
    std::int32_t deviceMillimetresY = 0;
    std::int32_t unitsPerInch = 0;
    // The size of the handle table the header asks for (enhanced: nHandles,
    // Windows metafile: mtNoObjects).
    std::uint32_t handleCount = 0;
    // Where the records start, and the end of the metafile's bytes (an
    // enhanced metafile ends at its header's size, not at the file's end).
    std::size_t recordsOffset = 0;
    std::size_t end = 0;
    // The picture's size in pixels.
    std::int32_t width = 0;
    std::int32_t height = 0;
};

// Tells the kind by content and checks the header: an enhanced metafile is more
// than 100 bytes whose first word is 1 and whose word at byte 40 is " EMF";
// everything else must be a placeable Windows metafile. Fails with "Metafile is
// not valid", or "Stream read error" for an enhanced metafile shorter than its
// header says.
MetafileHeader readMetafileHeader(ByteView bytes);

} // namespace quorvel
