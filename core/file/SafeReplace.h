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
// With Durability::Replaced the new file and its folder are not forced to
// disk: a reader still sees the old file or the whole new one, but a power
// cut soon after may lose the new one. For files the program can make again
// (the render tool's pictures), where waiting for the disk would cost more
// than the writing itself.
//
// Fails with "Cannot create file <path>" before write runs when the file
// cannot be created or written to (a read-only file or folder, a folder, a
// missing folder), and with "Cannot write file <path>: <reason>" when putting
// the written file on disk in its place fails. A Failure thrown by write
// passes through.
enum class Durability { OnDisk, Replaced };
void replaceFile(const std::string& path, const FileContentWriter& write, Durability durability = Durability::OnDisk);

} // namespace quorvel
