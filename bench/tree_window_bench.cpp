// The tree window over a tree of about 1,000,000 nodes (32,258 polygons of 10
// points, shaped as the capture stores them): opening it, expanding the root,
// scrolling to the last polygon and deleting it, each up to the moment the view
// has painted. The baseline runs the same steps over a 1,000-node tree
// (32 polygons), so the ratio shows what the size of the tree costs. With the
// editor's history: "Borrar" on a top-level node holding all those polygons,
// and Ctrl+Z bringing it back with its expanded nodes.
#include "NoView.h"
#include "core/editor/Editor.h"
#include "store/tree/PolygonTree.h"
#include "store/format/TreeShape.h"
#include "core/editor/registry/RegistryPictureFiles.h"
#include "ui/PolygonTreeModel.h"
#include "ui/poligonsunit.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTreeView>

#include <map>
#include <memory>
#include <optional>
#include <string>

namespace {

using namespace quorvel;

constexpr int kLargePolygons = 32258;
constexpr int kBaselinePolygons = 32;

void appendPolygon(PolygonTree& tree, int number)
{
    TreeNode* polygon = tree.appendChild(tree.rootNode(), polygonLabel(number));
    for (int i = 0; i < 10; ++i) {
        TreeNode* point = tree.appendChild(polygon, pointLabel(i));
        tree.appendChild(point, xLabel(1000 + number % 4000));
        tree.appendChild(point, yLabel(2000 + i * 37));
    }
}

// One window over one tree per size, built once; each benchmark leaves them as
// it found them.
struct Scene {
    PolygonTree tree;
    std::unique_ptr<Tfrmpolygons> window;
    int polygons = 0;

    explicit Scene(int polygonCount) : polygons(polygonCount)
    {
        window = std::make_unique<Tfrmpolygons>(tree);
        window->FormCreate();
        for (int p = 0; p < polygonCount; ++p)
            appendPolygon(tree, p);
    }

    QModelIndex root() const { return window->model().indexOf(tree.rootNode()); }
    QModelIndex lastPolygon() const
    {
        const TreeNode* root = tree.rootNode();
        return window->model().indexOf(root->child(root->childCount() - 1));
    }

    // What the event loop does before the user sees the change.
    void paint() const
    {
        QApplication::processEvents();
        window->polygons->viewport()->repaint();
    }
};

// Emptied before the application object goes.
std::map<int, std::unique_ptr<Scene>> scenes;

Scene& scene(int polygons)
{
    auto& slot = scenes[polygons];
    if (!slot)
        slot = std::make_unique<Scene>(polygons);
    return *slot;
}

// A window newly created over the tree, shown for the first time.
void open(benchmark::State& state, int polygons)
{
    Scene& s = scene(polygons);
    for (auto _ : state) {
        state.PauseTiming();
        Tfrmpolygons window(s.tree);
        state.ResumeTiming();
        window.show();
        QApplication::processEvents();
        window.polygons->viewport()->repaint();
        state.PauseTiming();
        window.hide();
        QApplication::processEvents();
        state.ResumeTiming();
    }
}

void expandRoot(benchmark::State& state, int polygons)
{
    Scene& s = scene(polygons);
    s.window->show();
    s.paint();
    for (auto _ : state) {
        s.window->polygons->expand(s.root());
        s.paint();
        state.PauseTiming();
        s.window->polygons->collapse(s.root());
        s.paint();
        state.ResumeTiming();
    }
    s.window->hide();
}

void scrollToLast(benchmark::State& state, int polygons)
{
    Scene& s = scene(polygons);
    s.window->show();
    s.window->polygons->expand(s.root());
    s.paint();
    for (auto _ : state) {
        s.window->polygons->scrollTo(s.lastPolygon());
        s.paint();
        state.PauseTiming();
        s.window->polygons->scrollToTop();
        s.paint();
        state.ResumeTiming();
    }
    s.window->polygons->collapse(s.root());
    s.window->hide();
}

// "Borrar" on the selected last polygon, as the menu runs it; a new last
// polygon takes its place before the next round.
void deleteLast(benchmark::State& state, int polygons)
{
    Scene& s = scene(polygons);
    s.window->show();
    s.window->polygons->expand(s.root());
    const auto selectLast = [&s] {
        s.window->polygons->setCurrentIndex(s.lastPolygon());
        s.window->polygons->scrollTo(s.lastPolygon());
        s.paint();
    };
    selectLast();
    for (auto _ : state) {
        s.window->Borrar1Click();
        s.paint();
        state.PauseTiming();
        appendPolygon(s.tree, polygons);
        selectLast();
        state.ResumeTiming();
    }
    s.window->polygons->collapse(s.root());
    s.window->hide();
}

using bench::NoView;

// The root, then a top-level node "Patch" holding the polygons, shown in a
// window whose edits go through an editor's history; Patch and its first
// polygon expanded, Patch selected.
struct HistoryScene {
    PolygonTree tree;
    NoView view;
    Editor editor{view, tree, registryPictureFiles()};
    std::unique_ptr<Tfrmpolygons> window;
    TreeNode* patch = nullptr;

