// Deleting a subtree of 1,000,000 nodes through the editor's history, and
// undoing that deletion, against building the same subtree in the same run.
//
// The deletion detaches the subtree and keeps its nodes where they are; the
// undo puts the same nodes back. Counters: the growth of the process's
// resident memory across the deletion (a copy of the subtree would show as
// some 20 MB here), and the nodes the history keeps detached.
#include "ProcessStatus.h"
#include "NoView.h"
#include "core/editor/Editor.h"
#include "store/tree/PolygonTree.h"
#include "store/format/TreeShape.h"
#include "core/editor/registry/RegistryPictureFiles.h"

#include <benchmark/benchmark.h>

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

namespace {

using namespace quorvel;

constexpr int kNodes = 1000000;

using bench::NoView;

// Polygons of 10 points under top, as the capture stores them (31 nodes a
// polygon), up to nodes nodes with top.
void buildSubtree(PolygonTree& tree, TreeNode* top, int nodes)
{
    int made = 1;
    for (int p = 0; made + 31 <= nodes; ++p, made += 31) {
        TreeNode* polygon = tree.appendChild(top, polygonLabel(p));
        for (int i = 0; i < 10; ++i) {
            TreeNode* point = tree.appendChild(polygon, pointLabel(i));
            tree.appendChild(point, xLabel(1000 + p % 4000));
            tree.appendChild(point, yLabel(2000 + i * 37));
        }
    }
    for (; made < nodes; ++made)
        tree.appendChild(top, "Polygon end");
}

// The root "Polygons" and a second top-level node "Patch" whose subtree has
// kNodes nodes: the delete rule takes it, as a polygon file may hold it.
struct Scene {
    NoView view;
    PolygonTree tree;
    Editor editor{view, tree, registryPictureFiles()};
    TreeNode* patch = nullptr;

    Scene()
    {
        createRoot(tree);
        patch = tree.appendTopLevel("Patch");
        buildSubtree(tree, patch, kNodes);
    }
};

void UndoSubtree_delete(benchmark::State& state)
{
    Scene s;
    double grown = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const std::size_t before = bench::statusBytes("VmRSS:");
        state.ResumeTiming();
        s.editor.deleteTreeNode(s.patch);
        state.PauseTiming();
        grown += double(bench::statusBytes("VmRSS:")) - double(before);
        if (s.tree.detachedNodeCount() != std::size_t(kNodes))
            state.SkipWithError("the subtree is not kept whole");
        state.counters["nodes_kept"] = double(s.tree.detachedNodeCount());
        s.editor.undoTreeChange();
        state.ResumeTiming();
    }
    state.counters["rss_growth_bytes"] = grown / double(state.iterations());
}

void UndoSubtree_undo(benchmark::State& state)
{
    Scene s;
    TreeNode* const patch = s.patch;
    for (auto _ : state) {
        state.PauseTiming();
        s.editor.deleteTreeNode(patch);
        state.ResumeTiming();
        s.editor.undoTreeChange();
        state.PauseTiming();
        if (s.tree.topLevel(1) != patch || s.tree.nodeCount() != std::size_t(kNodes) + 1)
            state.SkipWithError("undo did not put the same subtree back");
        state.ResumeTiming();
    }
}

// The baseline: appending the same subtree, node by node.
void UndoSubtree_baseline(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto tree = std::make_unique<PolygonTree>();
        createRoot(*tree);
        state.ResumeTiming();
        buildSubtree(*tree, tree->appendTopLevel("Patch"), kNodes);
        state.PauseTiming();
        tree.reset();
        state.ResumeTiming();
    }
}

// For reference: the deletion without undo that freed the nodes at once.
void UndoSubtree_removeWithoutUndo(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto tree = std::make_unique<PolygonTree>();
        createRoot(*tree);
        TreeNode* patch = tree->appendTopLevel("Patch");
        buildSubtree(*tree, patch, kNodes);
        state.ResumeTiming();
        tree->remove(patch);
        state.PauseTiming();
        tree.reset();
        state.ResumeTiming();
    }
}

// Each round also pays, untimed, for the step it measures to be taken again
// (or for the tree to be built): a fixed count of rounds keeps the run short
// when the timed part is as small as an undo. The same count for all, so
// that bench/run pairs each figure with the baseline's.
constexpr int kRounds = 10;
BENCHMARK(UndoSubtree_delete)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(kRounds);
BENCHMARK(UndoSubtree_undo)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(kRounds);
BENCHMARK(UndoSubtree_removeWithoutUndo)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(kRounds);
BENCHMARK(UndoSubtree_baseline)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(kRounds);

} // namespace

BENCHMARK_MAIN();
