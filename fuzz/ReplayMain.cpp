// Runs a fuzz target over files, without libFuzzer: each argument is a file or
// a folder (read recursively). Exits 0 when every input was handled without a
// fault; a fault (crash, sanitizer report) ends the process as it would under
// the fuzzer. Lets the crash regressions run in every build, with gcc too.
//
// It also times each input and names the slowest one under 1 MB; with
// --limit-seconds=S it fails when that one took longer than S seconds, as no
// input of that size should.
#include "core/metafile/device/FontSupport.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

// The slowest input under 1 MB so far.
struct Slowest {
    double seconds = 0;
    std::filesystem::path path;
    std::size_t size = 0;
};

constexpr std::size_t kSmallInput = 1 << 20;

bool runFile(const std::filesystem::path& path, Slowest& slowest)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "cannot read %s\n", path.c_str());
        return false;
    }
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const auto start = std::chrono::steady_clock::now();
    LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (bytes.size() < kSmallInput && seconds > slowest.seconds)
        slowest = {seconds, path, bytes.size()};
    return true;
}

} // namespace

int main(int argc, char* argv[])
{
    namespace fs = std::filesystem;
    std::size_t files = 0;
    bool ok = true;
    Slowest slowest;
    double limitSeconds = 0;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--limit-seconds=", 16) == 0) {
            limitSeconds = std::atof(argv[i] + 16);
            continue;
        }
        const fs::path path(argv[i]);
        if (fs::is_directory(path)) {
            for (const auto& entry : fs::recursive_directory_iterator(path)) {
                if (!entry.is_regular_file())
                    continue;
                ok = runFile(entry.path(), slowest) && ok;
                ++files;
            }
        } else {
            ok = runFile(path, slowest) && ok;
            ++files;
        }
    }
    // Metafile text may have started the font support; give it back before the
    // leak checker looks, as the editor and the tests do.
    quorvel::releaseFontSupport();
    std::printf("%zu inputs replayed\n", files);
    if (!slowest.path.empty())
        std::printf("slowest under 1 MB: %s (%zu bytes) in %.3f s\n", slowest.path.c_str(), slowest.size,
                    slowest.seconds);
    if (limitSeconds > 0 && slowest.seconds > limitSeconds) {
        std::fprintf(stderr, "an input under 1 MB took longer than %.3f s\n", limitSeconds);
        ok = false;
    }
    return ok ? 0 : 1;
}
