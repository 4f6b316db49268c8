#pragma once

#include <functional>

namespace quorvel {

// Puts a file's new content into the open descriptor it is handed, throwing a
// Failure when it cannot. The safe replace (SafeReplace) and the write in
// place (InPlaceWrite) both take one.
using FileContentWriter = std::function<void(int fd)>;

} // namespace quorvel
