#pragma once

#include <functional>
#include <string>

namespace quorvel {

// Puts a file's new content into the open descriptor it is handed, throwing a
// Failure when it cannot.
using FileContentWriter = std::function<void(int fd)>;

// Replaces the file at path by what write puts into the descriptor it is
// handed. The bytes go to a new file beside the target, which replaces the
// target only once it is complete and on disk, so a failed write never leaves
// a half-written file: the old one stays as it was, and the new one is
// removed. A symbolic link is followed to the file it names, and a replaced
// file keeps its mode. A pipe or device is written in place.
//
// Fails with "Cannot create file <path>" before write runs when the file
// cannot be created or written to (a read-only file or folder, a folder, a
// missing folder), and with "Cannot write file <path>: <reason>" when putting
// the written file on disk in its place fails. A Failure thrown by write
// passes through.
void replaceFile(const std::string& path, const FileContentWriter& write);

} // namespace quorvel
