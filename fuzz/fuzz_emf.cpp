// The metafile reader on enhanced-metafile-like bytes (seeds are EMF files), then the first and a second painting.
#include "core/picture/PictureReaders.h"
#include "PaintPicture.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    quorvel::readAndPaint(quorvel::readMetafile, data, size);
    return 0;
}
