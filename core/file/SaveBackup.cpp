#include "core/file/SaveBackup.h"

#include "core/file/FileFailures.h"
#include "core/file/StateFolder.h"

#include <QByteArrayView>
#include <QCryptographicHash>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <string_view>
#include <vector>

namespace quorvel {

namespace {

// The file's path as a name: '%' as "%25", '/' as "%2F", its end kept where
// it is long, since a name has at most 255 bytes.
std::string encodedPath(const std::string& whole)
{
    std::string name;
    for (const char c : whole) {
        if (c == '%')
            name += "%25";
        else if (c == '/')
            name += "%2F";
        else
            name += c;
    }
    return name.size() > 200 ? name.substr(name.size() - 200) : name;
}

std::string backupName(const std::string& encoded, const std::string& digest)
{
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    char stamp[32] = "00000000-000000";
    if (::gmtime_r(&now, &utc) != nullptr)
        std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &utc);
    return encoded + "." + stamp + "." + std::to_string(::getpid()) + "." + digest + ".old";
}

// What a copy's name tells: the process that made it and the digest of the
// content that process was writing.
struct CopyName {
    pid_t process = 0;
    std::string_view digest;
};

// The parts of name when it names a copy of the file encoded; else process 0.
CopyName parseCopyName(std::string_view name, std::string_view encoded)
{
    // encoded + ".YYYYMMDD-HHMMSS." + PID + "." + DIGEST + ".old"
    constexpr std::size_t kStamp = 15;
    constexpr std::string_view kEnd = ".old";
    if (!name.starts_with(encoded) || !name.ends_with(kEnd) || name.size() < encoded.size() + kStamp + 2 + kEnd.size())
        return {};
    std::string_view rest = name.substr(encoded.size(), name.size() - encoded.size() - kEnd.size());
    if (rest[0] != '.' || rest[1 + kStamp] != '.' || rest[9] != '-')
        return {};
    rest.remove_prefix(kStamp + 2);
    const std::size_t dot = rest.find('.');
    const std::string_view pid = rest.substr(0, dot);
    const std::string_view digest = dot == std::string_view::npos ? std::string_view() : rest.substr(dot + 1);
    if (pid.empty() || pid.size() > 9 || pid.find_first_not_of("0123456789") != std::string_view::npos
        || digest.size() != kDigestLength || digest.find_first_not_of("0123456789abcdef") != std::string_view::npos)
        return {};
    return {static_cast<pid_t>(std::stol(std::string(pid))), digest};
}

// Whether the files open as a and b hold the same bytes.
bool sameContent(int a, int b)
{
    struct stat infoA {};
    struct stat infoB {};
    if (::fstat(a, &infoA) != 0 || ::fstat(b, &infoB) != 0 || infoA.st_size != infoB.st_size)
        return false;
    std::vector<char> bufferA(1 << 16);
    std::vector<char> bufferB(1 << 16);
    for (off_t at = 0; at < infoA.st_size;) {
        const ssize_t gotA = ::pread(a, bufferA.data(), bufferA.size(), at);
        const ssize_t gotB = ::pread(b, bufferB.data(), std::size_t(gotA > 0 ? gotA : 1), at);
        if (gotA <= 0 || gotB != gotA || std::memcmp(bufferA.data(), bufferB.data(), std::size_t(gotA)) != 0)
            return false;
        at += gotA;
    }
    return true;
}

// Removes the copies of the file that saves of processes now gone made before
// they were killed, where the copy is needless: the file holds what the copy
// holds (the crash came before the file was touched) or what that save was
// writing (the crash came once it was written).
void removeNeedlessCopies(int folder, const std::string& encoded, int file)
{
    DIR* dir = ::fdopendir(::dup(folder));
    if (dir == nullptr)
        return;
    std::string fileDigest;
    while (const dirent* entry = ::readdir(dir)) {
        const CopyName copyName = parseCopyName(entry->d_name, encoded);
        if (copyName.process <= 0 || ::kill(copyName.process, 0) == 0 || errno != ESRCH)
            continue;
        const FileDescriptor copy(::openat(folder, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        struct stat info {};
        if (!copy.valid() || ::fstat(copy.get(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid())
            continue;
        if (fileDigest.empty())
            fileDigest = contentDigest(file);
        if (copyName.digest == fileDigest || sameContent(copy.get(), file))
            ::unlinkat(folder, entry->d_name, 0);
    }
    ::closedir(dir);
}

void copyAll(const std::string& path, int from, int to)
{
    struct stat info {};
    if (::fstat(from, &info) != 0)
        throw cannotWriteFile(path, errno);
    if (const int error = sendRange(from, to, 0, info.st_size); error != 0)
        throw cannotWriteFile(path, error);
}

} // namespace

std::string recoveryFolder()
{
    std::string chosen;
    openStateFolder("backups", &chosen);
    return chosen;
}

std::string contentDigest(int fd)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    std::vector<char> buffer(1 << 16);
    off_t at = 0;
    for (ssize_t got; (got = ::pread(fd, buffer.data(), buffer.size(), at)) > 0; at += got)
        hash.addData(QByteArrayView(buffer.data(), got));
    return hash.result().toHex().left(int(kDigestLength)).toStdString();
}

SaveBackup::SaveBackup(const std::string& path, const std::string& whole, int file, const std::string& newDigest)
    : folder_(openStateFolder("backups"))
{
    if (!folder_.valid())
        throw cannotWriteFile(path, errno);
    // A file the user may write but not read cannot be copied.
    if ((::fcntl(file, F_GETFL) & O_ACCMODE) == O_WRONLY)
        throw cannotWriteFile(path, EACCES);
    // Unnamed until complete and on disk, so that a crash while copying leaves
    // nothing; named with O_EXCL where the file system has no unnamed files.
    const std::string encoded = encodedPath(whole);
    removeNeedlessCopies(folder_.get(), encoded, file);
    const std::string name = backupName(encoded, newDigest);
    FileDescriptor copy(::openat(folder_.get(), ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600));
    const bool unnamed = copy.valid();
    if (!unnamed)
        copy = FileDescriptor(::openat(folder_.get(), name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    if (!copy.valid())
        throw cannotWriteFile(path, errno);
    if (!unnamed)
        name_ = name;
    copyAll(path, file, copy.get());
    if (::fdatasync(copy.get()) != 0)
        throw cannotWriteFile(path, errno);
    if (unnamed) {
        const std::string self = "/proc/self/fd/" + std::to_string(copy.get());
        if (::linkat(AT_FDCWD, self.c_str(), folder_.get(), name.c_str(), AT_SYMLINK_FOLLOW) != 0)
            throw cannotWriteFile(path, errno);
        name_ = name;
    }
    if (::fsync(folder_.get()) != 0)
        throw cannotWriteFile(path, errno);
    copy_ = std::move(copy);
}

bool SaveBackup::restore(int file) noexcept
{
    struct stat info {};
    if (!copy_.valid() || ::fstat(copy_.get(), &info) != 0)
        return false;
    if (::lseek(file, 0, SEEK_SET) != 0 || sendRange(copy_.get(), file, 0, info.st_size) != 0)
        return false;
    if (::ftruncate(file, info.st_size) != 0 || ::fsync(file) != 0)
        return false;
    discard();
    return true;
}

void SaveBackup::discard() noexcept
{
    if (!name_.empty() && ::unlinkat(folder_.get(), name_.c_str(), 0) == 0)
        name_.clear();
}

} // namespace quorvel
