#pragma once

#include "core/metafile/device/GdiObjects.h"

#include <QPointF>
#include <QRegion>
#include <QTransform>

#include <cstdint>
#include <vector>

namespace quorvel {

namespace MapMode {
inline constexpr std::int32_t Text = 1;
inline constexpr std::int32_t LoMetric = 2;
inline constexpr std::int32_t HiMetric = 3;
inline constexpr std::int32_t LoEnglish = 4;
inline constexpr std::int32_t HiEnglish = 5;
inline constexpr std::int32_t Twips = 6;
inline constexpr std::int32_t Isotropic = 7;
inline constexpr std::int32_t Anisotropic = 8;
} // namespace MapMode

namespace BkMode {
inline constexpr std::int32_t Transparent = 1;
inline constexpr std::int32_t Opaque = 2;
} // namespace BkMode

namespace FillMode {
inline constexpr std::int32_t Alternate = 1;
inline constexpr std::int32_t Winding = 2;
} // namespace FillMode

// Binary raster operations: how a pen or brush colour S meets the pixel D.
namespace Rop2 {
inline constexpr std::int32_t Black = 1;
inline constexpr std::int32_t NotMergePen = 2;
inline constexpr std::int32_t MaskNotPen = 3;
inline constexpr std::int32_t NotCopyPen = 4;
inline constexpr std::int32_t MaskPenNot = 5;
inline constexpr std::int32_t Not = 6;
inline constexpr std::int32_t XorPen = 7;
inline constexpr std::int32_t NotMaskPen = 8;
inline constexpr std::int32_t MaskPen = 9;
inline constexpr std::int32_t NotXorPen = 10;
inline constexpr std::int32_t Nop = 11;
inline constexpr std::int32_t MergeNotPen = 12;
inline constexpr std::int32_t CopyPen = 13;
inline constexpr std::int32_t MergePenNot = 14;
inline constexpr std::int32_t MergePen = 15;
inline constexpr std::int32_t White = 16;
} // namespace Rop2

namespace TextAlign {
inline constexpr std::uint32_t UpdateCp = 0x0001;
inline constexpr std::uint32_t Right = 0x0002;
inline constexpr std::uint32_t Center = 0x0006;
inline constexpr std::uint32_t HorizontalMask = 0x0006;
inline constexpr std::uint32_t Bottom = 0x0008;
inline constexpr std::uint32_t Baseline = 0x0018;
inline constexpr std::uint32_t VerticalMask = 0x0018;
} // namespace TextAlign

// Region combinations of the clipping records.
namespace RegionMode {
inline constexpr std::int32_t And = 1;
inline constexpr std::int32_t Or = 2;
inline constexpr std::int32_t Xor = 3;
inline constexpr std::int32_t Diff = 4;
inline constexpr std::int32_t Copy = 5;
} // namespace RegionMode

// The device the records were made for, for the fixed mapping modes.
struct DeviceMetrics {
    double pixelsPerMillimetreX = 1;
    double pixelsPerMillimetreY = 1;
};

// A figure in raster pixels: a run of points, open or closed.
struct Figure {
    std::vector<QPointF> points;
    bool closed = false;
};
using Figures = std::vector<Figure>;

// The drawing state that SaveDC keeps and RestoreDC brings back.
struct DcState {
    // Logical units to device units.
    std::int32_t mapMode = MapMode::Text;
    QPointF windowOrg{0, 0};
    QPointF windowExt{1, 1};
    QPointF viewportOrg{0, 0};
    QPointF viewportExt{1, 1};
    QTransform world;

    GdiPen pen;
    GdiBrush brush;
    GdiFont font;
    TColor textColor = clBlack;
    TColor bkColor = clWhite;
    std::int32_t bkMode = BkMode::Opaque;
    std::int32_t polyFillMode = FillMode::Alternate;
    std::int32_t rop2 = Rop2::CopyPen;
    std::uint32_t textAlign = 0;
    std::int32_t stretchBltMode = 1;
    bool arcClockwise = false;
    double miterLimit = 10;
    QPointF brushOrigin{0, 0};
    // In logical units.
    QPointF currentPosition{0, 0};

    // The clipping region in raster pixels; unclipped means the whole raster.
    bool clipped = false;
    QRegion clip;
};

// The colour a pen or brush paints in under this state: its own, or the text
// or background colour current now.
inline TColor currentColor(ColorSource source, TColor own, const DcState& state)
{
    switch (source) {
    case ColorSource::Text: return state.textColor;
    case ColorSource::Background: return state.bkColor;
    default: return own;
    }
}

// Logical units to device units by the mapping mode, the window and the
// viewport (the isotropic mode keeps one scale for both axes, the smaller).
QTransform pageTransform(const DcState& state, const DeviceMetrics& device);

} // namespace quorvel
