// The records of a Windows metafile. Their parameters are 16-bit words, most
// of them stored in the reverse of the order the drawing call takes them. The
// records that set one field of the device context go by the table that both
// players share (StateRecords.cpp); every other record that draws or changes
// anything has a handler in this file's table.
#include "core/metafile/device/Gdi.h"
#include "core/metafile/records/Players.h"
#include "core/metafile/records/RecordDispatch.h"
#include "core/metafile/records/RecordReader.h"
#include "core/metafile/records/WmfRecords.h"

namespace quorvel {

double word(const RecordView& p, std::size_t i) { return p.i16(i * 2); }

QPointF yx(const RecordView& p, std::size_t i) { return QPointF(word(p, i + 1), word(p, i)); }

LogicalBox reversedBox(const RecordView& p, std::size_t i)
{
    return {word(p, i + 3), word(p, i + 2), word(p, i + 1), word(p, i)};
}

namespace {

std::vector<QPointF> xyPoints(const RecordView& p, std::size_t offset, std::uint64_t count)
{
    std::vector<QPointF> points;
    if (!p.hasItems(offset, count, 4))
        return points;
    points.reserve(std::size_t(count));
    for (std::size_t i = 0; i < count; ++i)
        points.emplace_back(p.i16(offset + i * 4), p.i16(offset + i * 4 + 2));
    return points;
}

// ---- Shapes ----

void roundRect(Gdi& gdi, const WmfRecord& record)
{
    // The corner's height and width, then the box.
    const RecordView& p = record.params;
    callIfWhole(gdi, p, &Gdi::roundRect, reversedBox(p, 2), QPointF(word(p, 1), word(p, 0)));
}

void arc(Gdi& gdi, const WmfRecord& record)
{
    // The end and start points, then the box.
    const RecordView& p = record.params;
    const Gdi::ArcKind kind = record.function == Wmr::Arc ? Gdi::ArcKind::Arc
        : record.function == Wmr::Pie                     ? Gdi::ArcKind::Pie
                                                          : Gdi::ArcKind::Chord;
    callIfWhole(gdi, p, &Gdi::arc, kind, reversedBox(p, 4), yx(p, 2), yx(p, 0));
}

void setPixel(Gdi& gdi, const WmfRecord& record)
{
    // The colour, then the point.
    const RecordView& p = record.params;
    callIfWhole(gdi, p, &Gdi::setPixel, yx(p, 2), TColor(p.u32(0) & 0xFFFFFF));
}

void poly(Gdi& gdi, const WmfRecord& record)
{
    const RecordView& p = record.params;
    const std::vector<QPointF> points = xyPoints(p, 2, p.u16(0));
    if (p.isShort())
        return;
    if (record.function == Wmr::Polygon)
        gdi.polygon(points);
    else
        gdi.polyline(points);
}

void polyPolygon(Gdi& gdi, const WmfRecord& record)
{
    // The counts must add up to the points the record holds.
    const RecordView& p = record.params;
    const std::uint16_t parts = p.u16(0);
    if (p.isShort() || !p.hasItems(2, parts, 2))
        return;
    std::vector<std::vector<QPointF>> polygons;
    std::size_t at = 2 + std::size_t(parts) * 2;
    for (std::size_t i = 0; i < parts; ++i) {
        polygons.push_back(xyPoints(p, at, p.u16(2 + i * 2)));
        at += std::size_t(p.u16(2 + i * 2)) * 4;
    }
    if (!p.isShort())
        gdi.polyPolygon(polygons);
}

// ---- The device context ----

void scaleExtent(Gdi& gdi, const WmfRecord& record)
{
    // y denominator and numerator, then x's.
    const RecordView& p = record.params;
    callIfWhole(gdi, p, record.function == Wmr::ScaleWindowExt ? &Gdi::scaleWindowExt : &Gdi::scaleViewportExt,
                word(p, 3), word(p, 2), word(p, 1), word(p, 0));
}

void saveDc(Gdi& gdi, const WmfRecord&) { gdi.saveDc(); }

void selectObject(Gdi& gdi, const WmfRecord& record)
{
    const std::uint16_t index = record.params.u16(0);
    if (record.params.isShort())
        return;
    if (const GdiObject* object = gdi.objects().get(index))
        gdi.select(*object);
}

void deleteObject(Gdi& gdi, const WmfRecord& record)
{
    const std::uint16_t index = record.params.u16(0);
    if (!record.params.isShort())
        gdi.objects().remove(index);
}

// The handlers of the records that are not state records.
constexpr HandlerTable<WmfRecord>::Row kHandlerRows[] = {
    {Wmr::LineTo, playValue<yx, &Gdi::lineTo>},
    {Wmr::ExcludeClipRect, playValue<reversedBox, &Gdi::excludeClipRect>},
    {Wmr::IntersectClipRect, playValue<reversedBox, &Gdi::intersectClipRect>},
    {Wmr::Ellipse, playValue<reversedBox, &Gdi::ellipse>},
    {Wmr::Rectangle, playValue<reversedBox, &Gdi::rectangle>},
    {Wmr::RoundRect, roundRect},
    {Wmr::Arc, arc},
    {Wmr::Pie, arc},
    {Wmr::Chord, arc},
    {Wmr::SetPixel, setPixel},
    {Wmr::Polygon, poly},
    {Wmr::Polyline, poly},
    {Wmr::PolyPolygon, polyPolygon},
    {Wmr::ScaleWindowExt, scaleExtent},
    {Wmr::ScaleViewportExt, scaleExtent},
    {Wmr::SaveDc, saveDc},
    {Wmr::SelectObject, selectObject},
    {Wmr::DeleteObject, deleteObject},
    {Wmr::FillRegion, wmfRegionRecord},
    {Wmr::FrameRegion, wmfRegionRecord},
    {Wmr::InvertRegion, wmfRegionRecord},
    {Wmr::PaintRegion, wmfRegionRecord},
    {Wmr::SelectClipRegion, wmfRegionRecord},
    {Wmr::TextOut, wmfTextRecord},
    {Wmr::ExtTextOut, wmfTextRecord},
    {Wmr::PatBlt, wmfBitmapRecord},
    {Wmr::BitBlt, wmfBitmapRecord},
    {Wmr::StretchBlt, wmfBitmapRecord},
    {Wmr::DibBitBlt, wmfBitmapRecord},
    {Wmr::DibStretchBlt, wmfBitmapRecord},
    {Wmr::StretchDib, wmfBitmapRecord},
    {Wmr::SetDibToDev, wmfBitmapRecord},
    {Wmr::CreatePalette, wmfCreateObject},
    {Wmr::CreatePatternBrush, wmfCreateObject},
    {Wmr::CreatePenIndirect, wmfCreateObject},
    {Wmr::CreateFontIndirect, wmfCreateObject},
    {Wmr::CreateBrushIndirect, wmfCreateObject},
    {Wmr::CreateBitmapIndirect, wmfCreateObject},
    {Wmr::CreateBitmap, wmfCreateObject},
    {Wmr::DibCreatePatternBrush, wmfCreateObject},
    {Wmr::CreateRegion, wmfCreateRegion},
};

constexpr HandlerTable<WmfRecord> kHandlers(kHandlerRows);

} // namespace

void playWindows(ByteView bytes, const MetafileHeader& header, Gdi& gdi)
{
    // The bounding box is the window onto the frame until the records set
    // their own.
    const double width = double(header.frameRight) - header.frameLeft;
    const double height = double(header.frameBottom) - header.frameTop;
    gdi.setMapMode(MapMode::Anisotropic);
    gdi.setWindowOrg(QPointF(header.frameLeft, header.frameTop));
    gdi.setWindowExt(QPointF(width, height));
    gdi.setViewportExt(QPointF(width, height));
    playRecords(WmfRecordReader(bytes, header.recordsOffset, header.end), kHandlers, gdi);
}

} // namespace quorvel
