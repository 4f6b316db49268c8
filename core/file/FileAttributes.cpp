#include "core/file/FileAttributes.h"

#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <set>
#include <string>

namespace quorvel {

namespace {

// The names of the extended attributes of fd; false when they cannot be read.
// A file system without extended attributes has none.
bool attributeNames(int fd, std::set<std::string>& names)
{
    for (int attempt = 0; attempt < 8; ++attempt) {
        const ssize_t size = ::flistxattr(fd, nullptr, 0);
        if (size < 0)
            return errno == ENOTSUP;
        std::string list(std::size_t(size), '\0');
        const ssize_t got = ::flistxattr(fd, list.data(), list.size());
        if (got < 0 && errno == ERANGE)
            continue; // grew in between
        if (got < 0)
            return false;
        list.resize(std::size_t(got));
        for (std::size_t at = 0; at < list.size();) {
            const std::size_t end = list.find('\0', at);
            names.insert(list.substr(at, end - at));
            at = end == std::string::npos ? list.size() : end + 1;
        }
        return true;
    }
    return false;
}

bool attributeValue(int fd, const std::string& name, std::string& value)
{
    for (int attempt = 0; attempt < 8; ++attempt) {
        const ssize_t size = ::fgetxattr(fd, name.c_str(), nullptr, 0);
        if (size < 0)
            return false;
        value.assign(std::size_t(size), '\0');
        const ssize_t got = ::fgetxattr(fd, name.c_str(), value.data(), value.size());
        if (got >= 0) {
            value.resize(std::size_t(got));
            return true;
        }
        if (errno != ERANGE)
            return false;
    }
    return false;
}

// Every attribute of from on to, and none that from has not (an ACL the
// folder's default gave the new file). An attribute that cannot be set counts
// as given when to has it already with the same value (a label the system
// gives every new file).
bool copyAttributes(int from, int to)
{
    std::set<std::string> names;
    std::set<std::string> present;
    if (!attributeNames(from, names) || !attributeNames(to, present))
        return false;
    for (const std::string& name : present)
        if (names.count(name) == 0 && ::fremovexattr(to, name.c_str()) != 0)
            return false;
    for (const std::string& name : names) {
        std::string value;
        if (!attributeValue(from, name, value))
            return false;
        if (::fsetxattr(to, name.c_str(), value.data(), value.size(), 0) == 0)
            continue;
        std::string has;
        if (!attributeValue(to, name, has) || has != value)
            return false;
    }
    return true;
}

} // namespace

bool giveAttributesOf(int from, const struct stat& old, int to)
{
    // The owner and the group separately: a user may give a file a group they
    // belong to without the privilege to give it away.
    if (old.st_uid != ::geteuid() && ::fchown(to, old.st_uid, static_cast<gid_t>(-1)) != 0)
        return false;
    struct stat made {};
    if (::fstat(to, &made) != 0)
        return false;
    if (made.st_gid != old.st_gid && ::fchown(to, static_cast<uid_t>(-1), old.st_gid) != 0)
        return false;
    // The ACL before the mode: until the ACL is there the file stays open to
    // its owner only, never to a user the ACL keeps out. Setting the ACL sets
    // the mode's permission bits with it; the mode then adds the special bits.
    if (!copyAttributes(from, to))
        return false;
    if (::fchmod(to, old.st_mode & 07777) != 0 || ::fstat(to, &made) != 0)
        return false;
    return (made.st_mode & 07777) == (old.st_mode & 07777);
}

} // namespace quorvel
