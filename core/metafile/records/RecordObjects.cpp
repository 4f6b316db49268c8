// The object structures that both metafile kinds share, in their two widths.
#include "core/metafile/records/Players.h"
#include "core/metafile/records/RecordReader.h"

namespace quorvel {

ColorSource solidHatchColor(std::uint32_t hatch)
{
    switch (hatch) {
    case 8: // HS_SOLIDTEXTCLR
    case 9: // HS_DITHEREDTEXTCLR
        return ColorSource::Text;
    case 10: // HS_SOLIDBKCLR
    case 11: // HS_DITHEREDBKCLR
        return ColorSource::Background;
    default: return ColorSource::Own;
    }
}

GdiBrush logBrush(std::uint32_t style, TColor color, std::uint32_t hatch)
{
    GdiBrush brush;
    brush.color = color;
    brush.hatch = hatch;
    brush.style = style == 1 ? BrushStyle::Null : style == 2 ? BrushStyle::Hatched : BrushStyle::Solid;
    // Past the six line patterns, a hatch is a solid fill.
    if (brush.style == BrushStyle::Hatched && brush.hatch > 5) {
        brush.style = BrushStyle::Solid;
        brush.colorSource = solidHatchColor(hatch);
    }
    return brush;
}

GdiFont logFont(const RecordView& r, std::size_t offset, std::size_t intSize)
{
    const auto integer = [&](std::size_t i) {
        const std::size_t at = offset + i * intSize;
        return intSize == 4 ? r.i32(at) : std::int32_t{r.i16(at)};
    };
    // Height, width, escapement, orientation and weight; then bytes.
    GdiFont font;
    font.height = integer(0);
    font.width = integer(1);
    font.escapement = integer(2);
    font.weight = integer(4);
    const std::size_t bytes = offset + 5 * intSize;
    font.italic = r.u8(bytes) != 0;
    font.underline = r.u8(bytes + 1) != 0;
    font.strikeOut = r.u8(bytes + 2) != 0;
    font.charSet = r.u8(bytes + 3);
    font.pitchAndFamily = r.u8(bytes + 7);
    return font;
}

} // namespace quorvel
