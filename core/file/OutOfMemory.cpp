#include "core/file/OutOfMemory.h"

namespace quorvel {

Failure notEnoughMemoryToRead(const std::string& path) { return Failure("Not enough memory to read file " + path); }

} // namespace quorvel
