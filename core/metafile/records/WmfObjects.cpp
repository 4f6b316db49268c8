// The object and region records of a Windows metafile. Every create takes the
// lowest free slot of the table, whatever it creates.
#include "core/metafile/device/TextDecoding.h"
#include "core/metafile/records/Players.h"
#include "core/metafile/records/WmfRecords.h"

#include <optional>
#include <vector>

namespace quorvel {

namespace {

void createPen(Gdi& gdi, const RecordView& p)
{
    GdiPen pen;
    pen.style = p.u16(0);
    pen.width = p.i16(2);
    pen.color = p.u32(6) & 0xFFFFFF;
    if (!p.isShort())
        gdi.objects().add(pen);
}

void createBrush(Gdi& gdi, const RecordView& p)
{
    const std::uint16_t style = p.u16(0);
    const TColor color = p.u32(2) & 0xFFFFFF;
    const std::uint16_t hatch = p.u16(6);
    if (!p.isShort())
        gdi.objects().add(logBrush(style, color, hatch));
}

void createFont(Gdi& gdi, const RecordView& p)
{
    GdiFont font = logFont(p, 0, 2);
    if (p.isShort())
        return;
    std::size_t length = 0;
    while (length < 32 && p.has(18 + length, 1) && p.u8(18 + length) != 0)
        ++length;
    const ByteView faceBytes = p.bytes(18, length);
    const std::string face(reinterpret_cast<const char*>(faceBytes.data()), faceBytes.size());
    font.face = QString::fromStdU16String(decodeCharSetText(face, font.charSet, {}).text);
    gdi.objects().add(font);
}

// BS_PATTERN: the brush of a bitmap, as CreatePatternBrush makes one.
constexpr std::uint16_t kPatternBrushStyle = 3;

// The pattern of a BS_PATTERN brush: the bitmap kept as a DIB whose colour
// table holds colours, whatever the usage field says. One bit per pixel is a
// monochrome bitmap, which paints in the text and background colours.
std::optional<RecordBitmap> bitmapPattern(ByteView dib, bool& monochrome)
{
    auto bitmap = decodePackedMonochromeBitmap(dib);
    monochrome = bitmap.has_value();
    if (!bitmap)
        bitmap = decodeRecordPackedBitmap(dib, false);
    return bitmap;
}

void createDibPatternBrush(Gdi& gdi, const RecordView& p)
{
    const std::uint16_t style = p.u16(0);
    const std::uint16_t usage = p.u16(2);
    if (p.isShort())
        return;
    const ByteView dib = p.size() > 4 ? p.bytes(4, p.size() - 4) : ByteView();
    GdiBrush brush;
    brush.color = 0x808080; // an unreadable pattern paints as mid grey
    std::optional<RecordBitmap> bitmap;
    if (style == kPatternBrushStyle)
        bitmap = bitmapPattern(dib, brush.monochrome);
    else if (usage <= 1)
        bitmap = decodeRecordPackedBitmap(dib, usage == 1);
    if (bitmap) {
        brush.style = BrushStyle::Pattern;
        brush.pattern = std::make_shared<const QImage>(bitmap->image);
    }
    gdi.objects().add(brush);
}

// A region object: chain, type, count, size, scan count, max scan and bounds,
// then scans of (count, top, bottom, count / 2 pairs of left and right, count
// again). Nothing when the header or a scan it counts lies past the record.
std::optional<QRegion> readRegionObject(const RecordView& p)
{
    constexpr std::size_t kHeaderSize = 22;
    const std::uint16_t scans = p.u16(10);
    if (p.isShort() || !p.has(0, kHeaderSize))
        return std::nullopt;
    std::vector<QRect> rects;
    std::size_t at = kHeaderSize;
    for (std::size_t s = 0; s < scans; ++s) {
        const std::uint16_t count = p.u16(at);
        const int top = p.i16(at + 2);
        const int bottom = p.i16(at + 4);
        if (p.isShort() || !p.hasItems(at + 6, count, 2))
            return std::nullopt;
        for (std::size_t i = 0; i + 1 < count; i += 2) {
            const int left = p.i16(at + 6 + i * 2);
            const int right = p.i16(at + 8 + i * 2);
            if (right > left && bottom > top)
                rects.emplace_back(QPoint(left, top), QPoint(right - 1, bottom - 1));
        }
        at += 8 + std::size_t(count) * 2;
    }
    return unionOf(rects);
}

} // namespace

void wmfCreateObject(Gdi& gdi, const WmfRecord& record)
{
    const RecordView& p = record.params;
    switch (record.function) {
    case Wmr::CreatePenIndirect: createPen(gdi, p); return;
    case Wmr::CreateBrushIndirect: createBrush(gdi, p); return;
    case Wmr::CreateFontIndirect: createFont(gdi, p); return;
    case Wmr::DibCreatePatternBrush: createDibPatternBrush(gdi, p); return;
    case Wmr::CreatePalette: gdi.objects().add(GdiPalette{}); return;
    case Wmr::CreatePatternBrush: {
        // Its bitmap is device-dependent, which this player does not read.
        GdiBrush brush;
        brush.color = 0x808080;
        gdi.objects().add(brush);
        return;
    }
    default: gdi.objects().add(GdiOther{}); return;
    }
}

void wmfCreateRegion(Gdi& gdi, const WmfRecord& record)
{
    // The region takes its slot even when it cannot be read, as a placeholder
    // that is no region, so that the objects after it keep their numbers.
    if (const std::optional<QRegion> region = readRegionObject(record.params))
        gdi.objects().add(GdiRegion{*region});
    else
        gdi.objects().add(GdiOther{});
}

void wmfRegionRecord(Gdi& gdi, const WmfRecord& record)
{
    const RecordView& p = record.params;
    const std::uint16_t regionIndex = p.u16(0);
    if (p.isShort())
        return;
    const GdiObject* object = gdi.objects().get(regionIndex);
    const GdiRegion* target = object ? std::get_if<GdiRegion>(object) : nullptr;
    if (record.function == Wmr::SelectClipRegion) {
        // Selecting no region removes the clipping.
        if (target)
            gdi.selectLogicalClipRegion(target->region);
        else
            gdi.selectClipRegion(nullptr, RegionMode::Copy);
        return;
    }
    if (!target)
        return;
    switch (record.function) {
    case Wmr::InvertRegion: gdi.invertRegion(target->region); return;
    case Wmr::PaintRegion: gdi.paintRegion(target->region); return;
    default: break;
    }
    // FILLREGION holds the brush; FRAMEREGION also the stroke's height and width.
    const std::uint16_t brushIndex = p.u16(2);
    const bool frame = record.function != Wmr::FillRegion;
    const QPointF stroke = frame ? QPointF(word(p, 3), word(p, 2)) : QPointF();
    if (p.isShort())
        return;
    const GdiObject* brush = gdi.objects().get(brushIndex);
    if (!brush || !std::holds_alternative<GdiBrush>(*brush))
        return;
    if (frame)
        gdi.frameRegion(target->region, std::get<GdiBrush>(*brush), stroke);
    else
        gdi.fillRegion(target->region, std::get<GdiBrush>(*brush));
}

} // namespace quorvel
