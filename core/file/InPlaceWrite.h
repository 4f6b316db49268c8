#pragma once

#include "core/file/FileContentWriter.h"

#include <string>

namespace quorvel {

// Writes new content over the regular file open for reading and writing as
// target, keeping the file itself (its links, owner, group, mode, ACL and
// other attributes). The content is first made whole in a memory file, so a
// failure of write or a file-size limit leaves the old file as it was. Then
// room for it is reserved in the target without changing its size (a full disk
// found there leaves the old file as well), the old content is copied to the
// recovery folder and forced to disk (SaveBackup), the new content is copied
// over the old bytes, the target cut to its length and forced to disk, and
// only then is the copy of the old content removed. A crash at any moment thus
// leaves the old file, the new file, or the old content in the recovery folder.
// path is the name the user chose, for the messages; whole is the target's
// path, absolute and with links followed, for the name of the copy.
void writeOverInPlace(const std::string& path, const std::string& whole, int target, const FileContentWriter& write);

// The same with the new content already whole in the file open for reading as
// content (a temporary file that could not replace the target).
void copyOverInPlace(const std::string& path, const std::string& whole, int target, int content);

} // namespace quorvel
