// The picture area over a 600-megapixel picture (30,000 x 20,000) in a
// 1280 x 1024 view, scrolled to the picture's middle: a repaint of the whole
// view at each zoom of the ladder, and the averaged view made once the
// picture is still below 100%, after a mark. The baseline is the repaint at 100%, the only
// one the area had before it could zoom. QUORVEL_ZOOM_BENCH_SIZE=WxH picks
// another picture size.
//
// ZoomedOutOverlay: 100,000 stored polygons of ten corners over a 12- and a
// 600-megapixel picture (the argument, in megapixels), the whole picture
// fitted into the view: a repaint with the polygons drawn over the picture
// just after the tree changed (every polygon drawn again) and while nothing
// changed (the layer drawn before), beside the same repaint without them.
#include "NoView.h"
#include "ScatteredPolygons.h"
#include "core/editor/Editor.h"
#include "core/editor/registry/RegistryPictureFiles.h"
#include "core/raster/ImageControl.h"
#include "core/raster/Raster.h"
#include "core/raster/ReducedPicture.h"
#include "store/format/TreeShape.h"
#include "store/tree/PolygonTree.h"
#include "tests/core/BlankPicture.h"
#include "ui/ImageView.h"
#include "ui/ZoomedOutOverlay.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

namespace {

using namespace quorvel;

QSize pictureSize()
{
    int width = 30000;
    int height = 20000;
    if (const char* size = std::getenv("QUORVEL_ZOOM_BENCH_SIZE"))
        std::sscanf(size, "%dx%d", &width, &height);
    return {width, height};
}

struct Scene {
    ImageControl control;
    QScrollArea area;
    ImageView* view = nullptr;

    Scene()
    {
        const QSize size = pictureSize();
        auto raster = std::make_unique<Raster>(size.width(), size.height());
        // A picture with detail everywhere: a gradient crossed by a fine grid.
        const PixelWrite rows = raster->writeAll();
        for (int y = 0; y < size.height(); ++y) {
            Pixel* row = rows.row(y);
            for (int x = 0; x < size.width(); ++x)
                row[x] = 0xFF000000u | (std::uint32_t(x & 0xFF) << 16) | (std::uint32_t(y & 0xFF) << 8)
                    | ((x % 7 == 0 || y % 5 == 0) ? 0xFFu : 0x40u);
        }
        control.assignBitmap(std::move(raster));
        view = new ImageView(control, nullptr);
        area.setWidget(view);
        area.setFrameStyle(QFrame::NoFrame);
        area.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        area.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        area.resize(1280, 1024);
        area.show();
        QApplication::processEvents();
    }

    void zoomToMiddle(double zoom)
    {
        view->setZoom(zoom);
        QApplication::processEvents();
        area.horizontalScrollBar()->setValue((view->width() - 1280) / 2);
        area.verticalScrollBar()->setValue((view->height() - 1024) / 2);
        QApplication::processEvents();
    }
};

Scene& scene()
{
    static Scene scene;
    return scene;
}

void repaint(benchmark::State& state, double zoom)
{
    Scene& s = scene();
    s.zoomToMiddle(zoom);
    for (auto _ : state)
        s.view->repaint();
    state.counters["zoom"] = zoom;
}

void Repaint_baseline(benchmark::State& state) { repaint(state, 1); }
void Repaint_zoomedIn(benchmark::State& state) { repaint(state, double(state.range(0))); }
void Repaint_zoomedOut(benchmark::State& state) { repaint(state, 1.0 / double(state.range(0))); }

// From a mark drawn in the middle of the picture, as a press of the capture
// draws one, to the averaged view with the mark in it. The reduced copy is
// made before, as the window makes it in idle moments after the first zoom out.
void SmoothView(benchmark::State& state)
{
    Scene& s = scene();
    s.zoomToMiddle(1.0 / double(state.range(0)));
    while (!s.view->smoothViewReady())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    TCanvas& canvas = s.control.Canvas();
    const QPoint middle(s.control.width() / 2, s.control.height() / 2);
    canvas.Pen.Mode = TPenMode::pmNot;
    for (auto _ : state) {
        drawPointMarker(canvas, {middle.x(), middle.y()});
        canvas.MoveTo(middle.x() - 300, middle.y() - 200);
        canvas.LineTo(middle.x(), middle.y());
        s.view->syncWithControl();
        s.view->makeSmoothView();
    }
    state.counters["ready"] = s.view->smoothViewReady() ? 1 : 0;
}

// The whole reduced copy, made in one go, against one read of every pixel of
// the picture.
void ReducedCopy_make(benchmark::State& state)
{
    const Raster& raster = *scene().control.raster();
    for (auto _ : state) {
        ReducedPicture copy(raster);
        while (!copy.makeMore(64)) {}
        benchmark::DoNotOptimize(copy.pixels());
    }
}

void ReducedCopy_baseline(benchmark::State& state)
{
    const Raster& raster = *scene().control.raster();
    for (auto _ : state) {
        std::uint64_t sum = 0;
        for (std::int32_t y = 0; y < raster.height(); ++y) {
            const Pixel* row = raster.scanLine(y);
            for (std::int32_t x = 0; x < raster.width(); ++x)
                sum += row[x] & 0xFF;
        }
        benchmark::DoNotOptimize(sum);
    }
}

// The picture of megapixels millions of pixels, 4:3, under 100,000 polygons
// of ten corners each within 60 pixels of a place anywhere on it, redrawn,
// shown whole in a 1280 x 1024 view.
struct OverlayScene {
    bench::NoView noView;
    PolygonTree tree;
    Editor editor{noView, tree, registryPictureFiles()};
    QScrollArea area;
    ImageView* view = nullptr;
    std::unique_ptr<ZoomedOutOverlay> overlay;

