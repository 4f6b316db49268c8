#pragma once

#include "store/format/Point.h"

#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <string_view>
#include <vector>

namespace quorvel {

// The coordinates the editor reads back as written. The redraw reads a
// coordinate from ten characters of its label ("X=" and then characters 3 to
// 12, store/format/PointReading.h), so a number written in eleven, below
// -999,999,999, would read as another.
inline constexpr std::int32_t kLeastCoordinate = -999'999'999;
inline constexpr std::int32_t kMostCoordinate = std::numeric_limits<std::int32_t>::max();

// Polygons as the capture makes them, each a label and its corners in order:
// what every format reads into the tree and writes out of it. The labels are
// bytes in Windows-1252, as the tree holds them; they are views into the tree
// they were read from, which must outlive them.
class TracedPolygons {
public:
    void reserve(std::size_t polygons, std::size_t points)
    {
        labels_.reserve(polygons);
        ends_.reserve(polygons);
        points_.reserve(points);
    }
    void add(std::string_view label, std::span<const TPoint> points)
    {
        labels_.push_back(label);
        points_.insert(points_.end(), points.begin(), points.end());
        ends_.push_back(points_.size());
    }

    std::size_t size() const noexcept { return labels_.size(); }
    std::string_view label(std::size_t index) const noexcept { return labels_[index]; }
    std::span<const TPoint> points(std::size_t index) const noexcept
    {
        const std::size_t first = index == 0 ? 0 : ends_[index - 1];
        return {points_.data() + first, ends_[index] - first};
    }

private:
    std::vector<std::string_view> labels_;
    std::vector<TPoint> points_;
    std::vector<std::size_t> ends_; // polygon i's points are [ends_[i - 1], ends_[i])
};

} // namespace quorvel
