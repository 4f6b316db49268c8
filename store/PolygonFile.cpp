#include "store/PolygonFile.h"

#include "store/Failure.h"
#include "store/PolygonTree.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstddef>
#include <new>
#include <string>
#include <system_error>
#include <vector>

namespace quorvel {

namespace {

constexpr std::size_t kChunkBytes = 64 * 1024;

// ---- Writing -----------------------------------------------------------------

// Appends one line to buffer: depth TABs, the label, CR LF.
void appendLine(std::string& buffer, std::size_t depth, std::string_view label)
{
    buffer.append(depth, '\t');
    buffer.append(label);
    buffer.append("\r\n");
}

} // namespace

void writePolygonText(const PolygonTree& tree, const std::function<void(std::string_view)>& sink)
{
    std::string buffer;
    buffer.reserve(kChunkBytes + 256);
    for (int t = 0; t < tree.topLevelCount(); ++t) {
        // Pre-order without recursion: a node's first child comes next, else
        // the next sibling of the node or of its nearest ancestor that has one.
        const TreeNode* node = tree.topLevel(t);
        std::size_t depth = 0;
        for (;;) {
            appendLine(buffer, depth, node->label());
            if (buffer.size() >= kChunkBytes) {
                sink(buffer);
                buffer.clear();
            }
            if (node->childCount() > 0) {
                node = node->child(0);
                ++depth;
                continue;
            }
            while (depth > 0) {
                const TreeNode* parent = node->parent();
                if (node->row() + 1 < parent->childCount()) {
                    node = parent->child(node->row() + 1);
                    break;
                }
                node = parent;
                --depth;
            }
            if (depth == 0)
                break; // back at the top-level node: its subtree is written
        }
    }
    if (!buffer.empty())
        sink(buffer);
}

std::string formatPolygonText(const PolygonTree& tree)
{
    std::string text;
    writePolygonText(tree, [&text](std::string_view piece) { text.append(piece); });
    return text;
}

// ---- Reading -----------------------------------------------------------------

namespace {

[[noreturn]] void invalidLevel(std::size_t level, std::string_view label)
{
    throw Failure("Invalid level (" + std::to_string(level) + ") for item \"" + std::string(label) + "\"");
}

// Builds the tree line by line. path[d] is the last node made at depth d, so
// the node made from the previous line is path.back() at depth path.size() - 1.
class TreeBuilder {
public:
    explicit TreeBuilder(PolygonTree& tree) : tree_(tree) {}

