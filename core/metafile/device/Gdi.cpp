// The device context of a playback: its mapping, its saved states and the
// objects selected into it. Drawing is in GdiShapes.cpp, paths in
// GdiPath.cpp, clipping and regions in GdiClip.cpp, text in GdiText.cpp and
// bitmaps in GdiBlit.cpp.
#include "core/metafile/device/Gdi.h"

#include "core/raster/TrackedPixels.h"

#include <cmath>

namespace quorvel {

namespace {

bool finite(const QTransform& t)
{
    for (double v : {t.m11(), t.m12(), t.m21(), t.m22(), t.dx(), t.dy()}) {
        if (!std::isfinite(v))
            return false;
    }
    return true;
}

GdiPen stockPen(TColor color, std::uint32_t style)
{
    GdiPen pen;
    pen.color = color;
    pen.style = style;
    return pen;
}

} // namespace

Gdi::Gdi(TrackedPixels& raster, const QTransform& deviceToRaster, DeviceMetrics metrics, std::size_t handleSlots)
    : painter_(raster), deviceToRaster_(deviceToRaster), metrics_(metrics), objects_(handleSlots)
{
    selectStock(13); // the system font
}

const QTransform& Gdi::toRaster()
{
    if (!mappingValid_) {
        toRaster_ = state_.world * pageTransform(state_, metrics_) * deviceToRaster_;
        mappingValid_ = true;
    }
    return toRaster_;
}

// ---- Mapping ----

void Gdi::setMapMode(std::int32_t mode)
{
    if (mode < MapMode::Text || mode > MapMode::Anisotropic)
        return;
    state_.mapMode = mode;
    invalidate();
}

void Gdi::setWindowOrg(QPointF origin)
{
    state_.windowOrg = origin;
    invalidate();
}

void Gdi::setViewportOrg(QPointF origin)
{
    state_.viewportOrg = origin;
    invalidate();
}

void Gdi::offsetWindowOrg(QPointF offset)
{
    state_.windowOrg += offset;
    invalidate();
}

void Gdi::offsetViewportOrg(QPointF offset)
{
    state_.viewportOrg += offset;
    invalidate();
}

void Gdi::setWindowExt(QPointF extent)
{
    // Extents count only in the two scalable modes, and never as 0.
    if (state_.mapMode < MapMode::Isotropic || extent.x() == 0 || extent.y() == 0)
        return;
    state_.windowExt = extent;
    invalidate();
}

void Gdi::setViewportExt(QPointF extent)
{
    if (state_.mapMode < MapMode::Isotropic || extent.x() == 0 || extent.y() == 0)
        return;
    state_.viewportExt = extent;
    invalidate();
}

void Gdi::scaleWindowExt(double xNum, double xDenom, double yNum, double yDenom)
{
    if (xDenom == 0 || yDenom == 0)
        return;
    setWindowExt({state_.windowExt.x() * xNum / xDenom, state_.windowExt.y() * yNum / yDenom});
}

void Gdi::scaleViewportExt(double xNum, double xDenom, double yNum, double yDenom)
{
    if (xDenom == 0 || yDenom == 0)
        return;
    setViewportExt({state_.viewportExt.x() * xNum / xDenom, state_.viewportExt.y() * yNum / yDenom});
}

void Gdi::setWorldTransform(const QTransform& transform)
{
    if (!finite(transform) || transform.determinant() == 0)
        return;
    state_.world = transform;
    invalidate();
}

void Gdi::modifyWorldTransform(const QTransform& transform, std::uint32_t mode)
{
    QTransform world = state_.world;
    switch (mode) {
    case 1: world = QTransform(); break;
    case 2: world = transform * world; break;
    case 3: world = world * transform; break;
    case 4: world = transform; break;
    default: return;
    }
    if (!finite(world) || world.determinant() == 0)
        return;
    state_.world = world;
    invalidate();
}

void Gdi::saveDc()
{
    if (saved_.size() < kMaxSaveDepth)
        saved_.push_back(state_);
}

void Gdi::restoreDc(std::int32_t which)
{
    // Negative: that many levels back; positive: the level SaveDC numbered.
    const std::int64_t level = which < 0 ? std::int64_t(saved_.size()) + which : std::int64_t{which} - 1;
    if (which == 0 || level < 0 || level >= std::int64_t(saved_.size()))
        return;
    state_ = saved_[std::size_t(level)];
    saved_.resize(std::size_t(level));
    invalidate();
}

// ---- Objects ----

void Gdi::select(const GdiObject& object)
{
    if (const auto* pen = std::get_if<GdiPen>(&object))
        state_.pen = *pen;
    else if (const auto* brush = std::get_if<GdiBrush>(&object))
        state_.brush = *brush;
    else if (const auto* font = std::get_if<GdiFont>(&object))
        state_.font = *font;
    else if (const auto* region = std::get_if<GdiRegion>(&object))
        selectLogicalClipRegion(region->region);
}

void Gdi::selectStock(std::uint32_t index)
{
    const auto brush = [](BrushStyle style, TColor color) {
        GdiBrush b;
        b.style = style;
        b.color = color;
        return b;
    };
    const auto font = [](const char* face, std::int32_t height, std::int32_t weight) {
        GdiFont f;
        f.face = QString::fromLatin1(face);
        f.height = height;
        f.weight = weight;
        return f;
    };
    switch (index) {
    case 0: state_.brush = brush(BrushStyle::Solid, 0xFFFFFF); break;
    case 1: state_.brush = brush(BrushStyle::Solid, 0xC0C0C0); break;
    case 2: state_.brush = brush(BrushStyle::Solid, 0x808080); break;
    case 3: state_.brush = brush(BrushStyle::Solid, 0x404040); break;
    case 4: state_.brush = brush(BrushStyle::Solid, 0x000000); break;
    case 5: state_.brush = brush(BrushStyle::Null, 0); break;
    case 6: state_.pen = stockPen(0xFFFFFF, PenStyle::Solid); break;
    case 7: state_.pen = stockPen(0x000000, PenStyle::Solid); break;
    case 8: state_.pen = stockPen(0x000000, PenStyle::Null); break;
    case 10:
    case 11:
    case 16: state_.font = font("Courier New", 13, 400); break;
    case 12:
    case 14:
    case 17: state_.font = font("Arial", -11, 400); break;
    case 13: state_.font = font("Arial", 16, 700); break;
    case 18: state_.brush = brush(BrushStyle::Solid, 0xFFFFFF); break;
    case 19: state_.pen = stockPen(0x000000, PenStyle::Solid); break;
    default: break;
    }
}

} // namespace quorvel