    explicit HistoryScene(int polygons)
    {
        window = std::make_unique<Tfrmpolygons>(tree);
        window->FormCreate();
        window->setEditor(&editor);
        patch = tree.appendTopLevel("Patch");
        for (int p = 0; p < polygons; ++p) {
            TreeNode* polygon = tree.appendChild(patch, polygonLabel(p));
            for (int i = 0; i < 10; ++i)
                tree.appendChild(tree.appendChild(polygon, pointLabel(i)), xLabel(i));
        }
        window->show();
        window->polygons->expand(window->model().indexOf(patch));
        window->polygons->expand(window->model().indexOf(patch->child(0)));
        window->polygons->setCurrentIndex(window->model().indexOf(patch));
        paint();
    }
    ~HistoryScene() { window->setEditor(nullptr); }

    void paint() const
    {
        QApplication::processEvents();
        window->polygons->viewport()->repaint();
    }
};

// "Borrar" on Patch, through the history, until the view has painted; or
// with undo, Ctrl+Z bringing it back.
void deleteThroughHistory(benchmark::State& state, int polygons, bool timeUndo)
{
    HistoryScene s(polygons);
    for (auto _ : state) {
        if (timeUndo)
            state.PauseTiming();
        s.window->Borrar1Click();
        s.paint();
        if (timeUndo)
            state.ResumeTiming();
        else
            state.PauseTiming();
        s.window->undoClick();
        s.paint();
        if (!timeUndo)
            state.ResumeTiming();
        if (s.tree.topLevel(1) != s.patch || !s.window->polygons->isExpanded(s.window->model().indexOf(s.patch)))
            state.SkipWithError("undo did not bring Patch back as it was");
    }
    state.counters["nodes"] = double(PolygonTree::subtreeSize(s.patch));
}

void WindowOpen_large(benchmark::State& state) { open(state, kLargePolygons); }
void WindowOpen_baseline(benchmark::State& state) { open(state, kBaselinePolygons); }
void WindowExpandRoot_large(benchmark::State& state) { expandRoot(state, kLargePolygons); }
void WindowExpandRoot_baseline(benchmark::State& state) { expandRoot(state, kBaselinePolygons); }
void WindowScrollToLast_large(benchmark::State& state) { scrollToLast(state, kLargePolygons); }
void WindowScrollToLast_baseline(benchmark::State& state) { scrollToLast(state, kBaselinePolygons); }
void WindowDeleteLast_large(benchmark::State& state) { deleteLast(state, kLargePolygons); }
void WindowDeleteLast_baseline(benchmark::State& state) { deleteLast(state, kBaselinePolygons); }
// Polygons of 10 points with one coordinate each, 21 nodes a polygon: 47,619
// of them and Patch make 1,000,000 nodes.
constexpr int kHistoryPolygons = 47619;
void WindowDeleteSubtree_large(benchmark::State& state) { deleteThroughHistory(state, kHistoryPolygons, false); }
void WindowDeleteSubtree_baseline(benchmark::State& state) { deleteThroughHistory(state, kBaselinePolygons, false); }
void WindowUndoDelete_large(benchmark::State& state) { deleteThroughHistory(state, kHistoryPolygons, true); }
void WindowUndoDelete_baseline(benchmark::State& state) { deleteThroughHistory(state, kBaselinePolygons, true); }

BENCHMARK(WindowOpen_large)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(WindowOpen_baseline)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(WindowExpandRoot_large)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(WindowExpandRoot_baseline)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(WindowScrollToLast_large)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(WindowScrollToLast_baseline)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(WindowDeleteLast_large)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(WindowDeleteLast_baseline)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(WindowDeleteSubtree_large)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
BENCHMARK(WindowDeleteSubtree_baseline)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
BENCHMARK(WindowUndoDelete_large)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
BENCHMARK(WindowUndoDelete_baseline)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

} // namespace

int main(int argc, char** argv)
{
    // Windows are shown and painted without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    scenes.clear();
    return 0;
}