    // The line [begin, end): its leading TABs and SPACEs give its level, the
    // rest is its label.
    void addLine(const char* begin, const char* end)
    {
        const char* text = begin;
        while (text != end && (*text == '\t' || *text == ' '))
            ++text;
        const auto level = static_cast<std::size_t>(text - begin);
        const std::string_view label(text, static_cast<std::size_t>(end - text));

        if (path_.empty()) {
            // The first line is top-level whatever its indentation.
            path_.push_back(tree_.appendTopLevel(label));
            return;
        }
        const std::size_t previousDepth = path_.size() - 1;
        if (level > previousDepth + 1)
            invalidLevel(level, label);
        // Deeper by one: a child of the previous node. Same or shallower: the
        // next sibling of the previous node's ancestor at that level, which is
        // always the last child of its parent.
        path_.resize(level);
        TreeNode* parent = level == 0 ? nullptr : path_.back();
        path_.push_back(tree_.appendChild(parent, label));
    }

private:
    PolygonTree& tree_;
    std::vector<TreeNode*> path_;
};

} // namespace

void parsePolygonText(std::string_view text, PolygonTree& tree)
{
    PolygonTree::BulkUpdate bulk(tree);
    tree.clear();
    TreeBuilder builder(tree);
    const char* p = text.data();
    const char* const end = p + text.size();
    // A NUL ends the text, also at the start of a line.
    while (p != end && *p != '\0') {
        const char* const start = p;
        while (p != end && *p != '\r' && *p != '\n' && *p != '\0')
            ++p;
        builder.addLine(start, p);
        // One CR, then one LF: so LF CR ends a line and starts an empty one.
        if (p != end && *p == '\r')
            ++p;
        if (p != end && *p == '\n')
            ++p;
    }
}

// ---- Files -------------------------------------------------------------------

namespace {

[[noreturn]] void cannotCreate(const std::string& path) { throw Failure("Cannot create file " + path); }
[[noreturn]] void cannotOpen(const std::string& path) { throw Failure("Cannot open file " + path); }
[[noreturn]] void cannotWrite(const std::string& path, int error)
{
    throw Failure("Cannot write file " + path + ": " + std::generic_category().message(error));
}

// Closes a descriptor when it goes out of scope.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) noexcept : fd_(fd) {}
    ~FileDescriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int get() const noexcept { return fd_; }
    bool valid() const noexcept { return fd_ >= 0; }
    // Closes now and tells whether the close reported no error (a delayed
    // write error can surface here).
    bool close() noexcept
    {
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }

private:
    int fd_;
};

// Opens path without waiting for the other end of a named pipe: with nobody
// there a save fails at once and a load reads nothing, instead of hanging.
// Once open, reads and writes wait as usual.
int openWithoutWaiting(const std::string& path, int flags)
{
    const int fd = ::open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd >= 0)
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

// Writes all of bytes; false with errno set when the system refuses some.
bool writeAll(int fd, std::string_view bytes) noexcept
{
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

void writeTree(int fd, const std::string& path, const PolygonTree& tree)
{
    writePolygonText(tree, [fd, &path](std::string_view piece) {
        if (!writeAll(fd, piece))
            cannotWrite(path, errno);
    });
}

std::string folderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string nameOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The file a path names once symbolic links in its last part are followed, so
// that a save replaces the file a link points to and not the link. A path that
// names no link (or a dangling one's end) comes back as it is.
std::string followLinks(std::string path)
{
    for (int hop = 0; hop < 40; ++hop) {
        char target[PATH_MAX];
        const ssize_t length = ::readlink(path.c_str(), target, sizeof target);
        if (length <= 0 || static_cast<std::size_t>(length) >= sizeof target)
            break;
        const std::string link(target, static_cast<std::size_t>(length));
        path = link.front() == '/' ? link : folderOf(path) + "/" + link;
    }
    return path;
}

// A new file in the target's folder that becomes the target by rename() once
// it is complete; removed again unless committed.
class TempFile {
public:
    // Created with mode 0666 so that the process's umask applies as it would to
    // the target itself. fd stays invalid when no file can be made.
    explicit TempFile(const std::string& target) : fd_(-1)
    {
        // A hidden name the user will not take for their own file; the target's
        // name is shortened so that the whole stays within a name's 255 bytes.
        const std::string stem = folderOf(target) + "/." + nameOf(target).substr(0, 200) + ".";
        const auto seed = static_cast<unsigned long long>(
            std::chrono::steady_clock::now().time_since_epoch().count() ^ (static_cast<long long>(::getpid()) << 32));
        for (unsigned attempt = 0; attempt < 100; ++attempt) {
            std::string candidate = stem + std::to_string((seed + attempt * 7919u) % 1000000007u) + ".tmp";
            const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
            if (fd >= 0) {
                fd_ = fd;
                path_ = std::move(candidate);
                return;
            }
            if (errno != EEXIST)
                return;
        }
    }
    ~TempFile()
    {
        if (fd_ >= 0)
            ::close(fd_);
        if (!committed_ && !path_.empty())
            ::unlink(path_.c_str());
    }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    bool valid() const noexcept { return fd_ >= 0; }
    int fd() const noexcept { return fd_; }
    const std::string& path() const noexcept { return path_; }

    bool close() noexcept
    {
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }
    void commit() noexcept { committed_ = true; }

private:
    int fd_;
    std::string path_;
    bool committed_ = false;
};

// Gives the new file the replaced file's owner and mode. The owner can only be
// given away with the privilege to do so; without it the new file stays the
// saving user's, as with any program that saves by replacing.
void copyOwnerAndMode(int fd, const struct stat& old)
{
    if (old.st_uid != ::geteuid() || old.st_gid != ::getegid()) {
        if (::fchown(fd, old.st_uid, old.st_gid) != 0) {
            // Not allowed: keep the saving user as the owner.
        }
    }
    if (::fchmod(fd, old.st_mode & 07777) != 0) {
        // A file system without modes: the new file keeps the default.
    }
}

// After a rename the folder's entry is what must reach the disk.
void syncFolder(const std::string& folder) noexcept
{
    const FileDescriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.valid() && ::fsync(dir.get()) != 0) {
        // The rename is done; at worst a power cut brings the old file back.
    }
}

// A device, pipe or the like cannot be replaced by a new file: it is written
// where it is, as any file was before saves went through a temporary file.
void saveInPlace(const std::string& path, const std::string& target, const PolygonTree& tree)
{
    FileDescriptor file(openWithoutWaiting(target, O_WRONLY | O_TRUNC));
    if (!file.valid())
        cannotCreate(path);
    writeTree(file.get(), path, tree);
    if (!file.close())
        cannotWrite(path, errno);
}

} // namespace

