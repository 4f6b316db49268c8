#pragma once

#include "core/file/FileDescriptor.h"

#include <string>

namespace quorvel {

// The folder part of a path ("." for a bare name) and its last part.
std::string folderOf(const std::string& path);
std::string nameOf(const std::string& path);

// A new file in the target's folder that becomes the target by rename() once
// it is complete; removed again unless committed.
class SaveTemporary {
public:
    // The file stays invalid when none can be made.
    explicit SaveTemporary(const std::string& target);
    ~SaveTemporary();
    SaveTemporary(const SaveTemporary&) = delete;
    SaveTemporary& operator=(const SaveTemporary&) = delete;

    FileDescriptor& file() noexcept { return file_; }
    bool valid() const noexcept { return file_.valid(); }
    int fd() const noexcept { return file_.get(); }
    const std::string& path() const noexcept { return path_; }
    void commit() noexcept { committed_ = true; }

private:
    FileDescriptor file_;
    std::string path_;
    bool committed_ = false;
};

} // namespace quorvel
