// Building a tree shaped like stored polygons (a root, polygons of 10 points,
// two coordinates a point): time and memory per node, against the plain design
// of a std::string and a vector of owned children per node.
//
// The memory is what the system gives the process for the tree, measured in a
// fresh process (this program run as `--memory ours|plain POLYGONS`): the
// growth of its resident memory while the tree is built, and of its peak. The
// heap's own count would miss memory taken from the system directly, and in a
// process that built trees before, a new tree reuses memory already resident.
#include "ProcessStatus.h"
#include "store/tree/PolygonTree.h"
#include "store/format/TreeShape.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace quorvel;

// 31 nodes a polygon: the polygon, 10 points, 20 coordinates.
constexpr int kNodesPerPolygon = 31;

struct PlainNode {
    std::string label;
    PlainNode* parent = nullptr;
    std::vector<std::unique_ptr<PlainNode>> children;

    PlainNode* add(std::string text)
    {
        children.push_back(std::make_unique<PlainNode>());
        children.back()->label = std::move(text);
        children.back()->parent = this;
        return children.back().get();
    }
};

// The resident and peak memory a build of kind ("ours" or "plain") takes in a
// fresh process; zeros when that cannot be measured.
struct Memory {
    double resident = 0;
    double peak = 0;
};

Memory memoryInFreshProcess(const char* kind, int polygons)
{
    const std::string command = std::filesystem::read_symlink("/proc/self/exe").string() + " --memory " + kind + " "
        + std::to_string(polygons);
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr)
        return {};
    Memory memory;
    if (std::fscanf(pipe, "%lf %lf", &memory.resident, &memory.peak) != 2)
        memory = {};
    ::pclose(pipe);
    return memory;
}

template <typename Build>
void measureBuild(benchmark::State& state, const char* kind, Build build)
{
    const int polygons = static_cast<int>(state.range(0));
    double nanoseconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        auto tree = build(polygons);
        nanoseconds += std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
        benchmark::DoNotOptimize(tree.get());
        state.PauseTiming();
        tree.reset();
        state.ResumeTiming();
    }
    const double nodes = 1.0 + double(polygons) * kNodesPerPolygon;
    const Memory memory = memoryInFreshProcess(kind, polygons);
    state.counters["nodes"] = nodes;
    state.counters["bytes_per_node"] = memory.resident / nodes;
    state.counters["peak_bytes_per_node"] = memory.peak / nodes;
    state.counters["ns_per_node"] = nanoseconds / (nodes * double(state.iterations()));
}

std::unique_ptr<PolygonTree> buildOurs(int polygons)
{
    auto tree = std::make_unique<PolygonTree>();
    createRoot(*tree);
    TreeNode* root = tree->rootNode();
    for (int p = 0; p < polygons; ++p) {
        TreeNode* polygon = tree->appendChild(root, polygonLabel(p));
        for (int i = 0; i < 10; ++i) {
            TreeNode* point = tree->appendChild(polygon, pointLabel(i));
            tree->appendChild(point, xLabel(1000 + p % 4000));
            tree->appendChild(point, yLabel(2000 + i * 37));
        }
    }
    return tree;
}

std::unique_ptr<PlainNode> buildPlain(int polygons)
{
    auto root = std::make_unique<PlainNode>();
    root->label = "Polygons";
    for (int p = 0; p < polygons; ++p) {
        PlainNode* polygon = root->add(polygonLabel(p));
        for (int i = 0; i < 10; ++i) {
            PlainNode* point = polygon->add(pointLabel(i));
            point->add(xLabel(1000 + p % 4000));
            point->add(yLabel(2000 + i * 37));
        }
    }
    return root;
}

void TreeBuild_ours(benchmark::State& state) { measureBuild(state, "ours", buildOurs); }
void TreeBuild_baseline(benchmark::State& state) { measureBuild(state, "plain", buildPlain); }

// Builds one tree and prints what that added to the resident memory and to
// its peak, in bytes.
template <typename Build>
int printMemory(Build build, int polygons)
{
    const std::size_t resident = bench::statusBytes("VmRSS:");
    const std::size_t peak = bench::statusBytes("VmHWM:");
    auto tree = build(polygons);
    benchmark::DoNotOptimize(tree.get());
    std::printf("%zu %zu\n", bench::statusBytes("VmRSS:") - resident, bench::statusBytes("VmHWM:") - peak);
    std::fflush(stdout);
    std::_Exit(0);
}

// 8,000, 16,000 and 32,000 polygons: about 250,000, 500,000 and 1,000,000 nodes.
BENCHMARK(TreeBuild_ours)->Arg(8065)->Arg(16130)->Arg(32258)->Unit(benchmark::kMillisecond);
BENCHMARK(TreeBuild_baseline)->Arg(8065)->Arg(16130)->Arg(32258)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && std::strcmp(argv[1], "--memory") == 0) {
        const int polygons = std::atoi(argv[3]);
        return std::strcmp(argv[2], "ours") == 0 ? printMemory(buildOurs, polygons) : printMemory(buildPlain, polygons);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
