#pragma once

// Running part of a test in a forked child process, where a limit, a dropped
// privilege or a private mount binds only that child and not the test runner.

#include <grp.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

namespace quorvel::testing_support {

// Runs body in a child process and gives back the text it returns; when the
// child ends otherwise (a signal, a crash, an exit of its own), a text saying
// how, which no expected outcome equals.
inline std::string runInChild(const std::function<std::string()>& body)
{
    int ends[2];
    if (::pipe(ends) != 0)
        return "pipe failed";
    const pid_t child = ::fork();
    if (child < 0)
        return "fork failed";
    if (child == 0) {
        ::close(ends[0]);
        std::string text;
        try {
            text = body();
        } catch (const std::exception& error) {
            text = std::string("exception: ") + error.what();
        }
        const char* data = text.data();
        std::size_t left = text.size();
        while (left > 0) {
            const ssize_t written = ::write(ends[1], data, left);
            if (written <= 0)
                ::_exit(3);
            data += written;
            left -= std::size_t(written);
        }
        ::_exit(0);
    }
    ::close(ends[1]);
    std::string text;
    char buffer[4096];
    for (ssize_t got; (got = ::read(ends[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, std::size_t(got));
    ::close(ends[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (WIFSIGNALED(status))
        return "child killed by signal " + std::to_string(WTERMSIG(status)) + " (" + strsignal(WTERMSIG(status))
            + ") after: " + text;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return "child exited with " + std::to_string(WEXITSTATUS(status)) + " after: " + text;
    return text;
}

// The user permission tests run as: nobody, when the suite runs as root.
inline constexpr uid_t kUnprivilegedUser = 65534;
inline constexpr gid_t kUnprivilegedGroup = 65534;

inline bool runningAsRoot() { return ::geteuid() == 0; }

// Gives path to the unprivileged user when running as root (a file that user
// may write); when not root, the running user is that user already.
inline void giveToUnprivilegedUser(const std::string& path)
{
    if (runningAsRoot() && ::chown(path.c_str(), kUnprivilegedUser, kUnprivilegedGroup) != 0)
        std::perror("chown");
}

// In a child: gives up root for the unprivileged user, so that permissions
// bind. False when that fails; true at once when not root.
inline bool dropPrivileges()
{
    if (!runningAsRoot())
        return true;
    return ::setgroups(0, nullptr) == 0 && ::setresgid(kUnprivilegedGroup, kUnprivilegedGroup, kUnprivilegedGroup) == 0
        && ::setresuid(kUnprivilegedUser, kUnprivilegedUser, kUnprivilegedUser) == 0;
}

// In a child: as dropPrivileges, but the unprivileged user also belongs to
// group, as a member of a group that shares a folder would.
inline bool dropPrivilegesKeepingGroup(gid_t group)
{
    if (!runningAsRoot())
        return true;
    return ::setgroups(1, &group) == 0 && ::setresgid(kUnprivilegedGroup, kUnprivilegedGroup, kUnprivilegedGroup) == 0
        && ::setresuid(kUnprivilegedUser, kUnprivilegedUser, kUnprivilegedUser) == 0;
}

// Whether an address-space limit means anything here: AddressSanitizer
// reserves terabytes of shadow memory up front, so under it no limit can be
// set that the program could still run in.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kAddressSpaceCanBeLimited = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kAddressSpaceCanBeLimited = false;
#else
inline constexpr bool kAddressSpaceCanBeLimited = true;
#endif
#else
inline constexpr bool kAddressSpaceCanBeLimited = true;
#endif

// In a child: limits its address space to bytes (where that can be done).
inline void limitAddressSpace(rlim_t bytes)
{
    if (!kAddressSpaceCanBeLimited)
        return;
    const rlimit limit{bytes, bytes};
    ::setrlimit(RLIMIT_AS, &limit);
}

// The address space this process takes now, in bytes.
inline rlim_t addressSpaceInUse()
{
    unsigned long pages = 0;
    FILE* statm = std::fopen("/proc/self/statm", "r");
    if (statm == nullptr)
        return 0;
    if (std::fscanf(statm, "%lu", &pages) != 1)
        pages = 0;
    std::fclose(statm);
    return rlim_t(pages) * rlim_t(::sysconf(_SC_PAGESIZE));
}

// In a child: leaves it headroom bytes of address space beyond what it takes.
inline void limitAddressSpaceToHeadroom(rlim_t headroom) { limitAddressSpace(addressSpaceInUse() + headroom); }

} // namespace quorvel::testing_support
