#pragma once

#include "core/file/FileContentWriter.h"

#include <string>

namespace quorvel {

// How sure a replaced file must be to survive a power cut. With Replaced the
// new file and its folder are not forced to disk: a reader still sees the old
// file or the whole new one, but a power cut soon after may lose the new one.
// For files the program can make again (the render tool's pictures), where
// waiting for the disk would cost more than the writing itself.
enum class Durability { OnDisk, Replaced };

// What becomes of a target that is not a regular file (a pipe, a device): the
// editor writes into it where it is, as any program writing a file would; the
// render tool refuses it, since its output is meant to be a picture file.
enum class OtherTargets { WriteInto, Refuse };

// Replaces the file at path by what write puts into the descriptor it is
// handed. The bytes go to a new file beside the target (SaveTemporary), born
// open to its owner only and unnamed where the file system allows, given the
// target's owner, group, extended attributes (ACL, user.*, security labels)
// and mode before write runs (FileAttributes), and renamed over the target
// once it is complete, so a failed write never leaves a half-written file: the
// old one stays as it was, and the new one is gone. A new file (no target yet)
// takes 0666 less the umask. A symbolic link is followed to the file it names
// and stays a link.
//
// Where a new file beside the target would lose something, the target is
// written in place instead (InPlaceWrite), keeping the file itself: when it
// has other hard links (every name must show the new content), when no file
// can be made in its folder (a folder the user may not write to, holding a
// file the user may), when a new file cannot have its owner, group, mode or an
// attribute (another user's file in a shared folder), and when rename() is
// refused where a write is not (a sticky folder, a file mounted over another).
// The old content then waits in the recovery folder until the new content is
// on disk (SaveBackup), whatever the durability asked for.
//
// Fails with "Cannot create file <path>" before write runs when the file
// cannot be created or written to (a read-only file, a new file in a folder
// the user may not write to, a folder, a missing folder, a loop of symbolic
// links), with "Cannot create file <path>: not a regular file" for a pipe or
// device the caller refuses, and with "Cannot write file <path>: <reason>"
// when writing fails on the way (a file-size limit, a full disk). A Failure
// thrown by write passes through.
//
// A file-size limit would end the process with SIGXFSZ; the first call makes
// the process ignore that signal, so the write fails with EFBIG instead.
void replaceFile(const std::string& path, const FileContentWriter& write, Durability durability = Durability::OnDisk,
                 OtherTargets otherTargets = OtherTargets::WriteInto);

} // namespace quorvel
