// Clipping, kept as a region in raster pixels, and the region records.
#include "core/metafile/device/Gdi.h"

#include "core/metafile/device/GdiGeometry.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace quorvel {

QRegion Gdi::rasterRegion(const LogicalBox& box)
{
    const QTransform& t = toRaster();
    if (keepsAxes(t)) {
        const QPointF a = t.map(QPointF(box.left, box.top));
        const QPointF b = t.map(QPointF(box.right, box.bottom));
        if (!finite(a) || !finite(b))
            return {};
        return QRegion(pixelRect(a, b));
    }
    std::vector<QPointF> corners;
    for (QPointF p : {QPointF(box.left, box.top), QPointF(box.right, box.top), QPointF(box.right, box.bottom),
                      QPointF(box.left, box.bottom)})
        corners.push_back(t.map(p));
    return polygonRegion(std::move(corners), Qt::OddEvenFill, painter_.width(), painter_.height());
}

void Gdi::combineClip(const QRegion& region, std::int32_t mode)
{
    const QRegion current = state_.clipped ? state_.clip : QRegion(0, 0, painter_.width(), painter_.height());
    switch (mode) {
    case RegionMode::And: state_.clip = current.intersected(region); break;
    case RegionMode::Or: state_.clip = current.united(region); break;
    case RegionMode::Xor: state_.clip = current.xored(region); break;
    case RegionMode::Diff: state_.clip = current.subtracted(region); break;
    case RegionMode::Copy: state_.clip = region; break;
    default: return;
    }
    state_.clipped = true;
}

void Gdi::intersectClipRect(const LogicalBox& box) { combineClip(rasterRegion(box), RegionMode::And); }

void Gdi::excludeClipRect(const LogicalBox& box) { combineClip(rasterRegion(box), RegionMode::Diff); }

void Gdi::selectClipRegion(const QRegion* deviceRegion, std::int32_t mode)
{
    if (deviceRegion == nullptr) {
        // No region: only a copy means anything, and it removes the clipping.
        if (mode == RegionMode::Copy) {
            state_.clipped = false;
            state_.clip = QRegion();
        }
        return;
    }
    QRegion region;
    for (const QRect& rect : *deviceRegion) {
        const QPointF a = deviceToRaster_.map(QPointF(rect.left(), rect.top()));
        const QPointF b = deviceToRaster_.map(QPointF(double(rect.right()) + 1, double(rect.bottom()) + 1));
        region += pixelRect(a, b);
    }
    combineClip(region, mode);
}

QRegion Gdi::logicalRegionToRaster(const QRegion& logical)
{
    QRegion region;
    for (const QRect& rect : logical)
        region += rasterRegion(
            {double(rect.left()), double(rect.top()), double(rect.right()) + 1, double(rect.bottom()) + 1});
    return region;
}

void Gdi::selectLogicalClipRegion(const QRegion& logicalRegion)
{
    combineClip(logicalRegionToRaster(logicalRegion), RegionMode::Copy);
}

void Gdi::offsetClipRegion(QPointF offset)
{
    if (!state_.clipped)
        return;
    const QPointF delta = map(offset) - map(QPointF(0, 0));
    if (!finite(delta))
        return;
    state_.clip.translate(regionShift(state_.clip.boundingRect(), roundToPixel(delta.x()), roundToPixel(delta.y())));
}

// ---- Regions ----

void Gdi::fillRegion(const QRegion& logicalRegion, const GdiBrush& brush)
{
    painter_.fillRegion(logicalRegionToRaster(logicalRegion), brush, state_);
}

void Gdi::frameRegion(const QRegion& logicalRegion, const GdiBrush& brush, QPointF stroke)
{
    const QRegion region = logicalRegionToRaster(logicalRegion);
    const QPointF size = map(stroke) - map(QPointF(0, 0));
    const int w = std::clamp(static_cast<int>(std::abs(std::round(size.x()))), 1, 1 << 16);
    const int h = std::clamp(static_cast<int>(std::abs(std::round(size.y()))), 1, 1 << 16);
    // The frame is what the region loses when shrunk by the stroke.
    const QRegion inner = region.intersected(region.translated(w, 0))
                              .intersected(region.translated(-w, 0))
                              .intersected(region.translated(0, h))
                              .intersected(region.translated(0, -h));
    painter_.fillRegion(region.subtracted(inner), brush, state_);
}

void Gdi::invertRegion(const QRegion& logicalRegion)
{
    painter_.invertRegion(logicalRegionToRaster(logicalRegion), state_);
}

void Gdi::paintRegion(const QRegion& logicalRegion) { fillRegion(logicalRegion, state_.brush); }

} // namespace quorvel
