#include "core/journal/JournalFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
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
    // The file begins with its magic once the first write cuts it to nothing.
    journal->restartPending_ = true;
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

void JournalFile::append(RecordBody body) noexcept
{
    {
        const std::lock_guard lock(mutex_);
        try {
            pending_.push_back({std::move(body).take(), {}, {}});
        } catch (const std::bad_alloc&) {
            healthy_ = false;
            return;
        }
    }
    writer_->nudge();
}

void JournalFile::keepCopy(const std::string& source, Identity identity, const std::string& suffix) noexcept
{
    {
        const std::lock_guard lock(mutex_);
        try {
            pending_.push_back({suffix, source, identity});
        } catch (const std::bad_alloc&) {
            healthy_ = false;
            return;
        }
    }
    writer_->nudge();
}

void JournalFile::restart(RecordBody body) noexcept
{
    {
        const std::lock_guard lock(mutex_);
        pending_.clear();
        try {
            pending_.push_back({std::move(body).take(), {}, {}});
        } catch (const std::bad_alloc&) {
            healthy_ = false;
            return;
        }
        restartPending_ = true;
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
    const std::lock_guard writing(writing_);
    std::vector<Pending> items;
    bool restart = false;
    {
        const std::lock_guard lock(mutex_);
        if ((pending_.empty() && !restartPending_) || !healthy_)
            return;
        items.swap(pending_);
        restart = std::exchange(restartPending_, false);
    }
    std::string bytes;
    try {
        if (restart) {
            bytes.assign(kJournalMagic);
            needlessCopies_.insert(needlessCopies_.end(), copies_.begin(), copies_.end());
            copies_.clear();
        }
        for (const Pending& item : items) {
            if (item.copySource.empty()) {
                appendRecord(bytes, item.body);
            } else if (!makeCopy(item)) {
                markBroken();
                return;
            }
        }
    } catch (const std::bad_alloc&) {
        markBroken();
        return;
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
    if (!ok || ::fdatasync(file_.get()) != 0) {
        markBroken();
        return;
    }
    // The journal no longer needs what came before its restart.
    removeCopies(needlessCopies_);
}

bool JournalFile::makeCopy(const Pending& copy) noexcept
{
    const FileDescriptor source(::open(copy.copySource.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    struct stat info {};
    if (!source.valid() || ::fstat(source.get(), &info) != 0 || !S_ISREG(info.st_mode)
        || std::uint64_t(info.st_size) != copy.identity.size
        || std::int64_t(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec != copy.identity.modifiedNs)
        return false;
    const std::string name = name_ + "." + copy.body;
    FileDescriptor target(::openat(folder_, name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600));
    const bool made = target.valid() && sendRange(source.get(), target.get(), 0, info.st_size) == 0
        && ::fdatasync(target.get()) == 0 && target.close();
    try {
        copies_.push_back(copy.body);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return made;
}

void JournalFile::removeCopies(std::vector<std::string>& suffixes) noexcept
{
    for (const std::string& suffix : suffixes)
        ::unlinkat(folder_, (name_ + "." + suffix).c_str(), 0);
    suffixes.clear();
}

void JournalFile::finish(bool keep, const std::string& keptName) noexcept
{
    flushNow();
    const std::lock_guard writing(writing_);
    if (!keep) {
        removeCopies(copies_);
        removeCopies(needlessCopies_);
        ::unlinkat(folder_, name_.c_str(), 0);
        return;
    }
    removeCopies(needlessCopies_);
    if (::renameat(folder_, name_.c_str(), folder_, keptName.c_str()) != 0)
        return;
    for (const std::string& suffix : copies_)
        ::renameat(folder_, (name_ + "." + suffix).c_str(), folder_, (keptName + "." + suffix).c_str());
    name_ = keptName;
}

} // namespace quorvel
