// Placeholder until the JPEG reader lands; removed with it.
#include "core/picture/PictureReaders.h"
#include "store/Failure.h"

namespace quorvel {

std::unique_ptr<Graphic> readJpeg(std::vector<std::uint8_t>) { throw Failure("JPEG error #1"); }

} // namespace quorvel
