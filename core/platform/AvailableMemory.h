#pragma once

// The platform library (core/platform/), below everything else in core/: the
// memory the process may still take, and the machine-level speed-ups
// (CacheWarming.h, SideBySide.h), each with its figure.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quorvel {

// How many more bytes this process may take before the system refuses them
// or its out-of-memory killer ends it: the least of what the kernel counts as
// available (/proc/meminfo's MemAvailable), what the process's memory cgroup
// and each cgroup above it leave (its limit less what it holds that cannot be
// given back), and what the address space and data limits (RLIMIT_AS,
// RLIMIT_DATA) leave. A source that cannot be read limits nothing; with none
// the answer is the largest number. The figures are read afresh at every call
// (a few small files under /proc and /sys); only where the cgroup is, found
// through /proc/self/mountinfo, is kept while /proc/self/cgroup stays the same.
std::uint64_t availableMemory();

// The readings behind availableMemory, each from the text of the file it
// reads, so that they can be tried on any text. Nothing means the text does
// not say, or says there is no limit.
namespace memory_sources {

// MemAvailable of /proc/meminfo, in bytes.
std::optional<std::uint64_t> memAvailable(std::string_view meminfo);

// A cgroup's room: its limit (v2's memory.max, "max" for none, or v1's
// memory.limit_in_bytes) less its usage (memory.current or
// memory.usage_in_bytes), where the page cache of files in its memory.stat
// (active_file and inactive_file, v1's total_ ones) counts as free, as the
// kernel reclaims it before it kills.
std::optional<std::uint64_t> cgroupRoom(std::string_view limit, std::string_view usage, std::string_view stat);

// Where the files of this process's memory cgroup are: the directory of the
// cgroup named in /proc/self/cgroup (the memory controller's line of cgroup
// v1, else the "0::" line of v2) under its hierarchy's mount point in
// /proc/self/mountinfo.
struct CgroupFolder {
    std::string directory;  // the process's own cgroup
    std::string mountPoint; // the hierarchy's top, the last folder to read
    bool version2 = false;
};
std::optional<CgroupFolder> memoryCgroupFolder(std::string_view procSelfCgroup, std::string_view mountinfo);

// A field in kB of /proc/self/status (VmSize, VmData), in bytes.
std::optional<std::uint64_t> statusBytes(std::string_view status, std::string_view field);

// A resource limit (RLIM_INFINITY for none) less what the process uses.
std::optional<std::uint64_t> limitRoom(std::uint64_t limit, std::optional<std::uint64_t> used);

} // namespace memory_sources

} // namespace quorvel
