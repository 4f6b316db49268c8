#include "core/journal/JournalFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <new>
#include <utility>

namespace quorvel {

std::unique_ptr<JournalFile> JournalFile::create(int folder, const std::string& name)
{
    FileDescriptor file(::openat(folder, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!file.valid())
        return nullptr;
    if (::flock(file.get(), LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::unlinkat(folder, name.c_str(), 0);
        errno = error;
        return nullptr;
    }
    std::unique_ptr<JournalFile> journal(new JournalFile(folder, name, std::move(file)));
    journal->pending_.assign(kJournalMagic);
    return journal;
}

JournalFile::JournalFile(int folder, std::string name, FileDescriptor file)
    : folder_(folder),
      name_(std::move(name)),
      file_(std::move(file)),
      writer_(std::make_unique<BackgroundTask>([this] { writePending(); }, kFlushDelay))
{
}

JournalFile::~JournalFile() { writer_.reset(); }

void JournalFile::append(const RecordBody& body) noexcept
{
    {
        const std::lock_guard lock(mutex_);
        try {
            appendRecord(pending_, body);
        } catch (const std::bad_alloc&) {
            healthy_ = false;
            return;
        }
    }
    writer_->nudge();
}

void JournalFile::restart(const RecordBody& body) noexcept
{
    {
        const std::lock_guard lock(mutex_);
        try {
            std::string fresh(kJournalMagic);
            appendRecord(fresh, body);
            pending_ = std::move(fresh);
            restartPending_ = true;
        } catch (const std::bad_alloc&) {
            healthy_ = false;
            return;
        }
    }
    writer_->nudge();
}

void JournalFile::flushNow() noexcept { writer_->runNow(); }

bool JournalFile::healthy() const noexcept
{
    const std::lock_guard lock(mutex_);
    return healthy_;
}

void JournalFile::markBroken() noexcept
{
    const std::lock_guard lock(mutex_);
    healthy_ = false;
}

void JournalFile::writePending() noexcept
{
    std::string bytes;
    bool restart = false;
    {
        const std::lock_guard lock(mutex_);
        if (pending_.empty() || !healthy_)
            return;
        bytes.swap(pending_);
        restart = std::exchange(restartPending_, false);
    }
    if (restart)
        written_ = 0;
    bool ok = !restart || ::ftruncate(file_.get(), 0) == 0;
    for (std::size_t done = 0; ok && done < bytes.size();) {
        const ssize_t wrote = ::pwrite(file_.get(), bytes.data() + done, bytes.size() - done, written_);
        if (wrote < 0 && errno == EINTR)
            continue;
        ok = wrote > 0;
        if (ok) {
            done += std::size_t(wrote);
            written_ += wrote;
        }
    }
    ok = ok && ::fdatasync(file_.get()) == 0;
    if (!ok) {
        const std::lock_guard lock(mutex_);
        healthy_ = false;
    }
}

void JournalFile::finish(bool keep, const std::string& keptName) noexcept
{
    flushNow();
    if (!keep)
        ::unlinkat(folder_, name_.c_str(), 0);
    else if (::renameat(folder_, name_.c_str(), folder_, keptName.c_str()) == 0)
        name_ = keptName;
}

} // namespace quorvel
