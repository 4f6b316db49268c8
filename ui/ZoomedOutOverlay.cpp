#include "ui/ZoomedOutOverlay.h"

#include "core/editor/Editor.h"
#include "core/platform/SideBySide.h"
#include "core/raster/LineWalk.h"
#include "core/redraw/PolygonBatch.h"
#include "store/format/PolygonLimits.h"
#include "ui/ImageView.h"

#include <QPainter>
#include <QPolygon>
#include <QRegion>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <new>
#include <span>
#include <vector>

namespace quorvel {
namespace {

// A polygon this many screen pixels across or more gets rings at its corners;
// smaller, the rings would bury its outline.
constexpr int kDotsFrom = 24;

QPoint onScreen(TPoint picture, double zoom)
{
    return {static_cast<int>(std::floor((picture.X + 0.5) * zoom)),
            static_cast<int>(std::floor((picture.Y + 0.5) * zoom))};
}

QRect boxOf(std::span<const TPoint> points)
{
    std::int32_t left = points[0].X;
    std::int32_t right = left;
    std::int32_t top = points[0].Y;
    std::int32_t bottom = top;
    for (const TPoint p : points.subspan(1)) {
        left = std::min(left, p.X);
        right = std::max(right, p.X);
        top = std::min(top, p.Y);
        bottom = std::max(bottom, p.Y);
    }
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

// A corner's dot is a small ring around it; in the ring's hole the picture
// shows, and with it the mark the capture and the redraw leave at the corner.
QRect holeAt(QPoint corner) { return {corner.x() - 1, corner.y() - 1, 3, 3}; }
// The ring, as an outline drawn with a one-pixel pen (which covers one pixel
// more to the right and below than the rectangle).
QRect ringAt(QPoint corner, int reach) { return {corner.x() - reach, corner.y() - reach, 2 * reach, 2 * reach}; }

// Every clear pixel next to a drawn one (the eight around it) takes the rim's
// colour: a rim one pixel wide around every line and dot.
void addRim(QImage& layer)
{
    const int width = layer.width();
    const int height = layer.height();
    // Whether a drawn pixel lies in the same row at x - 1, x or x + 1.
    std::vector<std::uint8_t> across(std::size_t(width) * std::size_t(height));
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(layer.constScanLine(y));
        std::uint8_t* near = across.data() + std::size_t(y) * std::size_t(width);
        for (int x = 0; x < width; ++x) {
            if (row[x] != 0) {
                near[std::max(0, x - 1)] = 1;
                near[x] = 1;
                near[std::min(width - 1, x + 1)] = 1;
            }
        }
    }
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(layer.scanLine(y));
        const std::uint8_t* above = across.data() + std::size_t(std::max(0, y - 1)) * std::size_t(width);
        const std::uint8_t* same = across.data() + std::size_t(y) * std::size_t(width);
        const std::uint8_t* below = across.data() + std::size_t(std::min(height - 1, y + 1)) * std::size_t(width);
        for (int x = 0; x < width; ++x)
            if (row[x] == 0 && (above[x] | same[x] | below[x]) != 0)
                row[x] = kZoomedOutRim;
    }
}

// Clears the hole of the ring around corner, where it lies in layer.
void clearAround(QImage& layer, QPoint corner)
{
    const QRect hole = holeAt(corner) & layer.rect();
    for (int y = hole.top(); y <= hole.bottom(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(layer.scanLine(y));
        std::fill(row + hole.left(), row + hole.right() + 1, QRgb{0});
    }
}

// Draws one-pixel lines and rings straight into the layer's pixels. Qt's
// painter takes about 0.3 microseconds a line whatever its length (a million
// lines of up to 19 pixels: 320 ms into a 1280 x 1024 image, through one call
// or many); the polygons at fit are a million short lines and more.
class LayerPixels {
public:
    // Draws only on the rows from top to bottom - 1. A 32-bit image's rows
    // follow each other without padding, as the line walk wants them.
    LayerPixels(QImage& layer, int top, int bottom)
        : pixels_(reinterpret_cast<Pixel*>(layer.bits())), width_(layer.width()), top_(top), bottom_(bottom)
    {
    }

    void pixel(int x, int y) noexcept
    {
        if (x >= 0 && y >= top_ && x < width_ && y < bottom_)
            pixels_[qsizetype(y) * width_ + x] = kZoomedOutOutline;
    }

    // The line from a to b, both ends drawn, the part outside the layer left
    // out: the canvas's line walk, which clips by its own formula, and then
    // the end pixel it leaves.
    void line(QPoint a, QPoint b) noexcept
    {
        const auto draw = [](Pixel& word) { word = kZoomedOutOutline; };
        const TPoint from{a.x(), a.y()};
        const TPoint to{b.x(), b.y()};
        if (inside(a) && inside(b))
            LineWalk::walkInside(pixels_, width_, from, to, draw);
        else
            LineWalk(from, to).walkRows(pixels_, width_, top_, bottom_, draw);
        pixel(b.x(), b.y());
    }

    // The ring around a corner: the outline of a 5 x 5 square.
    void ring(QPoint corner) noexcept
    {
        for (int d = -2; d <= 2; ++d) {
            pixel(corner.x() + d, corner.y() - 2);
            pixel(corner.x() + d, corner.y() + 2);
            pixel(corner.x() - 2, corner.y() + d);
            pixel(corner.x() + 2, corner.y() + d);
        }
    }

private:
    bool inside(QPoint p) const noexcept { return p.x() >= 0 && p.y() >= top_ && p.x() < width_ && p.y() < bottom_; }

    Pixel* pixels_;
    int width_;
    int top_;
    int bottom_;
};

// Draws into the rows from top to bottom - 1 of layer (whose top-left
// corner is area's) the stored polygons whose box reaches into them, and
// gives the corners whose rings it drew.
std::vector<QPoint> drawPolygons(QImage& layer, const PolygonBatch& polygons, QRect area, double zoom, int top,
                                 int bottom)
{
    const QPoint origin = area.topLeft();
    area = QRect(area.left(), area.top() + top, area.width(), bottom - top);
    // The picture pixels area shows, and the one beyond each edge that a line
    // into it starts from.
    const QRect shown = QRect(QPoint(static_cast<int>(std::floor(area.left() / zoom)) - 1,
                                     static_cast<int>(std::floor(area.top() / zoom)) - 1),
                              QPoint(static_cast<int>(std::ceil((area.right() + 1) / zoom)) + 1,
                                     static_cast<int>(std::ceil((area.bottom() + 1) / zoom)) + 1));
    LayerPixels pixels(layer, top, bottom);
    std::vector<QPoint> rings;
    std::array<QPoint, kMaxCorners> corners{};
    for (std::size_t i = 0; i < polygons.size(); ++i) {
        const std::span<const TPoint> points = polygons.polygon(i);
        if (points.empty())
            continue;
        const QRect box = boxOf(points);
        if (!box.intersects(shown))
            continue;
        const double across = std::max(box.width(), box.height()) * zoom;
        if (across < 1) { // under a screen pixel: that pixel
            const QPoint speck = onScreen(points[0], zoom) - origin;
            pixels.pixel(speck.x(), speck.y());
            continue;
        }
        const std::size_t count = std::min(points.size(), corners.size());
        for (std::size_t k = 0; k < count; ++k)
            corners.at(k) = onScreen(points[k], zoom) - origin;
        for (std::size_t k = 0; k < count; ++k)
            pixels.line(corners.at(k), corners.at((k + 1) % count));
        if (across >= kDotsFrom)
            for (std::size_t k = 0; k < count; ++k) {
                pixels.ring(corners.at(k));
                rings.push_back(corners.at(k));
            }
    }
    return rings;
}

} // namespace

ZoomedOutOverlay::ZoomedOutOverlay(Editor& editor, ImageView& view) : editor_(editor), view_(view)
{
    editor_.tree().addObserver(this);
}

ZoomedOutOverlay::~ZoomedOutOverlay() { editor_.tree().removeObserver(this); }

void ZoomedOutOverlay::changed() noexcept
{
    if (stale_)
        return; // a repaint is asked for already, or the layer is not shown
    stale_ = true;
    followOrForget(
        [this] {
            if (view_.zoom() < 1)
                view_.update();
        },
        [] {});
}

void ZoomedOutOverlay::paint(QPainter& painter)
{
    if (!(view_.zoom() < 1) || view_.shownImage().isNull())
        return;
    const QRect painted = painter.clipBoundingRect().toAlignedRect() & view_.rect();
    if (painted.isEmpty())
        return;
    if (stale_ || layerZoom_ != view_.zoom() || !layerArea_.contains(painted)) {
        // What shows, so that scrolling within it draws nothing again; a
        // part out of sight (a grab) is drawn with it.
        const QRect visible = view_.visibleRegion().boundingRect();
        try {
            drawLayer(visible.contains(painted) ? visible : visible | painted);
        } catch (const std::bad_alloc&) {
            // Short of memory the picture shows without the stored polygons.
            layer_ = QImage();
        }
    }
    if (!layer_.isNull())
        painter.drawImage(painted, layer_, painted.translated(-layerArea_.topLeft()));
    paintCapture(painter);
}

void ZoomedOutOverlay::drawLayer(const QRect& area)
{
    layer_ = QImage();
    layerArea_ = area;
    layerZoom_ = view_.zoom();
    stale_ = false;
    const PolygonBatch* polygons = editor_.storedPolygons();
    if (polygons == nullptr || polygons->empty())
        return;
    layer_ = QImage(area.size(), QImage::Format_ARGB32_Premultiplied);
    if (layer_.isNull())
        throw std::bad_alloc();
    layer_.fill(Qt::transparent);
    // The upper and the lower half side by side: the pixels, not the
    // polygons' reading, take the time (100,000 polygons at fit over 12
    // megapixels: 55.6 ms on one thread, 33.3 ms on two).
    const int half = layer_.height() / 2;
    std::vector<QPoint> rings[2];
    std::atomic<bool> outOfMemory = false;
    const auto drawHalf = [&](int part, int top, int bottom) noexcept {
        try {
            rings[part] = drawPolygons(layer_, *polygons, area, layerZoom_, top, bottom);
        } catch (const std::bad_alloc&) {
            outOfMemory = true;
        }
    };
    runSideBySide([&]() noexcept { drawHalf(0, 0, half); }, [&]() noexcept { drawHalf(1, half, layer_.height()); });
    if (outOfMemory)
        throw std::bad_alloc();
    addRim(layer_);
    for (const std::vector<QPoint>& part : rings)
        for (const QPoint corner : part)
            clearAround(layer_, corner);
}

void ZoomedOutOverlay::paintCapture(QPainter& painter) const
{
    const EditorState& state = editor_.state();
    if (state.PointCount <= 0)
        return;
    const double zoom = view_.zoom();
    QPolygon corners;
    for (std::int32_t i = 0; i < state.PointCount; ++i)
        corners << onScreen(state.Points.at(std::size_t(i)), zoom);
    painter.save();
    QRegion holes;
    for (const QPoint corner : corners)
        holes += holeAt(corner);
    painter.setClipRegion(QRegion(view_.rect()).subtracted(holes), Qt::IntersectClip);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setBrush(Qt::NoBrush);
    // Few lines: the rim is a wider line under each.
    for (const auto& [color, width] : {std::pair{kZoomedOutRim, 3}, std::pair{kZoomedOutOutline, 0}}) {
        painter.setPen(QPen(QColor::fromRgba(color), width, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        if (state.EditState == EditPhase::Closed)
            painter.drawPolygon(corners);
        else
            painter.drawPolyline(corners);
    }
    for (const QPoint corner : corners) {
        painter.setPen(QPen(QColor::fromRgba(kZoomedOutRim), 0));
        painter.drawRect(ringAt(corner, 3));
        painter.setPen(QPen(QColor::fromRgba(kZoomedOutOutline), 0));
        painter.drawRect(ringAt(corner, 2));
    }
    painter.restore();
}

} // namespace quorvel