    explicit OverlayScene(std::int64_t megapixels)
    {
        const auto height = static_cast<std::int32_t>(std::sqrt(double(megapixels) * 1e6 * 3 / 4));
        const std::int32_t width = height * 4 / 3;
        editor.FormCreate();
        bench::addScatteredPolygons(tree, {width, height}, 100000);
        editor.SourcePicture.assign(std::make_unique<BlankPicture>(width, height));
        editor.pictureRestore();
        editor.btnRefreshClick();
        view = new ImageView(editor.Image1, nullptr);
        area.setWidget(view);
        area.setFrameStyle(QFrame::NoFrame);
        area.resize(1280, 1024);
        area.show();
        overlay = std::make_unique<ZoomedOutOverlay>(editor, *view);
        view->setZoom(std::min(1280.0 / width, 1024.0 / height) * (1 - 1e-9));
        QApplication::processEvents();
    }
    ~OverlayScene() { view->setOverlay({}); }

    void showOverlay(bool shown)
    {
        if (shown)
            view->setOverlay([this](QPainter& painter) { overlay->paint(painter); });
        else
            view->setOverlay({});
    }
};

OverlayScene& overlayScene(std::int64_t megapixels)
{
    // One picture at a time: the 600-megapixel one takes gigabytes.
    static std::unique_ptr<OverlayScene> scene;
    static std::int64_t madeFor = 0;
    if (madeFor == 0)
        qAddPostRoutine([] { scene.reset(); }); // before the application goes
    if (madeFor != megapixels) {
        scene.reset();
        scene = std::make_unique<OverlayScene>(megapixels);
        madeFor = megapixels;
    }
    return *scene;
}

// Each repaint follows a change of the tree: a polygon's label set again.
void ZoomedOutOverlay_changed(benchmark::State& state)
{
    OverlayScene& s = overlayScene(state.range(0));
    s.showOverlay(true);
    TreeNode* polygon = s.tree.rootNode()->child(0);
    for (auto _ : state) {
        s.tree.setLabel(polygon, polygonLabel(0));
        s.view->repaint();
    }
    state.counters["zoom"] = s.view->zoom();
}

void ZoomedOutOverlay_unchanged(benchmark::State& state)
{
    OverlayScene& s = overlayScene(state.range(0));
    s.showOverlay(true);
    for (auto _ : state)
        s.view->repaint();
}

void ZoomedOutOverlay_baseline(benchmark::State& state)
{
    OverlayScene& s = overlayScene(state.range(0));
    s.showOverlay(false);
    for (auto _ : state)
        s.view->repaint();
}

// Each picture's three figures one after another, as the scene is made once
// for a picture.
BENCHMARK(ZoomedOutOverlay_changed)->Arg(12)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ZoomedOutOverlay_unchanged)->Arg(12)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ZoomedOutOverlay_baseline)->Arg(12)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ZoomedOutOverlay_changed)->Arg(600)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ZoomedOutOverlay_unchanged)->Arg(600)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ZoomedOutOverlay_baseline)->Arg(600)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Repaint_baseline)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Repaint_zoomedIn)->RangeMultiplier(2)->Range(2, 32)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Repaint_zoomedOut)->RangeMultiplier(2)->Range(2, 32)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(SmoothView)->RangeMultiplier(2)->Range(2, 32)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ReducedCopy_make)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ReducedCopy_baseline)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
