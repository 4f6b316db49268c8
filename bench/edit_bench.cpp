// The edit mode's engine over 100,000 polygons of ten corners, spread over a
// 12-megapixel and a 600-megapixel picture (the argument, in megapixels).
//
// EditPick: what a mouse move asks in the mode, the polygon and part under the
// pointer, through the R-tree of outlines; the baseline looks at every
// polygon as the rule says, reading its corners from the tree.
// The counters: the index's bytes as it counts them, the heap it took as
// glibc's allocator counts it (mallinfo2), and the tree's nodes.
// EditCommit: a corner moved and Image1 made equal to the redraw again (the
// step, the tree's notices, the restore and the redraw of the rows the corner's
// polygon reaches), beside the whole redraw alone, on both pictures.
// EditDrag: a corner's drag feedback for one pointer move, painted as the view
// paints it over the picture (the selected polygon's handles and the two lines
// to the pointer, paintEditOverlay at 100% on a 1920 x 1080 image), without the
// view's copy of the picture's pixels beneath (bench_zoom's Repaint figures).
#include "NoView.h"
#include "ScatteredPolygons.h"
#include "core/editor/Editor.h"
#include "core/editor/edit/EditablePolygons.h"
#include "core/editor/edit/OutlineGeometry.h"
#include "core/editor/edit/PolygonEdits.h"
#include "core/editor/registry/RegistryPictureFiles.h"
#include "store/format/PointReading.h"
#include "store/format/TreeShape.h"
#include "store/tree/PolygonTree.h"
#include "tests/core/BlankPicture.h"
#include "ui/EditOverlay.h"

#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>

#include <malloc.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <random>
#include <vector>

namespace {

using namespace quorvel;

constexpr int kPolygons = 100000;
constexpr double kTolerance = 4;

// Width and height of a picture of megapixels millions of pixels, 4:3.
TPoint pictureSize(std::int64_t megapixels)
{
    const double height = std::sqrt(double(megapixels) * 1e6 * 3 / 4);
    return {static_cast<std::int32_t>(height * 4 / 3), static_cast<std::int32_t>(height)};
}

void fillTree(PolygonTree& tree, TPoint size) { bench::addScatteredPolygons(tree, size, kPolygons); }

// Pointer places: half on a polygon's corner, half anywhere.
std::vector<TPoint> pointerPlaces(const PolygonTree& tree, TPoint size)
{
    std::mt19937 random(31);
    std::vector<TPoint> places;
    for (int i = 0; i < 1024; ++i) {
        if (i % 2 == 0) {
            const TreeNode* polygon
                = tree.rootNode()->child(std::uniform_int_distribution<int>(0, kPolygons - 1)(random));
            places.push_back(readPoint(*polygon->child(3)));
        } else {
            places.push_back({std::uniform_int_distribution<int>(0, size.X - 1)(random),
                              std::uniform_int_distribution<int>(0, size.Y - 1)(random)});
        }
    }
    return places;
}

void EditPick_ours(benchmark::State& state)
{
    const TPoint size = pictureSize(state.range(0));
    PolygonTree tree;
    fillTree(tree, size);
    const std::vector<TPoint> places = pointerPlaces(tree, size);
    const std::size_t before = mallinfo2().uordblks;
    EditablePolygons polygons(tree);
    polygons.pick(places[0], kTolerance); // the index is built once, at the first pick
    state.counters["index_heap_bytes"] = double(mallinfo2().uordblks) - double(before);
    std::size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(polygons.pick(places[i++ % places.size()], kTolerance));
    state.counters["index_bytes"] = double(polygons.bytesKept());
    state.counters["tree_nodes"] = double(tree.nodeCount());
}

void EditPick_baseline(benchmark::State& state)
{
    const TPoint size = pictureSize(state.range(0));
    PolygonTree tree;
    fillTree(tree, size);
    const std::vector<TPoint> places = pointerPlaces(tree, size);
    std::vector<TPoint> corners;
    std::size_t i = 0;
    for (auto _ : state) {
        const TPoint p = places[i++ % places.size()];
        const TreeNode* root = tree.rootNode();
        int best = -1;
        double bestDistance = std::numeric_limits<double>::infinity();
        for (int row = 0; row < root->childCount(); ++row) {
            const TreeNode* polygon = root->child(row);
            corners.clear();
            for (int c = 0; c < polygon->childCount(); ++c)
                corners.push_back(readPoint(*polygon->child(c)));
            const double d = nearestEdge(corners, p).distance;
            if (d <= kTolerance && d <= bestDistance) {
                best = row;
                bestDistance = d;
            } else if (bestDistance > kTolerance && containsPoint(corners, p)) {
                best = row;
            }
        }
        benchmark::DoNotOptimize(best);
    }
}

struct CommitScene {
    bench::NoView view;
    PolygonTree tree;
    Editor editor{view, tree, registryPictureFiles()};

    explicit CommitScene(TPoint size)
    {
        editor.FormCreate();
        fillTree(tree, size);
        editor.SourcePicture.assign(std::make_unique<BlankPicture>(size.X, size.Y));
        editor.pictureRestore();
        editor.btnRefreshClick();
        editor.enterEditMode();
    }
};

void EditCommit_ours(benchmark::State& state)
{
    CommitScene s(pictureSize(state.range(0)));
    TreeNode* polygon = s.tree.rootNode()->child(kPolygons / 2);
    const TPoint corner = readPoint(*polygon->child(0));
    int step = 0;
    for (auto _ : state) {
        const TPoint to{corner.X + (++step % 2), corner.Y};
        s.editor.editPolygons([&](PolygonEdits& edits) { edits.moveCorner(polygon, 0, to); });
    }
}

void EditCommit_baseline(benchmark::State& state)
{
    CommitScene s(pictureSize(state.range(0)));
    for (auto _ : state)
        s.editor.btnRefreshClick();
}

void EditDrag_ours(benchmark::State& state)
{
    CommitScene s(pictureSize(state.range(0)));
    TreeNode* polygon = s.tree.rootNode()->child(kPolygons / 2);
    s.editor.editMode().select(polygon, 0);
    const std::span<const TPoint> read = s.editor.editMode().polygons().corners(*polygon);
    const std::vector<TPoint> corners(read.begin(), read.end());
    QImage screen(1920, 1080, QImage::Format_RGB32);
    screen.fill(Qt::gray);
    int step = 0;
    for (auto _ : state) {
        ++step;
        const QPoint at(corners[0].X + step % 40, corners[0].Y + step % 30);
        const TPoint before = corners[corners.size() - 1];
        const TPoint after = corners[1];
        DragPreview preview{{QPoint(before.X, before.Y), at, QPoint(after.X, after.Y)}, false};
        QPainter painter(&screen);
        painter.translate(960 - corners[0].X, 540 - corners[0].Y);
        paintEditOverlay(painter, 1.0, s.editor.editMode(), preview);
        painter.end();
        benchmark::DoNotOptimize(screen.constBits());
    }
}

} // namespace

BENCHMARK(EditDrag_ours)->Arg(12)->Arg(600)->Unit(benchmark::kMicrosecond);
BENCHMARK(EditPick_ours)->Arg(12)->Arg(600)->Unit(benchmark::kMicrosecond);
BENCHMARK(EditPick_baseline)->Arg(12)->Arg(600)->Unit(benchmark::kMicrosecond);
BENCHMARK(EditCommit_ours)->Arg(12)->Arg(600)->Unit(benchmark::kMillisecond);
BENCHMARK(EditCommit_baseline)->Arg(12)->Arg(600)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
