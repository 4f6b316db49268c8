// Runs a fuzz target over files, without libFuzzer: each argument is a file or
// a folder (read recursively). Exits 0 when every input was handled without a
// fault; a fault (crash, sanitizer report) ends the process as it would under
// the fuzzer. Lets the crash regressions run in every build, with gcc too.
#include "core/metafile/FontSupport.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

bool runFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "cannot read %s\n", path.c_str());
        return false;
    }
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
    return true;
}

} // namespace

int main(int argc, char* argv[])
{
    namespace fs = std::filesystem;
    std::size_t files = 0;
    bool ok = true;
    for (int i = 1; i < argc; ++i) {
        const fs::path path(argv[i]);
        if (fs::is_directory(path)) {
            for (const auto& entry : fs::recursive_directory_iterator(path)) {
                if (!entry.is_regular_file())
                    continue;
                ok = runFile(entry.path()) && ok;
                ++files;
            }
        } else {
            ok = runFile(path) && ok;
            ++files;
        }
    }
    // Metafile text may have started the font support; give it back before the
    // leak checker looks, as the editor and the tests do.
    quorvel::releaseFontSupport();
    std::printf("%zu inputs replayed\n", files);
    return ok ? 0 : 1;
}
