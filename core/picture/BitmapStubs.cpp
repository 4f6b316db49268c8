// Placeholder until the bitmap and icon readers land; removed with them.
#include "core/picture/Dib.h"
#include "core/picture/PictureReaders.h"

namespace quorvel {

std::unique_ptr<Graphic> readBitmap(std::vector<std::uint8_t>) { throw Failure("Bitmap image is not valid"); }
std::unique_ptr<Graphic> readIcon(std::vector<std::uint8_t>) { throw Failure("Icon image is not valid"); }
DibImage decodeDib(ByteView, ByteView) { throw Failure("Bitmap image is not valid"); }
DibImage decodePackedDib(ByteView) { throw Failure("Bitmap image is not valid"); }

} // namespace quorvel
