// Building a tree shaped like stored polygons (a root, polygons of 10 points,
// two coordinates a point): time and heap bytes per node, against the plain
// design of a std::string and a vector of owned children per node.
#include "store/PolygonTree.h"
#include "store/TreeShape.h"

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace quorvel;

std::size_t heapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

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

template <typename Build>
void measureBuild(benchmark::State& state, Build build)
{
    const int polygons = static_cast<int>(state.range(0));
    std::size_t bytes = 0;
    double nanoseconds = 0;
    for (auto _ : state) {
        const std::size_t before = heapInUse();
        const auto start = std::chrono::steady_clock::now();
        auto tree = build(polygons);
        nanoseconds += std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
        bytes = heapInUse() - before;
        benchmark::DoNotOptimize(tree.get());
        state.PauseTiming();
        tree.reset();
        state.ResumeTiming();
    }
    const double nodes = 1.0 + double(polygons) * kNodesPerPolygon;
    state.counters["nodes"] = nodes;
    state.counters["bytes_per_node"] = double(bytes) / nodes;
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

void TreeBuild_ours(benchmark::State& state) { measureBuild(state, buildOurs); }
void TreeBuild_baseline(benchmark::State& state) { measureBuild(state, buildPlain); }

// 8,000, 16,000 and 32,000 polygons: about 250,000, 500,000 and 1,000,000 nodes.
BENCHMARK(TreeBuild_ours)->Arg(8065)->Arg(16130)->Arg(32258)->Unit(benchmark::kMillisecond);
BENCHMARK(TreeBuild_baseline)->Arg(8065)->Arg(16130)->Arg(32258)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
