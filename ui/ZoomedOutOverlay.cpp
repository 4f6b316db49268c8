#include "ui/ZoomedOutOverlay.h"

#include "core/editor/Editor.h"
#include "core/redraw/PolygonBatch.h"
#include "ui/ImageView.h"

#include <QPainter>
#include <QPolygon>
#include <QRegion>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <new>
#include <span>
#include <vector>

namespace quorvel {
namespace {

// A polygon this many screen pixels across or more gets its corner dots;
// smaller, the dots would hide its outline.
constexpr int kDotsFrom = 8;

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
    const double zoom = view_.zoom();
    layer_ = QImage();
    layerArea_ = area;
    layerZoom_ = zoom;
    stale_ = false;
    const PolygonBatch* polygons = editor_.storedPolygons();
    if (polygons == nullptr || polygons->empty())
        return;
    layer_ = QImage(area.size(), QImage::Format_ARGB32_Premultiplied);
    if (layer_.isNull())
        throw std::bad_alloc();
    layer_.fill(Qt::transparent);
    // The picture pixels area shows, and the one beyond each edge that a line
    // into it starts from.
    const QRect shown = QRect(QPoint(static_cast<int>(std::floor(area.left() / zoom)) - 1,
                                     static_cast<int>(std::floor(area.top() / zoom)) - 1),
                              QPoint(static_cast<int>(std::ceil((area.right() + 1) / zoom)) + 1,
                                     static_cast<int>(std::ceil((area.bottom() + 1) / zoom)) + 1));
    QPainter layer(&layer_);
    layer.translate(-area.topLeft());
    layer.setRenderHint(QPainter::Antialiasing, false);
    layer.setPen(QPen(QColor::fromRgba(kZoomedOutOutline), 0));
    layer.setBrush(Qt::NoBrush);
    QPolygon outline;
    QPolygon specks; // polygons smaller than a screen pixel, a pixel each
    std::vector<QRect> rings;
    std::vector<QRect> holes;
    for (std::size_t i = 0; i < polygons->size(); ++i) {
        const std::span<const TPoint> points = polygons->polygon(i);
        if (points.empty())
            continue;
        const QRect box = boxOf(points);
        if (!box.intersects(shown))
            continue;
        const double across = std::max(box.width(), box.height()) * zoom;
        if (across < 1) {
            specks << onScreen(points[0], zoom);
            continue;
        }
        outline.resize(qsizetype(points.size()));
        for (std::size_t k = 0; k < points.size(); ++k)
            outline[qsizetype(k)] = onScreen(points[k], zoom);
        layer.drawPolygon(outline);
        if (across >= kDotsFrom)
            for (const QPoint corner : outline) {
                rings.push_back(ringAt(corner, 2));
                holes.push_back(holeAt(corner));
            }
    }
    layer.drawPoints(specks);
    layer.drawRects(rings.data(), static_cast<int>(rings.size()));
    layer.end();
    addRim(layer_);
    QPainter clear(&layer_);
    clear.translate(-area.topLeft());
    clear.setCompositionMode(QPainter::CompositionMode_Clear);
    clear.setPen(Qt::NoPen);
    clear.setBrush(Qt::black);
    clear.drawRects(holes.data(), static_cast<int>(holes.size()));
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
