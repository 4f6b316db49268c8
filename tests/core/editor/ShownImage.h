#pragma once

// What Image1 holds and how its canvas stands, to compare with a redraw.
#include "core/editor/Editor.h"

#include <vector>

namespace quorvel {

struct Shown {
    std::vector<Pixel> pixels;
    TPenMode penMode;
    TColor penColor;
    TColor brushColor;
    TBrushStyle brushStyle;
    TPoint penPos;
    friend bool operator==(const Shown&, const Shown&) = default;
};

inline Shown shown(Editor& editor)
{
    const Raster& raster = *editor.Image1.raster();
    const TCanvas& canvas = editor.Image1.Canvas();
    return {{raster.pixels(), raster.pixels() + std::size_t(raster.width()) * std::size_t(raster.height())},
            canvas.Pen.Mode,
            canvas.Pen.Color,
            canvas.Brush.Color,
            canvas.Brush.Style,
            canvas.PenPos()};
}

} // namespace quorvel
