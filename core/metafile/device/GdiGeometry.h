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

// The pixels from (left, top) up to but not including (right, bottom), each
// clamped as clampToInt does. QRect keeps its right edge less one and gives
// its width as right - left + 1 in an int, so a rectangle spanning the whole
// clamp would overflow: its left or top edge then moves in by a pixel, still
// far beyond any raster.
QRect pixelSpan(std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom);

// The rectangle between two corners, each rounded to a pixel: the pixels of
// a clipping rectangle.
QRect pixelRect(QPointF a, QPointF b);

// A shift of a region within the bounds given that keeps them inside
// clampToInt's range, so that no coordinate of the moved region leaves an int
// (the region lies beyond any raster long before).
QPoint regionShift(const QRect& bounds, std::int64_t dx, std::int64_t dy);

// The region a polygon of raster points fills, seen within a width x height
// picture.
QRegion polygonRegion(std::vector<QPointF> points, Qt::FillRule rule, int width, int height);

} // namespace quorvel
