// Dash patterns of pens. One-pixel cosmetic lines use GDI's pixel lengths;
// geometric lines measure GDI's styles in pen widths and widen each dash
// with the pen's end caps, so a dash of three widths and a gap of one.
#include "core/metafile/device/PenDashes.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace quorvel {

namespace {

// A longer dash than this many pixels is drawn this long, which keeps a
// cycle's arithmetic in range; it is far beyond any picture.
constexpr double kLongestDash = double(1 << 30);

std::vector<double> cosmeticLengths(std::uint32_t style)
{
    switch (style) {
    case PenStyle::Dash: return {18, 6};
    case PenStyle::Dot: return {3, 3};
    case PenStyle::DashDot: return {9, 6, 3, 6};
    case PenStyle::DashDotDot: return {9, 3, 3, 3, 3, 3};
    case PenStyle::Alternate: return {1, 1};
    default: return {};
    }
}

// GDI's geometric styles, in pen widths.
std::vector<double> geometricLengths(std::uint32_t style)
{
    switch (style) {
    case PenStyle::Dash: return {3, 1};
    case PenStyle::Dot: return {1, 1};
    case PenStyle::DashDot: return {3, 1, 1, 1};
    case PenStyle::DashDotDot: return {3, 1, 1, 1, 1, 1};
    default: return {};
    }
}

bool geometric(const GdiPen& pen) { return !pen.cosmetic && (pen.style & PenStyle::Geometric) != 0; }

// Lengths times scale; an odd count is taken twice, so that the second round
// swaps dashes and gaps; nothing when the whole cycle is empty.
std::vector<double> scaled(const std::vector<double>& lengths, double scale)
{
    std::vector<double> result;
    for (double length : lengths) {
        const double pixels = length * scale;
        result.push_back(std::isfinite(pixels) ? std::clamp(pixels, 0.0, kLongestDash) : 0.0);
    }
    if (result.size() % 2 != 0)
        result.insert(result.end(), result.begin(), result.end());
    if (!(std::accumulate(result.begin(), result.end(), 0.0) > 0))
        return {};
    return result;
}

} // namespace

std::vector<double> thinDashes(const GdiPen& pen, double pixelsPerUnit)
{
    const std::uint32_t style = pen.style & PenStyle::StyleMask;
    if (!geometric(pen)) {
        if (style != PenStyle::UserStyle)
            return cosmeticLengths(style);
        // A cosmetic user style counts whole pixels, from 1 to 255 each.
        std::vector<double> lengths;
        for (double length : pen.userDashes)
            lengths.push_back(std::clamp(std::round(length), 1.0, 255.0));
        if (lengths.size() % 2 != 0)
            lengths.insert(lengths.end(), lengths.begin(), lengths.end());
        return lengths;
    }
    std::vector<double> lengths
        = style == PenStyle::UserStyle ? scaled(pen.userDashes, pixelsPerUnit) : geometricLengths(style);
    if (lengths.empty() && style != PenStyle::UserStyle)
        lengths = cosmeticLengths(style);
    // Whole pixels, each at least one, so that every dash and gap shows.
    for (double& length : lengths)
        length = std::max(1.0, std::round(length));
    return lengths;
}

std::vector<double> wideDashes(const GdiPen& pen, double widthPixels, double pixelsPerUnit)
{
    const std::uint32_t style = pen.style & PenStyle::StyleMask;
    if (style == PenStyle::UserStyle)
        return scaled(pen.userDashes, pixelsPerUnit);
    return scaled(geometricLengths(style), widthPixels);
}

DashCycle::DashCycle(const std::vector<double>& dashes)
{
    std::int64_t end = 0;
    for (double length : dashes) {
        end += static_cast<std::int64_t>(length);
        ends_.push_back(end);
    }
    if (end <= 0)
        ends_.clear();
}

bool DashCycle::inDash(std::int64_t step) const
{
    if (ends_.empty())
        return true;
    const std::int64_t at = step % ends_.back();
    const auto part = std::upper_bound(ends_.begin(), ends_.end(), at) - ends_.begin();
    return part % 2 == 0;
}

} // namespace quorvel
