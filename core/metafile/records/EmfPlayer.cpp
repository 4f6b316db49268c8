// The records of an enhanced metafile, each read from its own bytes and
// handed to the device context in logical units. The records that set one
// field of the device context go by the table that both players share
// (StateRecords.cpp); every other record that draws or changes anything has
// a handler in this file's table.
#include "core/metafile/device/Gdi.h"
#include "core/metafile/device/GdiGeometry.h"
#include "core/metafile/records/EmfRecords.h"
#include "core/metafile/records/Players.h"
#include "core/metafile/records/RecordDispatch.h"

#include <algorithm>

namespace quorvel {

QPointF pointL(const RecordView& r, std::size_t offset) { return QPointF(r.i32(offset), r.i32(offset + 4)); }

LogicalBox rectL(const RecordView& r, std::size_t offset)
{
    return {double(r.i32(offset)), double(r.i32(offset + 4)), double(r.i32(offset + 8)), double(r.i32(offset + 12))};
}

QTransform xform(const RecordView& r, std::size_t offset)
{
    return QTransform(r.f32(offset), r.f32(offset + 4), r.f32(offset + 8), r.f32(offset + 12), r.f32(offset + 16),
                      r.f32(offset + 20));
}

namespace {

// count points of 32 or 16 bits each coordinate from offset; nothing (and a
// short record) when they do not all fit.
std::vector<QPointF> pointsL(const RecordView& r, std::size_t offset, std::uint64_t count, bool small)
{
    std::vector<QPointF> result;
    const std::size_t size = small ? 4 : 8;
    if (!r.hasItems(offset, count, size))
        return result;
    result.reserve(std::size_t(count));
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t at = offset + i * size;
        result.emplace_back(small ? r.i16(at) : r.i32(at), small ? r.i16(at + 2) : r.i32(at + 4));
    }
    return result;
}

// The lengths of a poly-polygon's parts, which must add up to the number of
// points the record gives.
std::vector<std::vector<QPointF>> polyParts(const RecordView& r, bool small)
{
    const std::uint32_t parts = r.u32(24);
    const std::uint32_t total = r.u32(28);
    if (r.isShort() || !r.hasItems(32, parts, 4))
        return {};
    std::uint64_t sum = 0;
    for (std::uint32_t i = 0; i < parts; ++i)
        sum += r.u32(32 + std::size_t(i) * 4);
    if (sum != total)
        return {};
    const std::vector<QPointF> all = pointsL(r, 32 + std::size_t(parts) * 4, total, small);
    if (r.isShort())
        return {};
    std::vector<std::vector<QPointF>> result;
    std::size_t next = 0;
    for (std::uint32_t i = 0; i < parts; ++i) {
        const std::size_t count = r.u32(32 + std::size_t(i) * 4);
        result.emplace_back(all.begin() + std::ptrdiff_t(next), all.begin() + std::ptrdiff_t(next + count));
        next += count;
    }
    return result;
}

// ---- Shapes ----

void poly(Gdi& gdi, const EmfRecord& record)
{
    const RecordView& r = record.view;
    const bool small = record.type >= Emr::PolyBezier16;
    const std::vector<QPointF> p = pointsL(r, 28, r.u32(24), small);
    if (r.isShort())
        return;
    switch (small ? record.type - Emr::PolyBezier16 + Emr::PolyBezier : record.type) {
    case Emr::PolyBezier: gdi.polyBezier(p); break;
    case Emr::Polygon: gdi.polygon(p); break;
    case Emr::Polyline: gdi.polyline(p); break;
    case Emr::PolyBezierTo: gdi.polyBezierTo(p); break;
    default: gdi.polylineTo(p); break;
    }
}

void polyPoly(Gdi& gdi, const EmfRecord& record)
{
    const std::uint32_t type = record.type;
    const bool small = type == Emr::PolyPolyline16 || type == Emr::PolyPolygon16;
    const auto parts = polyParts(record.view, small);
    if (parts.empty())
        return;
    if (type == Emr::PolyPolygon || type == Emr::PolyPolygon16)
        gdi.polyPolygon(parts);
    else
        gdi.polyPolyline(parts);
}

void polyDraw(Gdi& gdi, const EmfRecord& record)
{
    const RecordView& r = record.view;
    const bool small = record.type == Emr::PolyDraw16;
    const std::uint32_t count = r.u32(24);
    const std::vector<QPointF> p = pointsL(r, 28, count, small);
    const std::size_t typesAt = 28 + std::size_t(count) * (small ? 4 : 8);
    if (r.isShort() || !r.hasItems(typesAt, count, 1))
        return;
    // Point types: 6 move, 2 line, 4 Bézier control; bit 1 closes the figure.
    for (std::size_t i = 0; i < p.size(); ++i) {
        const std::uint8_t kind = r.u8(typesAt + i);
        switch (kind & ~1u) {
        case 6: gdi.moveTo(p[i]); break;
        case 2: gdi.lineTo(p[i]); break;
        case 4:
            if (i + 2 < p.size()) {
                gdi.polyBezierTo(std::span<const QPointF>(p.data() + i, 3));
                i += 2;
            }
            break;
        default: break;
        }
        if ((kind & 1) != 0)
            gdi.closeFigure();
    }
}

void roundRect(Gdi& gdi, const EmfRecord& record)
{
    const RecordView& r = record.view;
    callIfWhole(gdi, r, &Gdi::roundRect, rectL(r, 8), pointL(r, 24));
}

void arc(Gdi& gdi, const EmfRecord& record)
{
    // The box, then the start and end points.
    const RecordView& r = record.view;
    const Gdi::ArcKind kind = record.type == Emr::Arc ? Gdi::ArcKind::Arc
        : record.type == Emr::Chord                   ? Gdi::ArcKind::Chord
        : record.type == Emr::Pie                     ? Gdi::ArcKind::Pie
                                                      : Gdi::ArcKind::ArcTo;
    callIfWhole(gdi, r, &Gdi::arc, kind, rectL(r, 8), pointL(r, 24), pointL(r, 32));
}

void angleArc(Gdi& gdi, const EmfRecord& record)
{
    // Centre, radius, start and sweep.
    const RecordView& r = record.view;
    callIfWhole(gdi, r, &Gdi::angleArc, pointL(r, 8), double(r.u32(16)), double(r.f32(20)), double(r.f32(24)));
}

void setPixel(Gdi& gdi, const EmfRecord& record)
{
    const RecordView& r = record.view;
    callIfWhole(gdi, r, &Gdi::setPixel, pointL(r, 8), TColor(r.u32(16) & 0xFFFFFF));
}

// ---- The device context ----

void scaleExtent(Gdi& gdi, const EmfRecord& record)
{
    // x numerator and denominator, then y's.
    const RecordView& r = record.view;
    callIfWhole(gdi, r, record.type == Emr::ScaleViewportExtEx ? &Gdi::scaleViewportExt : &Gdi::scaleWindowExt,
                double(r.i32(8)), double(r.i32(12)), double(r.i32(16)), double(r.i32(20)));
}

void saveDc(Gdi& gdi, const EmfRecord&) { gdi.saveDc(); }

void modifyWorldTransform(Gdi& gdi, const EmfRecord& record)
{
    const RecordView& r = record.view;
    callIfWhole(gdi, r, &Gdi::modifyWorldTransform, xform(r, 8), r.u32(32));
}

// The path records without fields (FlattenPath needs nothing: paths are kept
// flat already).
void path(Gdi& gdi, const EmfRecord& record)
{
    switch (record.type) {
    case Emr::BeginPath: gdi.beginPath(); break;
    case Emr::EndPath: gdi.endPath(); break;
    case Emr::CloseFigure: gdi.closeFigure(); break;
    case Emr::FillPath: gdi.fillPath(); break;
    case Emr::StrokeAndFillPath: gdi.strokeAndFillPath(); break;
    case Emr::StrokePath: gdi.strokePath(); break;
    case Emr::WidenPath: gdi.widenPath(); break;
    default: gdi.abortPath(); break;
    }
}

// ---- Regions ----

void selectClipRegion(Gdi& gdi, const EmfRecord& record)
{
    const RecordView& r = record.view;
    const std::uint32_t size = r.u32(8);
    const std::int32_t mode = r.i32(12);
    if (r.isShort())
        return;
    if (size == 0) {
        gdi.selectClipRegion(nullptr, mode);
        return;
    }
    if (const auto region = readRegionData(r, 16, size))
        gdi.selectClipRegion(&*region, mode);
}

// The brush a region record names: a stock brush, or a brush of the table.
std::optional<GdiBrush> regionBrush(Gdi& gdi, std::uint32_t index)
{
    if ((index & kStockObject) != 0) {
        const GdiBrush saved = gdi.state().brush;
        gdi.selectStock(index & ~kStockObject);
        const GdiBrush brush = gdi.state().brush;
        gdi.state().brush = saved;
        return brush;
    }
    const GdiObject* selected = emfObject(gdi, index);
    if (selected && std::holds_alternative<GdiBrush>(*selected))
        return std::get<GdiBrush>(*selected);
    return std::nullopt;
}

void fillOrFrameRegion(Gdi& gdi, const EmfRecord& record)
{
    const RecordView& r = record.view;
    const bool fill = record.type == Emr::FillRgn;
    const std::uint32_t size = r.u32(24);
    const std::uint32_t brushIndex = r.u32(28);
    const QPointF stroke = pointL(r, 32);
    const auto region = readRegionData(r, fill ? 32 : 40, size);
    if (r.isShort() || !region)
        return;
    const auto brush = regionBrush(gdi, brushIndex);
    if (!brush)
        return;
    if (fill)
        gdi.fillRegion(*region, *brush);
    else
        gdi.frameRegion(*region, *brush, stroke);
}

void invertOrPaintRegion(Gdi& gdi, const EmfRecord& record)
{
    const RecordView& r = record.view;
    const std::uint32_t size = r.u32(24);
    const auto region = readRegionData(r, 28, size);
    if (r.isShort() || !region)
        return;
    if (record.type == Emr::InvertRgn)
        gdi.invertRegion(*region);
    else
        gdi.paintRegion(*region);
}

// The handlers of the records that are not state records.
constexpr HandlerTable<EmfRecord>::Row kHandlerRows[] = {
    {Emr::PolyBezier, poly},
    {Emr::Polygon, poly},
    {Emr::Polyline, poly},
    {Emr::PolyBezierTo, poly},
    {Emr::PolylineTo, poly},
    {Emr::PolyBezier16, poly},
    {Emr::Polygon16, poly},
    {Emr::Polyline16, poly},
    {Emr::PolyBezierTo16, poly},
    {Emr::PolylineTo16, poly},
    {Emr::PolyPolyline, polyPoly},
    {Emr::PolyPolygon, polyPoly},
    {Emr::PolyPolyline16, polyPoly},
    {Emr::PolyPolygon16, polyPoly},
    {Emr::PolyDraw, polyDraw},
    {Emr::PolyDraw16, polyDraw},
    {Emr::LineTo, playValue<pointL, &Gdi::lineTo>},
    {Emr::Rectangle, playValue<rectL, &Gdi::rectangle>},
    {Emr::Ellipse, playValue<rectL, &Gdi::ellipse>},
    {Emr::RoundRect, roundRect},
    {Emr::Arc, arc},
    {Emr::Chord, arc},
    {Emr::Pie, arc},
    {Emr::ArcTo, arc},
    {Emr::AngleArc, angleArc},
    {Emr::SetPixelV, setPixel},
    {Emr::ExcludeClipRect, playValue<rectL, &Gdi::excludeClipRect>},
    {Emr::IntersectClipRect, playValue<rectL, &Gdi::intersectClipRect>},
    {Emr::ScaleViewportExtEx, scaleExtent},
    {Emr::ScaleWindowExtEx, scaleExtent},
    {Emr::SaveDc, saveDc},
    {Emr::ModifyWorldTransform, modifyWorldTransform},
    {Emr::SelectObject, emfObjectRecord},
    {Emr::DeleteObject, emfObjectRecord},
    {Emr::CreatePen, emfObjectRecord},
    {Emr::ExtCreatePen, emfObjectRecord},
    {Emr::CreateBrushIndirect, emfObjectRecord},
    {Emr::CreateMonoBrush, emfObjectRecord},
    {Emr::CreateDibPatternBrushPt, emfObjectRecord},
    {Emr::ExtCreateFontIndirectW, emfObjectRecord},
    {Emr::CreatePalette, emfObjectRecord},
    {Emr::BeginPath, path},
    {Emr::EndPath, path},
    {Emr::CloseFigure, path},
    {Emr::FillPath, path},
    {Emr::StrokeAndFillPath, path},
    {Emr::StrokePath, path},
    {Emr::WidenPath, path},
    {Emr::AbortPath, path},
    {Emr::ExtSelectClipRgn, selectClipRegion},
    {Emr::FillRgn, fillOrFrameRegion},
    {Emr::FrameRgn, fillOrFrameRegion},
    {Emr::InvertRgn, invertOrPaintRegion},
    {Emr::PaintRgn, invertOrPaintRegion},
    {Emr::ExtTextOutA, emfTextRecord},
    {Emr::ExtTextOutW, emfTextRecord},
    {Emr::SmallTextOut, emfTextRecord},
    {Emr::BitBlt, emfBitmapRecord},
    {Emr::StretchBlt, emfBitmapRecord},
    {Emr::AlphaBlend, emfBitmapRecord},
    {Emr::TransparentBlt, emfBitmapRecord},
    {Emr::StretchDiBits, emfBitmapRecord},
    {Emr::SetDiBitsToDevice, emfBitmapRecord},
    {Emr::GradientFill, emfBitmapRecord},
};

constexpr HandlerTable<EmfRecord> kHandlers(kHandlerRows);

} // namespace

std::optional<QRegion> readRegionData(const RecordView& r, std::size_t offset, std::size_t size)
{
    // RGNDATAHEADER: dwSize, iType, nCount, nRgnSize, rclBounds; then nCount rectangles.
    if (size < 32 || !r.has(offset, size))
        return std::nullopt;
    const std::uint32_t count = r.u32(offset + 8);
    if (!r.hasItems(offset + 32, count, 16) || std::uint64_t(count) * 16 > size - 32)
        return std::nullopt;
    std::vector<QRect> rects;
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::size_t at = offset + 32 + std::size_t(i) * 16;
        const std::int64_t left = r.i32(at), top = r.i32(at + 4), right = r.i32(at + 8), bottom = r.i32(at + 12);
        if (right > left && bottom > top)
            rects.push_back(pixelSpan(left, top, right, bottom));
    }
    return unionOf(rects);
}

void playEnhanced(ByteView bytes, const MetafileHeader& header, Gdi& gdi)
{
    playRecords(EmfRecordReader(bytes, header.recordsOffset, header.end), kHandlers, gdi);
}

} // namespace quorvel
