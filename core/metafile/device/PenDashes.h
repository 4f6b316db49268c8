#pragma once

#include "core/metafile/device/GdiObjects.h"

#include <cstdint>
#include <vector>

namespace quorvel {

// The dash and gap lengths a pen draws with, in pixels, starting with a dash
// and always of even count; empty for a solid line.

// For a line one pixel wide: whole pixels, each at least one. Cosmetic pens
// take GDI's pixel lengths; a geometric pen measures its style in its width
// (one pixel here) and a user style in logical units, pixelsPerUnit each.
std::vector<double> thinDashes(const GdiPen& pen, double pixelsPerUnit);

// For a wide line widthPixels wide: the styles in pen widths, a user style
// in logical units.
std::vector<double> wideDashes(const GdiPen& pen, double widthPixels, double pixelsPerUnit);

// Walks a thin line's dashes pixel by pixel: whether the pixel at a step
// from the figure's start is in a dash.
class DashCycle {
public:
    explicit DashCycle(const std::vector<double>& dashes);
    bool solid() const noexcept { return ends_.empty(); }
    bool inDash(std::int64_t step) const;

private:
    // Where each dash and gap ends, counted from the cycle's start.
    std::vector<std::int64_t> ends_;
};

} // namespace quorvel
