#include "core/platform/AvailableMemory.h"
#include "tests/support/ChildProcess.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cstdint>
#include <optional>
#include <string>

namespace quorvel {
namespace {

using namespace memory_sources;

constexpr std::uint64_t kMiB = std::uint64_t{1} << 20;

TEST(AvailableMemoryTest, MeminfoAndStatusFieldsAreReadInKilobytes)
{
    const std::string meminfo = "MemTotal:       24678064 kB\nMemFree:         1000 kB\nMemAvailable:   23019488 kB\n";
    EXPECT_EQ(memAvailable(meminfo), std::uint64_t{23019488} * 1024);
    EXPECT_EQ(memAvailable("MemTotal: 10 kB\n"), std::nullopt);       // an old kernel
    EXPECT_EQ(memAvailable("MemAvailable: lots kB\n"), std::nullopt); // not a number
    EXPECT_EQ(memAvailable("MemAvailable: 99999999999999999999 kB"), std::nullopt);
    EXPECT_EQ(memAvailable("MemAvailable: 18014398509481984 kB"), UINT64_MAX); // saturates

    const std::string status = "Name:\tx\nVmPeak:\t  300 kB\nVmSize:\t  200 kB\nVmData:\t   50 kB\n";
    EXPECT_EQ(statusBytes(status, "VmSize"), 200 * 1024u);
    EXPECT_EQ(statusBytes(status, "VmData"), 50 * 1024u);
    EXPECT_EQ(statusBytes(status, "VmStk"), std::nullopt);
}

struct RoomRow {
    const char* name;
    std::string limit, usage, stat;
    std::optional<std::uint64_t> room;
};

TEST(AvailableMemoryTest, CgroupRoomIsTheLimitLessWhatCannotBeGivenBack)
{
    const RoomRow rows[] = {
        {"v2 without a limit", "max\n", "1000\n", "", std::nullopt},
        {"v2 limit less usage", "268435456\n", "16777216\n", "anon 16777216\nfile 0\n", 240 * kMiB},
        {"v2 page cache counts as free", "268435456\n", "167772160\n",
         "anon 33554432\nfile 134217728\nactive_file 100663296\ninactive_file 33554432\n", 224 * kMiB},
        {"v1 hierarchical page cache", "268435456\n", "167772160\n",
         "cache 0\nactive_file 0\ntotal_active_file 100663296\ntotal_inactive_file 33554432\n", 224 * kMiB},
        {"v1 unlimited is a huge number", "9223372036854771712\n", "5443584\n", "",
         std::uint64_t{9223372036854771712u} - 5443584},
        {"usage over the limit leaves nothing", "1000\n", "5000\n", "", 0},
        {"no such files", "", "", "", std::nullopt},
    };
    for (const RoomRow& row : rows)
        EXPECT_EQ(cgroupRoom(row.limit, row.usage, row.stat), row.room) << row.name;
}

struct FolderRow {
    const char* name;
    std::string cgroup, mountinfo;
    std::optional<std::string> directory; // and, when found, the mount point
    std::string mountPoint;
    bool version2;
};

const std::string kV1Mounts = "36 27 0:32 / /sys/fs/cgroup rw,relatime - tmpfs tmpfs rw,mode=755\n"
                              "39 36 0:35 / /sys/fs/cgroup/cpuset rw,relatime - cgroup cgroup rw,cpuset\n"
                              "40 36 0:36 / /sys/fs/cgroup/memory rw,relatime - cgroup cgroup rw,memory\n";
const std::string kV2Mount = "30 23 0:26 / /sys/fs/cgroup rw,nosuid shared:4 - cgroup2 cgroup2 rw,nsdelegate\n";

TEST(AvailableMemoryTest, CgroupFolderComesFromTheMemoryLineAndItsMount)
{
    const FolderRow rows[] = {
        {"v1 memory controller", "4:memory:/process_api/31ac\n3:cpuset:/\n0::/\n", kV1Mounts,
         "/sys/fs/cgroup/memory/process_api/31ac", "/sys/fs/cgroup/memory", false},
        {"v1 joined controllers", "5:memory,hugetlb:/a\n", "1 0 0:1 / /cg rw - cgroup cgroup rw,hugetlb,memory\n",
         "/cg/a", "/cg", false},
        {"v1 at the top", "4:memory:/\n", kV1Mounts, "/sys/fs/cgroup/memory", "/sys/fs/cgroup/memory", false},
        {"v2 only", "0::/user.slice/session-2.scope\n", kV2Mount, "/sys/fs/cgroup/user.slice/session-2.scope",
         "/sys/fs/cgroup", true},
        {"a container's mount rooted at its own cgroup", "0::/docker/abc\n",
         "30 23 0:26 /docker/abc /sys/fs/cgroup rw - cgroup2 cgroup2 rw\n", "/sys/fs/cgroup", "/sys/fs/cgroup", true},
        {"a cgroup outside the mounted part", "0::/other\n",
         "30 23 0:26 /docker/abc /sys/fs/cgroup rw - cgroup2 cgroup2 rw\n", std::nullopt, "", true},
        {"a root that is only a prefix of the name", "0::/docker/abcdef\n",
         "30 23 0:26 /docker/abc /sys/fs/cgroup rw - cgroup2 cgroup2 rw\n", std::nullopt, "", true},
        {"v1 memory line but no memory mount", "4:memory:/a\n", kV2Mount, std::nullopt, "", false},
        {"nothing readable", "", "", std::nullopt, "", false},
    };
    for (const FolderRow& row : rows) {
        const auto folder = memoryCgroupFolder(row.cgroup, row.mountinfo);
        ASSERT_EQ(folder.has_value(), row.directory.has_value()) << row.name;
        if (!folder)
            continue;
        EXPECT_EQ(folder->directory, *row.directory) << row.name;
        EXPECT_EQ(folder->mountPoint, row.mountPoint) << row.name;
        EXPECT_EQ(folder->version2, row.version2) << row.name;
    }
}

TEST(AvailableMemoryTest, ResourceLimitsLeaveTheirRestAndNoLimitLeavesAnything)
{
    EXPECT_EQ(limitRoom(RLIM_INFINITY, 100), std::nullopt);
    EXPECT_EQ(limitRoom(1000, 100), 900u);
    EXPECT_EQ(limitRoom(1000, 5000), 0u);
    EXPECT_EQ(limitRoom(1000, std::nullopt), 1000u);
}

TEST(AvailableMemoryTest, AnAddressSpaceLimitBindsThisProcess)
{
    EXPECT_GT(availableMemory(), 64 * kMiB); // a test machine has that much to spare
    if (!testing_support::kAddressSpaceCanBeLimited)
        GTEST_SKIP() << "the address sanitizer needs all of the address space";
    const std::string outcome = testing_support::runInChild([] {
        testing_support::limitAddressSpaceToHeadroom(64 * kMiB);
        const std::uint64_t room = availableMemory();
        return room <= 64 * kMiB && room > 32 * kMiB ? std::string("bound") : std::to_string(room);
    });
    EXPECT_EQ(outcome, "bound");
}

} // namespace
} // namespace quorvel
