#pragma once

#include "core/file/FileDescriptor.h"

#include <cstddef>
#include <string>

namespace quorvel {

// The recovery folder, where a save that writes over a file in place first
// keeps a copy of its old content: $XDG_STATE_HOME/quorvel-editor/backups, by
// default ~/.local/state/quorvel-editor/backups; where that cannot be made (no
// home), /var/tmp/quorvel-editor-UID/backups. Created 0700, used only while
// it is the user's own and nobody else may write to it.
std::string recoveryFolder();

// The first kDigestLength hex digits of the SHA-256 of the content of the file
// open for reading as fd, which a copy's name records of the new content.
inline constexpr std::size_t kDigestLength = 32;
std::string contentDigest(int fd);

// A copy of a file's old content in the recovery folder, on disk before the
// file is touched, so that a crash while the file is written over leaves the
// old content there. Named after the file's path, '%' written "%25" and '/'
// "%2F", then the time (UTC), the process and the digest of the new content
// (newDigest): "%2Fhome%2Fann%2Fshapes.plg.20270102-181500.4711.<digest>.old",
// mode 0600. Before it is made, copies of the same file that killed saves left
// are removed where the file shows they are needless: it holds their content,
// or the content their save was writing. The file's path is given whole
// (absolute, links followed), path as the user chose it, for the messages.
class SaveBackup {
public:
    // Copies the content of file (open for reading) there, flushed; throws
    // "Cannot write file <path>: <reason>" when no copy can be made.
    SaveBackup(const std::string& path, const std::string& whole, int file, const std::string& newDigest);
    // The new content is on disk: the copy goes.
    void discard() noexcept;
    // Writing over file failed on the way: the old content goes back into it,
    // forced to disk, and the copy goes. False, the copy kept, when that fails
    // too.
    bool restore(int file) noexcept;

private:
    FileDescriptor folder_;
    FileDescriptor copy_;
    std::string name_;
};

} // namespace quorvel
