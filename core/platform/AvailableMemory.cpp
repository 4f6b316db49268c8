#include "core/platform/AvailableMemory.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <limits>
#include <mutex>
#include <vector>

namespace quorvel {

namespace memory_sources {

namespace {

std::string_view trimmed(std::string_view text)
{
    const auto first = text.find_first_not_of(" \t\n");
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\n") + 1 - first);
}

std::optional<std::uint64_t> number(std::string_view text)
{
    text = trimmed(text);
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// The text's lines, each without its newline.
std::vector<std::string_view> lines(std::string_view text)
{
    std::vector<std::string_view> result;
    while (!text.empty()) {
        const auto end = text.find('\n');
        result.push_back(text.substr(0, end));
        if (end == std::string_view::npos)
            break;
        text.remove_prefix(end + 1);
    }
    return result;
}

std::vector<std::string_view> split(std::string_view text, char separator)
{
    std::vector<std::string_view> result;
    for (;;) {
        const auto end = text.find(separator);
        result.push_back(text.substr(0, end));
        if (end == std::string_view::npos)
            return result;
        text.remove_prefix(end + 1);
    }
}

// The value after "name" and the separator on the line that starts with it.
std::optional<std::string_view> field(std::string_view text, std::string_view name, char separator)
{
    for (const std::string_view line : lines(text))
        if (line.size() > name.size() && line.starts_with(name) && line[name.size()] == separator)
            return line.substr(name.size() + 1);
    return std::nullopt;
}

std::uint64_t saturatingProduct(std::uint64_t a, std::uint64_t b)
{
    std::uint64_t product = 0;
    return __builtin_mul_overflow(a, b, &product) ? std::numeric_limits<std::uint64_t>::max() : product;
}

std::uint64_t fileCache(std::string_view stat)
{
    // v1 counts the cgroup and those below it in total_*; v2's fields do so
    // already.
    const auto sum = [stat](std::string_view active, std::string_view inactive) {
        std::uint64_t bytes = 0;
        for (const std::string_view name : {active, inactive})
            if (const auto value = field(stat, name, ' '))
                bytes += number(*value).value_or(0);
        return bytes;
    };
    const std::uint64_t hierarchical = sum("total_active_file", "total_inactive_file");
    return hierarchical != 0 ? hierarchical : sum("active_file", "inactive_file");
}

// The mount of a cgroup hierarchy in /proc/self/mountinfo: its root within
// the hierarchy and its mount point.
struct HierarchyMount {
    std::string_view root;
    std::string_view mountPoint;
};

std::optional<HierarchyMount> hierarchyMount(std::string_view mountinfo, bool version2)
{
    for (const std::string_view line : lines(mountinfo)) {
        // id parent major:minor root mount-point options [optional...] - type source super-options
        const auto dash = line.find(" - ");
        if (dash == std::string_view::npos)
            continue;
        const std::vector<std::string_view> before = split(line.substr(0, dash), ' ');
        const std::vector<std::string_view> after = split(line.substr(dash + 3), ' ');
        if (before.size() < 5 || after.size() < 3)
            continue;
        const std::vector<std::string_view> options = split(after[2], ',');
        const bool matches = version2
            ? after[0] == "cgroup2"
            : after[0] == "cgroup" && std::find(options.begin(), options.end(), "memory") != options.end();
        if (matches)
            return HierarchyMount{before[3], before[4]};
    }
    return std::nullopt;
}

} // namespace

std::optional<std::uint64_t> memAvailable(std::string_view meminfo) { return statusBytes(meminfo, "MemAvailable"); }

std::optional<std::uint64_t> cgroupRoom(std::string_view limit, std::string_view usage, std::string_view stat)
{
    const auto most = number(limit);
    const auto used = number(usage);
    if (!most || !used) // "max", or no such file
        return std::nullopt;
    const std::uint64_t held = *used - std::min(*used, fileCache(stat));
    return *most - std::min(*most, held);
}

std::optional<CgroupFolder> memoryCgroupFolder(std::string_view procSelfCgroup, std::string_view mountinfo)
{
    // hierarchy-id:controllers:path; a memory controller on a v1 hierarchy
    // is the one that limits, even beside a v2 hierarchy.
    std::optional<std::string_view> path;
    bool version2 = false;
    for (const std::string_view line : lines(procSelfCgroup)) {
        const std::vector<std::string_view> parts = split(line, ':');
        if (parts.size() < 3)
            continue;
        const std::vector<std::string_view> controllers = split(parts[1], ',');
        const std::string_view rest = line.substr(parts[0].size() + parts[1].size() + 2);
        if (std::find(controllers.begin(), controllers.end(), "memory") != controllers.end()) {
            path = rest;
            version2 = false;
            break;
        }
        if (parts[0] == "0" && parts[1].empty()) {
            path = rest;
            version2 = true;
        }
    }
    if (!path || !path->starts_with('/'))
        return std::nullopt;
    const auto mount = hierarchyMount(mountinfo, version2);
    if (!mount)
        return std::nullopt;
    // Inside a container the hierarchy's top may be the process's own cgroup
    // or one above it; a cgroup outside what is mounted cannot be read.
    std::string_view below = *path;
    if (mount->root != "/") {
        if (!below.starts_with(mount->root) || (below.size() > mount->root.size() && below[mount->root.size()] != '/'))
            return std::nullopt;
        below.remove_prefix(mount->root.size());
    }
    while (below.ends_with('/'))
        below.remove_suffix(1);
    CgroupFolder folder;
    folder.mountPoint = std::string(mount->mountPoint);
    folder.directory = folder.mountPoint + std::string(below);
    folder.version2 = version2;
    return folder;
}

std::optional<std::uint64_t> statusBytes(std::string_view status, std::string_view name)
{
    const auto value = field(status, name, ':');
    if (!value)
        return std::nullopt;
    std::string_view text = trimmed(*value);
    if (!text.ends_with("kB"))
        return std::nullopt;
    text.remove_suffix(2);
    const auto kib = number(text);
    if (!kib)
        return std::nullopt;
    return saturatingProduct(*kib, 1024);
}

std::optional<std::uint64_t> limitRoom(std::uint64_t limit, std::optional<std::uint64_t> used)
{
    if (limit == RLIM_INFINITY)
        return std::nullopt;
    return limit - std::min(limit, used.value_or(0));
}

} // namespace memory_sources

namespace {

using namespace memory_sources;

// The whole of a small file under /proc or /sys; empty when it cannot be
// read, which every reading takes as "does not say".
std::string fileText(const std::string& path)
{
    std::string text;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return text;
    char buffer[4096];
    for (ssize_t got; (got = ::read(fd, buffer, sizeof buffer)) > 0;)
        text.append(buffer, std::size_t(got));
    ::close(fd);
    return text;
}

void takeLeast(std::uint64_t& least, std::optional<std::uint64_t> room)
{
    if (room)
        least = std::min(least, *room);
}

// Where the process's memory cgroup is. /proc/self/mountinfo costs more to
// read than all the other files together (150 us against 20 to 40 each, on
// the machine measured), and mounts hardly change, so its reading is kept for
// as long as the process stays in the same cgroup.
std::optional<CgroupFolder> ownCgroupFolder()
{
    static std::mutex lock;
    static std::string cgroupSeen;
    static std::optional<CgroupFolder> folderSeen;
    std::string cgroup = fileText("/proc/self/cgroup");
    const std::lock_guard<std::mutex> guard(lock);
    if (cgroup.empty() || cgroup != cgroupSeen) {
        folderSeen = memoryCgroupFolder(cgroup, fileText("/proc/self/mountinfo"));
        cgroupSeen = std::move(cgroup);
    }
    return folderSeen;
}

// The least room of the process's memory cgroup and every one above it: a
// limit anywhere up the tree binds.
std::optional<std::uint64_t> cgroupTreeRoom()
{
    const auto folder = ownCgroupFolder();
    if (!folder)
        return std::nullopt;
    const char* limitFile = folder->version2 ? "/memory.max" : "/memory.limit_in_bytes";
    const char* usageFile = folder->version2 ? "/memory.current" : "/memory.usage_in_bytes";
    std::optional<std::uint64_t> least;
    std::string directory = folder->directory;
    for (;;) {
        const auto room = cgroupRoom(fileText(directory + limitFile), fileText(directory + usageFile),
                                     fileText(directory + "/memory.stat"));
        if (room)
            least = std::min(least.value_or(*room), *room);
        if (directory.size() <= folder->mountPoint.size())
            return least;
        directory.resize(std::max(directory.rfind('/'), folder->mountPoint.size()));
    }
}

std::optional<std::uint64_t> resourceLimitRoom(int resource, std::optional<std::uint64_t> used)
{
    rlimit limit{};
    if (::getrlimit(resource, &limit) != 0)
        return std::nullopt;
    return limitRoom(limit.rlim_cur, used);
}

} // namespace

std::uint64_t availableMemory()
{
    std::uint64_t least = std::numeric_limits<std::uint64_t>::max();
    takeLeast(least, memAvailable(fileText("/proc/meminfo")));
    takeLeast(least, cgroupTreeRoom());
    const std::string status = fileText("/proc/self/status");
    takeLeast(least, resourceLimitRoom(RLIMIT_AS, statusBytes(status, "VmSize")));
    takeLeast(least, resourceLimitRoom(RLIMIT_DATA, statusBytes(status, "VmData")));
    return least;
}

} // namespace quorvel
