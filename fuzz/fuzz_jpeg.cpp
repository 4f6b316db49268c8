// The jpeg reader on any bytes, then the first and a second painting.
#include "core/decoders/PictureReaders.h"
#include "PaintPicture.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    quorvel::readAndPaint(quorvel::readJpeg, data, size);
    return 0;
}
