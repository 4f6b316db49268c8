// The object records of an enhanced metafile: each names the slot of the
// object it creates, selects or deletes.
#include "core/metafile/records/EmfRecords.h"
#include "core/metafile/records/Players.h"

#include <algorithm>

namespace quorvel {

namespace {

void put(Gdi& gdi, std::uint32_t index, GdiObject object)
{
    if (index != 0)
        gdi.objects().put(index, std::move(object));
}

void selectObject(Gdi& gdi, const EmfRecord& record)
{
    const std::uint32_t index = record.view.u32(8);
    if (record.view.isShort())
        return;
    if ((index & kStockObject) != 0) {
        gdi.selectStock(index & ~kStockObject);
        return;
    }
    if (const GdiObject* selected = emfObject(gdi, index))
        gdi.select(*selected);
}

void deleteObject(Gdi& gdi, const EmfRecord& record)
{
    const std::uint32_t index = record.view.u32(8);
    if (!record.view.isShort() && (index & kStockObject) == 0)
        gdi.objects().remove(index);
}

void createPen(Gdi& gdi, const EmfRecord& record)
{
    const RecordView& r = record.view;
    const std::uint32_t index = r.u32(8);
    GdiPen pen;
    pen.style = r.u32(12) & PenStyle::StyleMask;
    pen.width = r.i32(16);
    pen.color = r.u32(24) & 0xFFFFFF;
    if (!r.isShort())
        put(gdi, index, pen);
}

// The brush of a geometric pen whose lines are not of one colour: a hatch in
// the pen's colour, or the pattern the record carries at offset 12 (offBmi,
// cbBmi, offBits, cbBits), read as a pattern brush's. Nothing for a solid pen.
std::optional<GdiBrush> geometricPenBrush(const RecordView& r, std::uint32_t brushStyle, TColor color,
                                          std::uint32_t hatch)
{
    enum : std::uint32_t { Hatched = 2, Pattern = 3, DibPattern = 5, DibPatternPt = 6 };
    if (brushStyle == Hatched) {
        const GdiBrush brush = logBrush(brushStyle, color & 0xFFFFFF, hatch);
        return brush.style == BrushStyle::Hatched ? std::optional(brush) : std::nullopt;
    }
    if (brushStyle != Pattern && brushStyle != DibPattern && brushStyle != DibPatternPt)
        return std::nullopt;
    GdiBrush brush;
    // A 1-bit pattern bitmap paints in the text and background colours; a
    // DIB pattern has its own colours, as the colour field's low word says.
    auto bitmap = brushStyle == Pattern ? emfMonochromeBitmap(r, 12) : std::nullopt;
    brush.monochrome = bitmap.has_value();
    if (!bitmap)
        bitmap = emfRecordBitmap(r, 12, brushStyle == Pattern ? 0 : color & 0xFFFF);
    if (bitmap) {
        brush.style = BrushStyle::Pattern;
        brush.pattern = std::make_shared<const QImage>(bitmap->image);
    } else {
        brush.color = 0x808080; // an unreadable pattern paints as mid grey
    }
    return brush;
}

void extCreatePen(Gdi& gdi, const EmfRecord& record)
{
    const RecordView& r = record.view;
    const std::uint32_t index = r.u32(8);
    const std::uint32_t style = r.u32(28);
    GdiPen pen;
    pen.style = style;
    pen.cosmetic = (style & PenStyle::Geometric) == 0;
    pen.width = r.u32(32);
    const std::uint32_t brushStyle = r.u32(36);
    const std::uint32_t colorField = r.u32(40);
    pen.color = colorField & 0xFFFFFF;
    const std::uint32_t hatch = r.u32(44);
    const std::uint32_t entries = r.u32(48);
    if (r.isShort())
        return;
    if (brushStyle == 1) // a null brush draws nothing
        pen.style = (style & ~PenStyle::StyleMask) | PenStyle::Null;
    if (!pen.cosmetic)
        pen.brush = geometricPenBrush(r, brushStyle, colorField, hatch);
    if (brushStyle == 2) // BS_HATCHED: a solid hatch style draws in its colour
        pen.colorSource = solidHatchColor(hatch);
    if ((style & PenStyle::StyleMask) == PenStyle::UserStyle && r.hasItems(52, entries, 4)) {
        for (std::uint32_t i = 0; i < std::min<std::uint32_t>(entries, 16); ++i)
            pen.userDashes.push_back(r.u32(52 + std::size_t(i) * 4));
    }
    put(gdi, index, pen);
}

void createBrush(Gdi& gdi, const EmfRecord& record)
{
    const RecordView& r = record.view;
    const std::uint32_t index = r.u32(8);
    const std::uint32_t style = r.u32(12);
    const TColor color = r.u32(16) & 0xFFFFFF;
    const std::uint32_t hatch = r.u32(20);
    if (!r.isShort())
        put(gdi, index, logBrush(style, color, hatch));
}

void createPatternBrush(Gdi& gdi, const EmfRecord& record)
{
    const RecordView& r = record.view;
    const bool monochrome = record.type == Emr::CreateMonoBrush;
    const std::uint32_t index = r.u32(8);
    const std::uint32_t usage = r.u32(12);
    // A monochrome brush takes its two colours from the text and background
    // colours, so its bitmap needs no colour table.
    const auto bitmap = monochrome ? emfMonochromeBitmap(r, 16) : emfRecordBitmap(r, 16, usage);
    if (r.isShort())
        return;
    GdiBrush brush;
    if (bitmap) {
        brush.style = BrushStyle::Pattern;
        brush.pattern = std::make_shared<const QImage>(bitmap->image);
        brush.monochrome = monochrome;
    } else {
        brush.color = 0x808080; // an unreadable pattern paints as mid grey
    }
    put(gdi, index, brush);
}

void createFont(Gdi& gdi, const EmfRecord& record)
{
    const RecordView& r = record.view;
    const std::uint32_t index = r.u32(8);
    GdiFont font = logFont(r, 12, 4);
    std::u16string face;
    for (std::size_t i = 0; i < 32; ++i) {
        const char16_t c = r.u16(40 + i * 2);
        if (c == 0)
            break;
        face.push_back(c);
    }
    if (r.isShort())
        return;
    font.face = QString::fromStdU16String(face);
    put(gdi, index, font);
}

void createPalette(Gdi& gdi, const EmfRecord& record)
{
    const std::uint32_t index = record.view.u32(8);
    if (!record.view.isShort())
        put(gdi, index, GdiPalette{});
}

} // namespace

void emfObjectRecord(Gdi& gdi, const EmfRecord& record)
{
    switch (record.type) {
    case Emr::SelectObject: selectObject(gdi, record); break;
    case Emr::DeleteObject: deleteObject(gdi, record); break;
    case Emr::CreatePen: createPen(gdi, record); break;
    case Emr::ExtCreatePen: extCreatePen(gdi, record); break;
    case Emr::CreateBrushIndirect: createBrush(gdi, record); break;
    case Emr::ExtCreateFontIndirectW: createFont(gdi, record); break;
    case Emr::CreatePalette: createPalette(gdi, record); break;
    default: createPatternBrush(gdi, record); break;
    }
}

} // namespace quorvel