void SavePolygonFile(const std::string& path, const PolygonTree& tree)
{
    const std::string target = followLinks(path);
    struct stat old {};
    const bool exists = ::stat(target.c_str(), &old) == 0;
    if (exists && !S_ISREG(old.st_mode)) {
        if (S_ISDIR(old.st_mode))
            cannotCreate(path);
        saveInPlace(path, target, tree);
        return;
    }
    // Replacing a file needs only the folder's permission; the file's own
    // read-only state is honoured by asking for write access first.
    if (exists) {
        FileDescriptor probe(::open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY));
        if (!probe.valid())
            cannotCreate(path);
    }
    TempFile temp(target);
    if (!temp.valid())
        cannotCreate(path);
    if (exists)
        copyOwnerAndMode(temp.fd(), old);

    writeTree(temp.fd(), path, tree);
    if (::fsync(temp.fd()) != 0)
        cannotWrite(path, errno);
    if (!temp.close())
        cannotWrite(path, errno);
    if (::rename(temp.path().c_str(), target.c_str()) != 0)
        cannotWrite(path, errno);
    temp.commit();
    syncFolder(folderOf(target));
}

namespace {

// The whole file in one piece: its size first, then one read for a regular
// file; pipes and the like are read until they end.
std::string readWholeFile(const std::string& path)
{
    const FileDescriptor file(openWithoutWaiting(path, O_RDONLY));
    if (!file.valid())
        cannotOpen(path);
    struct stat info {};
    if (::fstat(file.get(), &info) != 0)
        cannotOpen(path);

    std::string bytes;
    std::size_t used = 0;
    try {
        bytes.resize(S_ISREG(info.st_mode) && info.st_size > 0 ? static_cast<std::size_t>(info.st_size) + 1 : kChunkBytes);
        for (;;) {
            if (used == bytes.size())
                bytes.resize(bytes.size() * 2);
            const ssize_t got = ::read(file.get(), bytes.data() + used, bytes.size() - used);
            if (got < 0) {
                if (errno == EINTR)
                    continue;
                cannotOpen(path); // a folder, or an I/O error
            }
            if (got == 0)
                break;
            used += static_cast<std::size_t>(got);
        }
    } catch (const std::bad_alloc&) {
        throw Failure("Not enough memory to read file " + path);
    } catch (const std::length_error&) {
        throw Failure("Not enough memory to read file " + path);
    }
    bytes.resize(used);
    return bytes;
}

} // namespace

void LoadPolygonFile(const std::string& path, PolygonTree& tree)
{
    const std::string text = readWholeFile(path);
    parsePolygonText(text, tree);
}

} // namespace quorvel
