#pragma once

#include "core/file/FileDescriptor.h"
#include "core/journal/JournalRecords.h"
#include "core/platform/BackgroundTask.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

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

    // Adds a record; its framing, checksum and write follow in the
    // background.
    void append(RecordBody body) noexcept;
    // Begins the file again with only body in it, as when what came before
    // is saved.
    void restart(RecordBody body) noexcept;
    // A copy of the file at source, which must still have the size and
    // modification time given, kept beside the journal as its name, '.' and
    // suffix, and on disk before any record after this call. A copy that
    // cannot be made marks the journal broken.
    struct Identity {
        std::uint64_t size = 0;
        std::int64_t modifiedNs = 0;
    };
    void keepCopy(const std::string& source, Identity identity, const std::string& suffix) noexcept;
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
    // What is not written yet, in order: record bodies, and copies to make
    // (a source set).
    struct Pending {
        std::string body;
        std::string copySource;
        Identity identity;
    };

    JournalFile(int folder, std::string name, FileDescriptor file);
    void writePending() noexcept;
    bool makeCopy(const Pending& copy) noexcept;
    void removeCopies(std::vector<std::string>& suffixes) noexcept;

    int folder_;
    std::string name_;
    FileDescriptor file_;
    mutable std::mutex mutex_;
    // What is not written yet, in order.
    std::vector<Pending> pending_;
    // The copies' suffixes, for the writer; a restart makes them needless.
    std::vector<std::string> copies_;
    std::vector<std::string> needlessCopies_;
    // The file is to be cut to its first bytes before pending_ is written.
    bool restartPending_ = false;
    bool healthy_ = true;
    // Held while the file and the copies are written or renamed: written_,
    // copies_ and needlessCopies_ are the writer's.
    std::mutex writing_;
    // Where the next write goes.
    off_t written_ = 0;
    // Last, so that it goes first and its last run still finds everything.
    std::unique_ptr<BackgroundTask> writer_;
};

} // namespace quorvel
