#pragma once

#include "core/file/SafeReplace.h"

#include <string>

namespace quorvel {

// Writes new content over the regular file open for writing as target, keeping
// the file itself (its links, owner and mode): the content is first made whole
// in a memory file, room for it is reserved in the target, and only then is it
// copied over the old bytes and the target cut to its length. A write that
// fails while the content is made (a failure of write, a file-size limit)
// leaves the old file as it was; so does a full disk found by the reservation.
// path is the name the user chose, for the messages.
void writeOverInPlace(const std::string& path, int target, const FileContentWriter& write, Durability durability);

} // namespace quorvel
