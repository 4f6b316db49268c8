#pragma once

#include "core/file/FileDescriptor.h"

#include <string>

namespace quorvel {

// The folder part of a path ("." for a bare name) and its last part.
std::string folderOf(const std::string& path);
std::string nameOf(const std::string& path);

// The new file of a save, in the target's folder so that it can become the
// target by rename(). It is born with no access for anyone but its owner, and
// where the file system allows, without a name (O_TMPFILE): nobody else can
// open it while it is written, and a crash leaves nothing behind. It is named
// only when complete, ".NAME.PID.N.tmp", for the moment before the rename;
// where it must be named from the start (a file system without unnamed files)
// it has that name all along. Either way a name of a process that no longer
// exists is a leftover of a crash, removed by the next save beside it.
class SaveTemporary {
public:
    // Removes the leftovers of dead saves of target first. The file stays
    // invalid when none can be made, errno saying why.
    explicit SaveTemporary(const std::string& target);
    ~SaveTemporary();
    SaveTemporary(const SaveTemporary&) = delete;
    SaveTemporary& operator=(const SaveTemporary&) = delete;

    bool valid() const noexcept { return file_.valid(); }
    int fd() const noexcept { return file_.get(); }

    // Puts the complete file in target's place: 0, or the errno of the step
    // that failed, the target then as it was.
    int replace(const std::string& target);

private:
    bool openUnnamed(const std::string& folder);
    bool openNamed();
    int giveName();

    FileDescriptor file_;
    std::string stem_; // ".../.NAME.PID."
    std::string path_; // the name it has, if any
};

} // namespace quorvel
