// The metafile reader on enhanced-metafile-like bytes (seeds are EMF files), then two plays into a raster of at most 512 x 512.
#include "core/metafile/Metafile.h"
#include "PaintPicture.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    quorvel::readAndPlayMetafile(data, size);
    return 0;
}
