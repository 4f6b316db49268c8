// measure-process COMMAND [ARGUMENT...]
//
// Runs COMMAND as a user would, with its standard output thrown away, and
// prints one line about the finished process:
//
//   WALL_SECONDS USER_SECONDS SYSTEM_SECONDS PEAK_KIB
//
// The wall time runs from just before the start to the end of the wait; the
// CPU times and the peak resident memory (ru_maxrss) are the kernel's
// accounting of the process, read by wait4(). The process is started by
// posix_spawn, whose child shares this small program's memory until the exec,
// so the peak never reads below this program's own (a megabyte or two).
//
// Exits with 0 when the command succeeded; otherwise says why on stderr and
// exits with 1, printing nothing on stdout.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

extern char** environ;

namespace {

double seconds(const timespec& t) { return double(t.tv_sec) + double(t.tv_nsec) * 1e-9; }
double seconds(const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) * 1e-6; }

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fputs("usage: measure-process COMMAND [ARGUMENT...]\n", stderr);
        return 2;
    }

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);

    timespec start{};
    timespec end{};
    clock_gettime(CLOCK_MONOTONIC, &start);
    pid_t pid = 0;
    const int spawnError = posix_spawnp(&pid, argv[1], &actions, nullptr, argv + 1, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawnError != 0) {
        std::fprintf(stderr, "measure-process: cannot run %s: %s\n", argv[1], std::strerror(spawnError));
        return 1;
    }

    int status = 0;
    rusage usage{};
    while (::wait4(pid, &status, 0, &usage) < 0) {
        if (errno != EINTR) {
            std::fprintf(stderr, "measure-process: cannot wait for %s: %s\n", argv[1], std::strerror(errno));
            return 1;
        }
    }
    clock_gettime(CLOCK_MONOTONIC, &end);

    if (WIFSIGNALED(status)) {
        std::fprintf(stderr, "measure-process: %s was killed by signal %d\n", argv[1], WTERMSIG(status));
        return 1;
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "measure-process: %s exited with %d\n", argv[1], WEXITSTATUS(status));
        return 1;
    }
    std::printf("%.6f %.6f %.6f %ld\n", seconds(end) - seconds(start), seconds(usage.ru_utime),
                seconds(usage.ru_stime), usage.ru_maxrss);
    return 0;
}
