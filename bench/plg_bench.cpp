// Polygon files and the redraw, each against a baseline in the same run:
//   PlgLoad_ours     loading a file of about 1,000,000 nodes (polygons of 10 points)
//   PlgLoad_baseline `wc -l` on the same file, run as a command
//   PlgSave_ours     saving that tree (written, flushed to disk, renamed into place)
//   PlgSave_baseline `cp` of the same file, run as a command
//   Redraw_scattered the redraw of 100,000 polygons, 1,000,000 points, over 4000 x 3000,
//                    the polygons stored in no order of place
//   Redraw_inRows    the same with the polygons stored row by row over the picture
//   Redraw_baseline  one copy of that picture's pixels over a raster already
//                    there: what the restore alone cost when it copied the whole
//                    picture (it now writes back only the tiles marks changed)
//   PlgMemory        peak and kept memory of a load, per node, and the time of that
//                    first load, in a fresh process (this program run with --peak FILE)
#include "ProcessStatus.h"
#include "core/raster/Raster.h"
#include "core/editor/Editor.h"
#include "core/editor/registry/RegistryPictureFiles.h"
#include "core/file/PolygonFile.h"
#include "store/tree/PolygonTree.h"
#include "store/format/TreeShape.h"

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

extern char** environ;

namespace {

using namespace quorvel;
namespace fs = std::filesystem;

// 32,258 polygons of 10 points: 1 + 32,258 * 31 = 999,999 nodes.
constexpr int kFilePolygons = 32258;
constexpr double kFileNodes = 1.0 + kFilePolygons * 31.0;

// Deterministic coordinates spread over a 4000 x 3000 picture.
struct Spread {
    std::uint32_t state = 12345;
    std::uint32_t next(std::uint32_t range)
    {
        state = state * 1664525u + 1013904223u;
        return (state >> 8) % range;
    }
};

enum class Layout { Scattered, InRows };

// Polygons of ten points on a small circle (radius 4 to 12 pixels) each, as
// zones traced over a photograph would be: scattered over the picture in the
// order stored, or stored row by row (400 a row, 9 by 11 pixels apart).
void addPolygons(PolygonTree& tree, int count, Layout layout = Layout::Scattered)
{
    static const double kUnitX[10] = {1, 0.809, 0.309, -0.309, -0.809, -1, -0.809, -0.309, 0.309, 0.809};
    static const double kUnitY[10] = {0, 0.588, 0.951, 0.951, 0.588, 0, -0.588, -0.951, -0.951, -0.588};
    Spread spread;
    createRoot(tree);
    TreeNode* root = tree.rootNode();
    for (int p = 0; p < count; ++p) {
        int cx = 12 + int(spread.next(3976));
        int cy = 12 + int(spread.next(2976));
        if (layout == Layout::InRows) {
            cx = 12 + (p % 400) * 9 + cx % 3;
            cy = 12 + (p / 400) * 11 + cy % 3;
        }
        const double radius = 4 + spread.next(9);
        TreeNode* polygon = tree.appendChild(root, polygonLabel(p));
        for (int i = 0; i < 10; ++i) {
            TreeNode* point = tree.appendChild(polygon, pointLabel(i));
            tree.appendChild(point, xLabel(cx + int(radius * kUnitX[i])));
            tree.appendChild(point, yLabel(cy + int(radius * kUnitY[i])));
        }
    }
}

// A folder for the files of this run, removed at exit.
struct WorkFolder {
    fs::path path;
    WorkFolder()
    {
        std::string pattern = (fs::temp_directory_path() / "plgbenchXXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            std::abort();
        path = pattern;
    }
    ~WorkFolder() { fs::remove_all(path); }
};

const fs::path& workFolder()
{
    static const WorkFolder folder;
    return folder.path;
}

// The file of about a million nodes, written once.
const std::string& millionNodeFile()
{
    static const std::string path = [] {
        PolygonTree tree;
        addPolygons(tree, kFilePolygons);
        const std::string file = (workFolder() / "million.plg").string();
        SavePolygonFile(file, tree);
        return file;
    }();
    return path;
}

// Runs a command with its output thrown away; its whole run is the time.
void runCommand(benchmark::State& state, std::vector<std::string> arguments)
{
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
        state.SkipWithError("cannot run the baseline command");
    } else {
        int status = 0;
        ::waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            state.SkipWithError("the baseline command failed");
    }
    posix_spawn_file_actions_destroy(&actions);
}

void PlgLoad_ours(benchmark::State& state)
{
    const std::string& file = millionNodeFile();
    // One load first, so that the loop measures loads into memory the process
    // already has; PlgMemory gives the time of a first load in a fresh process.
    PolygonTree warmUp;
    LoadPolygonFile(file, warmUp);
    warmUp.clear();
    for (auto _ : state) {
        auto tree = std::make_unique<PolygonTree>();
        LoadPolygonFile(file, *tree);
        benchmark::DoNotOptimize(tree->nodeCount());
        state.PauseTiming();
        if (double(tree->nodeCount()) != kFileNodes)
            state.SkipWithError("wrong node count");
        tree.reset();
        state.ResumeTiming();
    }
}

void PlgLoad_baseline(benchmark::State& state)
{
    const std::string& file = millionNodeFile();
    for (auto _ : state)
        runCommand(state, {"wc", "-l", file});
}

void PlgSave_ours(benchmark::State& state)
{
    const std::string& file = millionNodeFile();
    PolygonTree tree;
    LoadPolygonFile(file, tree);
    const std::string out = (workFolder() / "saved.plg").string();
    for (auto _ : state)
        SavePolygonFile(out, tree);
    if (fs::file_size(out) != fs::file_size(file))
        state.SkipWithError("the saved file differs in size");
}

void PlgSave_baseline(benchmark::State& state)
{
    const std::string& file = millionNodeFile();
    const std::string out = (workFolder() / "copied.plg").string();
    for (auto _ : state)
        runCommand(state, {"cp", file, out});
}

// The redraw's editor: a view that does nothing and a 12-megapixel picture.
class QuietView : public EditorView {
public:
    void setStatusText(int, const std::string&) override {}
    void setButtonEnabled(ToolButton, bool) override {}
    std::optional<std::string> runFileDialog(FileDialog, const FileDialogSettings&) override { return {}; }
    bool confirm(const std::string&) override { return false; }
    void closeMainWindow() override {}
};

// A photograph: painting it copies its pixels.
class PhotoPicture : public Graphic {
public:
    PhotoPicture() : pixels_(4000, 3000)
    {
        const PixelWrite rows = pixels_.writeAll();
        for (std::int32_t y = 0; y < 3000; ++y)
            for (std::int32_t x = 0; x < 4000; ++x)
                rows.row(y)[x] = pixelFromRgb(std::uint8_t(x), std::uint8_t(y), std::uint8_t(x ^ y));
    }
    std::int32_t width() override { return 4000; }
    std::int32_t height() override { return 3000; }
    void paint(TrackedPixels& target) override
    {
        std::memcpy(target.writeAll().firstRow(), pixels_.pixels(), pixels_.byteCount());
    }

private:
    Raster pixels_;
};

struct RedrawScene {
    QuietView view;
    PolygonTree tree;
    Editor editor{view, tree, registryPictureFiles()};
    explicit RedrawScene(Layout layout)
    {
        editor.SourcePicture.assign(std::make_unique<PhotoPicture>());
        editor.pictureRestore();
        addPolygons(tree, 100000, layout);
    }
};

RedrawScene& redrawScene(Layout layout)
{
    static RedrawScene scattered(Layout::Scattered);
    static RedrawScene inRows(Layout::InRows);
    return layout == Layout::Scattered ? scattered : inRows;
}

void measureRedraw(benchmark::State& state, RedrawScene& scene)
{
    for (auto _ : state)
        scene.editor.btnRefreshClick();
}

void Redraw_scattered(benchmark::State& state) { measureRedraw(state, redrawScene(Layout::Scattered)); }
void Redraw_inRows(benchmark::State& state) { measureRedraw(state, redrawScene(Layout::InRows)); }
void Redraw_baseline(benchmark::State& state)
{
    RedrawScene& scene = redrawScene(Layout::Scattered);
    Raster& shown = *scene.editor.Image1.raster();
    static Raster copy(shown.width(), shown.height());
    const PixelWrite copyRows = copy.writeAll();
    for (auto _ : state) {
        std::memcpy(copyRows.firstRow(), shown.pixels(), shown.byteCount());
        benchmark::ClobberMemory();
    }
}

// Peak and kept memory of one load, in a fresh process: this program run as
// `--peak FILE`, which prints the two figures in bytes as the system counts
// them, the node count and the load's milliseconds.
int measurePeak(const char* file)
{
    const std::size_t before = bench::statusBytes("VmRSS:");
    const auto start = std::chrono::steady_clock::now();
    PolygonTree tree;
    LoadPolygonFile(file, tree);
    const double milliseconds
        = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    std::printf("%zu %zu %zu %f\n", bench::statusBytes("VmHWM:") - before, bench::statusBytes("VmRSS:") - before,
                tree.nodeCount(), milliseconds);
    std::fflush(stdout);
    std::_Exit(0);
}

void PlgMemory(benchmark::State& state)
{
    const std::string& file = millionNodeFile();
    double peak = 0;
    double kept = 0;
    double nodes = 1;
    double firstLoad = 0;
    for (auto _ : state) {
        const std::string command = fs::read_symlink("/proc/self/exe").string() + " --peak '" + file + "'";
        FILE* pipe = ::popen(command.c_str(), "r");
        std::size_t p = 0, k = 0, n = 0;
        double ms = 0;
        if (pipe == nullptr || std::fscanf(pipe, "%zu %zu %zu %lf", &p, &k, &n, &ms) != 4 || n == 0)
            state.SkipWithError("cannot measure in a fresh process");
        if (pipe != nullptr)
            ::pclose(pipe);
        peak = double(p);
        kept = double(k);
        nodes = double(n);
        firstLoad = ms;
    }
    state.counters["peak_bytes_per_node"] = peak / nodes;
    state.counters["tree_bytes_per_node"] = kept / nodes;
    state.counters["nodes"] = nodes;
    state.counters["file_bytes_per_node"] = double(fs::file_size(file)) / nodes;
    state.counters["first_load_ms"] = firstLoad;
}

// The CSV output takes its counter columns from the first benchmark: the one
// with counters goes first.
BENCHMARK(PlgMemory)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(PlgLoad_ours)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(PlgLoad_baseline)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(PlgSave_ours)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(PlgSave_baseline)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Redraw_scattered)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Redraw_inRows)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Redraw_baseline)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--peak") == 0)
        return measurePeak(argv[2]);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
