#pragma once

#include "core/file/FileDescriptor.h"
#include "core/journal/JournalRecords.h"
#include "core/platform/BackgroundTask.h"

#include <chrono>
#include <memory>
#include <mutex>
#include <string>

namespace quorvel {

// One running editor's journal file: created 0600 and locked (flock) for as
// long as it is open, so that no second editor writes it. Records are added
// to memory at once and written, then made durable with fdatasync, on a
// thread of their own at most a second later: the user never waits on the
// disk. A write that fails leaves the file as it was and marks the journal
// broken; the editor goes on.
class JournalFile {
public:
    static constexpr std::chrono::milliseconds kFlushDelay{1000};

    // A new journal named name in the folder open as folder; nullptr, errno
    // saying why, when it cannot be made or locked.
    static std::unique_ptr<JournalFile> create(int folder, const std::string& name);
    // Flushes what is pending; the file stays (finish says otherwise).
    ~JournalFile();
    JournalFile(const JournalFile&) = delete;
    JournalFile& operator=(const JournalFile&) = delete;

    // Adds a record; the background write follows.
    void append(const RecordBody& body) noexcept;
    // Begins the file again with only body in it, as when what came before
    // is saved.
    void restart(const RecordBody& body) noexcept;
    // Writes and flushes what is pending now.
    void flushNow() noexcept;
    // False once a write, a flush or a memory shortage lost a record.
    bool healthy() const noexcept;
    // A record could not even be made (no memory): the journal no longer
    // follows the work and writes nothing more.
    void markBroken() noexcept;
    const std::string& name() const noexcept { return name_; }

    // The editor ends: with nothing unsaved the file goes; otherwise it is
    // kept under keptName, in the same folder.
    void finish(bool keep, const std::string& keptName) noexcept;

private:
    JournalFile(int folder, std::string name, FileDescriptor file);
    void writePending() noexcept;

    int folder_;
    std::string name_;
    FileDescriptor file_;
    mutable std::mutex mutex_;
    std::string pending_;
    // The file is to be cut to its first bytes before pending_ is written.
    bool restartPending_ = false;
    bool healthy_ = true;
    // Where the next write goes; only the writer touches it.
    off_t written_ = 0;
    // Last, so that it goes first and its last run still finds everything.
    std::unique_ptr<BackgroundTask> writer_;
};

} // namespace quorvel
