#pragma once

// Rounding and regions in raster pixels, shared by the device context's
// drawing, paths and clipping.
#include <QPointF>
#include <QRect>
#include <QRegion>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace quorvel {

inline bool finite(QPointF p) { return std::isfinite(p.x()) && std::isfinite(p.y()); }

inline std::int64_t roundToPixel(double v)
{
    // Far values only need to stay far; keep them inside 64-bit integers.
    return static_cast<std::int64_t>(std::floor(std::clamp(v, -4e18, 4e18) + 0.5));
}

inline int clampToInt(std::int64_t v) { return static_cast<int>(std::clamp<std::int64_t>(v, -(1 << 30), 1 << 30)); }

// Whether a mapping keeps the axes (it may scale, move and turn them over).
inline bool keepsAxes(const QTransform& t) { return t.m12() == 0 && t.m21() == 0; }

// The rectangle between two corners, each rounded to a pixel: the pixels of
// a clipping rectangle.
QRect pixelRect(QPointF a, QPointF b);

// The region a polygon of raster points fills, seen within a width x height
// picture.
QRegion polygonRegion(std::vector<QPointF> points, Qt::FillRule rule, int width, int height);

} // namespace quorvel
