// Opening a 24-megapixel JPEG (load and first painting, as the load button
// does) against djpeg decoding the same file with the same inverse DCT, in
// wall-clock time and in CPU time, and
// restoring a 24-megapixel picture against a plain copy of its pixels. The
// memory figures say how many full-size copies of the picture are resident
// once it is shown (copies_shown) and at most while it opens (copies_peak).
#include "NoView.h"
#include "PhotoJpeg.h"
#include "ProcessStatus.h"
#include "core/decoders/JpegDecoder.h"
#include "core/editor/Editor.h"
#include "core/editor/registry/RegistryPictureFiles.h"
#include "core/file/WholeFile.h"
#include "core/pictures/PictureFormats.h"
#include "store/tree/PolygonTree.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

extern char** environ;

namespace {

using namespace quorvel;

constexpr std::int32_t kWidth = 6000;
constexpr std::int32_t kHeight = 4000; // 24 megapixels

// The test file, written once per run and removed at its end.
struct TestJpegFile {
    std::string path;
    TestJpegFile()
    {
        const char* tmp = std::getenv("TMPDIR");
        path
            = std::string(tmp != nullptr ? tmp : "/tmp") + "/quorvel-bench-" + std::to_string(::getpid()) + "-24mp.jpg";
        const std::vector<std::uint8_t> bytes = testdata::writeJpeg(bench::photoPicture(kWidth, kHeight));
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    ~TestJpegFile() { std::remove(path.c_str()); }
};

const std::string& testJpegPath()
{
    static const TestJpegFile file;
    return file.path;
}

// An editor after start-up whose dialog picks path.
struct BenchEditor {
    // The load button's view: the dialog answers with the test file.
    bench::AnsweringView view;
    PolygonTree tree;
    Editor editor{view, tree, registryPictureFiles()};
    explicit BenchEditor(const std::string& path)
    {
        view.path = path;
        editor.FormCreate();
    }
};

void OpenJpeg_variant(benchmark::State& state)
{
    const std::string& path = testJpegPath();
    for (auto _ : state) {
        BenchEditor e(path);
        e.editor.btnLoadBitmapClick();
        benchmark::DoNotOptimize(e.editor.Image1.raster()->pixels());
    }
}

// Runs djpeg -dct float -outfile /dev/null on the test JPEG as a whole
// command, leaving its resource usage in usage. False, with the benchmark
// marked skipped, when djpeg is missing or fails.
bool runDjpeg(benchmark::State& state, rusage& usage)
{
    std::string program = "djpeg", dct = "-dct", method = "float", outfile = "-outfile", null = "/dev/null",
                file = testJpegPath();
    char* argv[] = {program.data(), dct.data(), method.data(), outfile.data(), null.data(), file.data(), nullptr};
    pid_t child = 0;
    if (posix_spawnp(&child, "djpeg", nullptr, nullptr, argv, environ) != 0) {
        state.SkipWithError("djpeg is missing (Debian package libjpeg-turbo-progs)");
        return false;
    }
    int status = 0;
    ::wait4(child, &status, 0, &usage);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        state.SkipWithError("djpeg failed");
        return false;
    }
    return true;
}

void OpenJpeg_baseline(benchmark::State& state)
{
    for (auto _ : state) {
        rusage usage{};
        if (!runDjpeg(state, usage))
            return;
    }
}

double processCpuSeconds()
{
    timespec now{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// The same comparison in CPU time (ours from the process clock, djpeg's from
// its resource usage), which other work on a shared machine disturbs less than
// the wall clock. Both include the kernel's time for page faults.
void OpenJpegCpu_variant(benchmark::State& state)
{
    const std::string& path = testJpegPath();
    for (auto _ : state) {
        const double start = processCpuSeconds();
        BenchEditor e(path);
        e.editor.btnLoadBitmapClick();
        benchmark::DoNotOptimize(e.editor.Image1.raster()->pixels());
        state.SetIterationTime(processCpuSeconds() - start);
    }
}

// Where the difference lies: decoding alone into memory already there, without
// keeping the pixels and copying them to a raster.
void OpenJpegCpu_decodeOnly(benchmark::State& state)
{
    const std::vector<std::uint8_t> file = readPlainFile(testJpegPath());
    const JpegSize size = readJpegSize(ByteView(file));
    std::vector<Pixel> pixels(std::size_t(size.width) * std::size_t(size.height));
    for (auto _ : state) {
        const double start = processCpuSeconds();
        decodeJpeg(ByteView(file), size, pixels.data());
        state.SetIterationTime(processCpuSeconds() - start);
    }
}

void OpenJpegCpu_baseline(benchmark::State& state)
{
    for (auto _ : state) {
        rusage usage{};
        if (!runDjpeg(state, usage))
            return;
        state.SetIterationTime(double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
                               + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6);
    }
}

// A restore after marks over the whole picture, its worst case: every tile
// was changed and is written back. (A restore after no marks writes nothing.)
void Restore_variant(benchmark::State& state)
{
    BenchEditor e(testJpegPath());
    e.editor.btnLoadBitmapClick();
    for (auto _ : state) {
        state.PauseTiming();
        Raster& raster = *e.editor.Image1.raster();
        raster.canvas().FillRect({0, 0, raster.width(), raster.height()});
        state.ResumeTiming();
        e.editor.pictureRestore();
        benchmark::DoNotOptimize(e.editor.Image1.raster()->pixels());
    }
}

// Copying the same pixels into memory that is already there.
void Restore_baseline(benchmark::State& state)
{
    BenchEditor e(testJpegPath());
    e.editor.btnLoadBitmapClick();
    const Raster& source = *e.editor.Image1.raster();
    std::unique_ptr<Pixel[]> target(new Pixel[std::size_t(kWidth) * kHeight]);
    std::memset(target.get(), 0, source.byteCount());
    for (auto _ : state) {
        std::memcpy(target.get(), source.pixels(), source.byteCount());
        benchmark::ClobberMemory();
    }
}

// The peak (VmHWM) starts again from the resident memory.
void resetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

void Memory_shown(benchmark::State& state)
{
    const std::string& path = testJpegPath();
    const double pictureBytes = double(kWidth) * kHeight * sizeof(Pixel);
    double shown = 0;
    double peak = 0;
    for (auto _ : state) {
        BenchEditor e(path);
        const auto before = std::int64_t(bench::statusBytes("VmRSS:"));
        resetPeak();
        e.editor.btnLoadBitmapClick();
        shown = double(std::int64_t(bench::statusBytes("VmRSS:")) - before) / pictureBytes;
        peak = double(std::int64_t(bench::statusBytes("VmHWM:")) - before) / pictureBytes;
    }
    state.counters["copies_shown"] = shown;
    state.counters["copies_peak"] = peak;
}

// First, while the process has no memory of earlier runs to reuse.
BENCHMARK(Memory_shown)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(OpenJpeg_variant)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);
BENCHMARK(OpenJpeg_baseline)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);
BENCHMARK(OpenJpegCpu_variant)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(3);
BENCHMARK(OpenJpegCpu_decodeOnly)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(3);
BENCHMARK(OpenJpegCpu_baseline)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(3);
BENCHMARK(Restore_variant)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
BENCHMARK(Restore_baseline)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);

} // namespace

BENCHMARK_MAIN();
