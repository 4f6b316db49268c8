// Placeholder until the metafile player lands; removed with it.
#include "core/picture/PictureReaders.h"
#include "store/Failure.h"

namespace quorvel {

std::unique_ptr<Graphic> readMetafile(std::vector<std::uint8_t>) { throw Failure("Metafile is not valid"); }

} // namespace quorvel
