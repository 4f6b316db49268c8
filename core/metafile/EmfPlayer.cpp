// The records of an enhanced metafile, each read from its own bytes and
// handed to the device context in logical units.
#include "core/metafile/Gdi.h"
#include "core/metafile/Players.h"
#include "core/metafile/RecordReader.h"
#include "core/metafile/TextDecoding.h"

#include <algorithm>
#include <cmath>

namespace quorvel {

namespace {

namespace Emr {
enum : std::uint32_t {
    Header = 1, PolyBezier = 2, Polygon = 3, Polyline = 4, PolyBezierTo = 5, PolylineTo = 6, PolyPolyline = 7,
    PolyPolygon = 8, SetWindowExtEx = 9, SetWindowOrgEx = 10, SetViewportExtEx = 11, SetViewportOrgEx = 12,
    SetBrushOrgEx = 13, Eof = 14, SetPixelV = 15, SetMapMode = 17, SetBkMode = 18, SetPolyFillMode = 19,
    SetRop2 = 20, SetStretchBltMode = 21, SetTextAlign = 22, SetTextColor = 24, SetBkColor = 25,
    OffsetClipRgn = 26, MoveToEx = 27, ExcludeClipRect = 29, IntersectClipRect = 30, ScaleViewportExtEx = 31,
    ScaleWindowExtEx = 32, SaveDc = 33, RestoreDc = 34, SetWorldTransform = 35, ModifyWorldTransform = 36,
    SelectObject = 37, CreatePen = 38, CreateBrushIndirect = 39, DeleteObject = 40, AngleArc = 41, Ellipse = 42,
    Rectangle = 43, RoundRect = 44, Arc = 45, Chord = 46, Pie = 47, CreatePalette = 49, LineTo = 54, ArcTo = 55,
    PolyDraw = 56, SetArcDirection = 57, SetMiterLimit = 58, BeginPath = 59, EndPath = 60, CloseFigure = 61,
    FillPath = 62, StrokeAndFillPath = 63, StrokePath = 64, FlattenPath = 65, WidenPath = 66, SelectClipPath = 67,
    AbortPath = 68, FillRgn = 71, FrameRgn = 72, InvertRgn = 73, PaintRgn = 74, ExtSelectClipRgn = 75, BitBlt = 76,
    StretchBlt = 77, SetDiBitsToDevice = 80, StretchDiBits = 81, ExtCreateFontIndirectW = 82, ExtTextOutA = 83,
    ExtTextOutW = 84, PolyBezier16 = 85, Polygon16 = 86, Polyline16 = 87, PolyBezierTo16 = 88, PolylineTo16 = 89,
    PolyPolyline16 = 90, PolyPolygon16 = 91, PolyDraw16 = 92, CreateMonoBrush = 93, CreateDibPatternBrushPt = 94,
    ExtCreatePen = 95, SmallTextOut = 108, AlphaBlend = 114, TransparentBlt = 116, GradientFill = 118,
};
} // namespace Emr

constexpr std::uint32_t kStockObject = 0x80000000;

// Both coordinates are signed 32-bit values, y directly after x, so a point takes eight bytes.
QPointF pointL(const RecordView& r, std::size_t offset) { return QPointF(r.i32(offset), r.i32(offset + 4)); }

LogicalBox rectL(const RecordView& r, std::size_t offset)
{
    return {double(r.i32(offset)), double(r.i32(offset + 4)), double(r.i32(offset + 8)),
            double(r.i32(offset + 12))};
}

// count points of 32 or 16 bits each coordinate from offset; nothing (and a
// short record) when they do not all fit.
std::vector<QPointF> points(const RecordView& r, std::size_t offset, std::uint64_t count, bool small)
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

QTransform xform(const RecordView& r, std::size_t offset)
{
    return QTransform(r.f32(offset), r.f32(offset + 4), r.f32(offset + 8), r.f32(offset + 12), r.f32(offset + 16),
                      r.f32(offset + 20));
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
    const std::vector<QPointF> all = points(r, 32 + std::size_t(parts) * 4, total, small);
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

// A bitmap that a record carries at (offBmi, cbBmi, offBits, cbBits).
std::optional<RecordBitmap> recordBitmap(const RecordView& r, std::size_t fields, std::uint32_t usage)
{
    const std::uint32_t offInfo = r.u32(fields);
    const std::uint32_t infoSize = r.u32(fields + 4);
    const std::uint32_t offBits = r.u32(fields + 8);
    const std::uint32_t bitsSize = r.u32(fields + 12);
    if (r.isShort() || infoSize == 0 || !r.has(offInfo, infoSize) || !r.has(offBits, bitsSize))
        return std::nullopt;
    if (usage > 1)
        return std::nullopt;
    return decodeRecordBitmap(r.all().sub(offInfo, infoSize), r.all().sub(offBits, bitsSize), usage == 1);
}

std::optional<RecordBitmap> monochromePattern(const RecordView& r, std::size_t fields)
{
    const std::uint32_t offInfo = r.u32(fields);
    const std::uint32_t infoSize = r.u32(fields + 4);
    const std::uint32_t offBits = r.u32(fields + 8);
    const std::uint32_t bitsSize = r.u32(fields + 12);
    if (r.isShort() || !r.has(offInfo, infoSize) || !r.has(offBits, bitsSize))
        return std::nullopt;
    return decodeMonochromeBitmap(r.all().sub(offInfo, infoSize), r.all().sub(offBits, bitsSize));
}

class EmfPlayer {
public:
    explicit EmfPlayer(Gdi& gdi) : gdi_(gdi) {}

    // false at the end-of-file record.
    bool play(const EmfRecord& record);

private:
    void shape(std::uint32_t type, const RecordView& r);
    void polyDraw(const RecordView& r, bool small);
    void createPen(const RecordView& r);
    void extCreatePen(const RecordView& r);
    void createBrush(const RecordView& r);
    void createPatternBrush(const RecordView& r, bool monochrome);
    void createFont(const RecordView& r);
    void selectObject(const RecordView& r);
    void region(std::uint32_t type, const RecordView& r);
    void extTextOut(const RecordView& r, bool wide);
    void smallTextOut(const RecordView& r);
    void bitBlt(std::uint32_t type, const RecordView& r);
    void stretchDiBits(const RecordView& r, bool toDevice);
    void gradientFill(const RecordView& r);
    const GdiObject* object(std::uint32_t index) const
    {
        return index == 0 ? nullptr : gdi_.objects().get(index);
    }
    void put(std::uint32_t index, GdiObject object)
    {
        if (index != 0)
            gdi_.objects().put(index, std::move(object));
    }

    Gdi& gdi_;
};

bool EmfPlayer::play(const EmfRecord& record)
{
    const RecordView& r = record.view;
    switch (record.type) {
    case Emr::Eof: return false;
    case Emr::SetWindowExtEx: {
        const QPointF v = pointL(r, 8);
        if (!r.isShort())
            gdi_.setWindowExt(v);
        break;
    }
    case Emr::SetWindowOrgEx: {
        const QPointF v = pointL(r, 8);
        if (!r.isShort())
            gdi_.setWindowOrg(v);
        break;
    }
    case Emr::SetViewportExtEx: {
        const QPointF v = pointL(r, 8);
        if (!r.isShort())
            gdi_.setViewportExt(v);
        break;
    }
    case Emr::SetViewportOrgEx: {
        const QPointF v = pointL(r, 8);
        if (!r.isShort())
            gdi_.setViewportOrg(v);
        break;
    }
    case Emr::SetBrushOrgEx: {
        const QPointF v = pointL(r, 8);
        if (!r.isShort())
            gdi_.state().brushOrigin = v;
        break;
    }
    case Emr::SetPixelV: {
        const QPointF p = pointL(r, 8);
        const TColor color = r.u32(16) & 0xFFFFFF;
        if (!r.isShort())
            gdi_.setPixel(p, color);
        break;
    }
    case Emr::SetMapMode: {
        const std::int32_t mode = r.i32(8);
        if (!r.isShort())
            gdi_.setMapMode(mode);
        break;
    }
    case Emr::SetBkMode: {
        const std::int32_t mode = r.i32(8);
        if (!r.isShort() && (mode == BkMode::Transparent || mode == BkMode::Opaque))
            gdi_.state().bkMode = mode;
        break;
    }
    case Emr::SetPolyFillMode: {
        const std::int32_t mode = r.i32(8);
        if (!r.isShort() && (mode == FillMode::Alternate || mode == FillMode::Winding))
            gdi_.state().polyFillMode = mode;
        break;
    }
    case Emr::SetRop2: {
        const std::int32_t mode = r.i32(8);
        if (!r.isShort() && mode >= Rop2::Black && mode <= Rop2::White)
            gdi_.state().rop2 = mode;
        break;
    }
    case Emr::SetStretchBltMode: {
        const std::int32_t mode = r.i32(8);
        if (!r.isShort())
            gdi_.state().stretchBltMode = mode;
        break;
    }
    case Emr::SetTextAlign: {
        const std::uint32_t align = r.u32(8);
        if (!r.isShort())
            gdi_.state().textAlign = align;
        break;
    }
    case Emr::SetTextColor: {
        const TColor color = r.u32(8) & 0xFFFFFF;
        if (!r.isShort())
            gdi_.state().textColor = color;
        break;
    }
    case Emr::SetBkColor: {
        const TColor color = r.u32(8) & 0xFFFFFF;
        if (!r.isShort())
            gdi_.state().bkColor = color;
        break;
    }
    case Emr::OffsetClipRgn: {
        const QPointF v = pointL(r, 8);
        if (!r.isShort())
            gdi_.offsetClipRegion(v);
        break;
    }
    case Emr::MoveToEx: {
        const QPointF v = pointL(r, 8);
        if (!r.isShort())
            gdi_.moveTo(v);
        break;
    }
    case Emr::ExcludeClipRect:
    case Emr::IntersectClipRect: {
        const LogicalBox box = rectL(r, 8);
        if (r.isShort())
            break;
        if (record.type == Emr::ExcludeClipRect)
            gdi_.excludeClipRect(box);
        else
            gdi_.intersectClipRect(box);
        break;
    }
    case Emr::ScaleViewportExtEx:
    case Emr::ScaleWindowExtEx: {
        const double xNum = r.i32(8), xDenom = r.i32(12), yNum = r.i32(16), yDenom = r.i32(20);
        if (r.isShort())
            break;
        if (record.type == Emr::ScaleViewportExtEx)
            gdi_.scaleViewportExt(xNum, xDenom, yNum, yDenom);
        else
            gdi_.scaleWindowExt(xNum, xDenom, yNum, yDenom);
        break;
    }
    case Emr::SaveDc: gdi_.saveDc(); break;
    case Emr::RestoreDc: {
        const std::int32_t which = r.i32(8);
        if (!r.isShort())
            gdi_.restoreDc(which);
        break;
    }
    case Emr::SetWorldTransform: {
        const QTransform t = xform(r, 8);
        if (!r.isShort())
            gdi_.setWorldTransform(t);
        break;
    }
    case Emr::ModifyWorldTransform: {
        const QTransform t = xform(r, 8);
        const std::uint32_t mode = r.u32(32);
        if (!r.isShort())
            gdi_.modifyWorldTransform(t, mode);
        break;
    }
    case Emr::SelectObject: selectObject(r); break;
    case Emr::DeleteObject: {
        const std::uint32_t index = r.u32(8);
        if (!r.isShort() && (index & kStockObject) == 0)
            gdi_.objects().remove(index);
        break;
    }
    case Emr::CreatePen: createPen(r); break;
    case Emr::ExtCreatePen: extCreatePen(r); break;
    case Emr::CreateBrushIndirect: createBrush(r); break;
    case Emr::CreateMonoBrush: createPatternBrush(r, true); break;
    case Emr::CreateDibPatternBrushPt: createPatternBrush(r, false); break;
    case Emr::ExtCreateFontIndirectW: createFont(r); break;
    case Emr::CreatePalette: {
        const std::uint32_t index = r.u32(8);
        if (!r.isShort())
            put(index, GdiPalette{});
        break;
    }
    case Emr::SetArcDirection: {
        const std::uint32_t direction = r.u32(8);
        if (!r.isShort())
            gdi_.state().arcClockwise = direction == 2;
        break;
    }
    case Emr::SetMiterLimit: {
        // Written as an integer by some and as a float by others.
        const std::uint32_t bits = r.u32(8);
        const double limit = bits < 0x10000 ? double(bits) : double(r.f32(8));
        if (!r.isShort() && std::isfinite(limit) && limit >= 1)
            gdi_.state().miterLimit = std::min(limit, 1000.0);
        break;
    }
    case Emr::BeginPath: gdi_.beginPath(); break;
    case Emr::EndPath: gdi_.endPath(); break;
    case Emr::CloseFigure: gdi_.closeFigure(); break;
    case Emr::FillPath: gdi_.fillPath(); break;
    case Emr::StrokeAndFillPath: gdi_.strokeAndFillPath(); break;
    case Emr::StrokePath: gdi_.strokePath(); break;
    case Emr::FlattenPath: break; // paths are kept flat already
    case Emr::WidenPath: gdi_.widenPath(); break;
    case Emr::AbortPath: gdi_.abortPath(); break;
    case Emr::SelectClipPath: {
        const std::int32_t mode = r.i32(8);
        if (!r.isShort())
            gdi_.selectClipPath(mode);
        break;
    }
    case Emr::FillRgn:
    case Emr::FrameRgn:
    case Emr::InvertRgn:
    case Emr::PaintRgn:
    case Emr::ExtSelectClipRgn: region(record.type, r); break;
    case Emr::ExtTextOutA: extTextOut(r, false); break;
    case Emr::ExtTextOutW: extTextOut(r, true); break;
    case Emr::SmallTextOut: smallTextOut(r); break;
    case Emr::BitBlt:
    case Emr::StretchBlt:
    case Emr::AlphaBlend:
    case Emr::TransparentBlt: bitBlt(record.type, r); break;
    case Emr::StretchDiBits: stretchDiBits(r, false); break;
    case Emr::SetDiBitsToDevice: stretchDiBits(r, true); break;
    case Emr::GradientFill: gradientFill(r); break;
    case Emr::PolyDraw: polyDraw(r, false); break;
    case Emr::PolyDraw16: polyDraw(r, true); break;
    default: shape(record.type, r); break;
    }
    return true;
}

void EmfPlayer::shape(std::uint32_t type, const RecordView& r)
{
    switch (type) {
    case Emr::PolyBezier:
    case Emr::Polygon:
    case Emr::Polyline:
    case Emr::PolyBezierTo:
    case Emr::PolylineTo:
    case Emr::PolyBezier16:
    case Emr::Polygon16:
    case Emr::Polyline16:
    case Emr::PolyBezierTo16:
    case Emr::PolylineTo16: {
        const bool small = type >= Emr::PolyBezier16;
        const std::vector<QPointF> p = points(r, 28, r.u32(24), small);
        if (r.isShort())
            return;
        switch (small ? type - Emr::PolyBezier16 + Emr::PolyBezier : type) {
        case Emr::PolyBezier: gdi_.polyBezier(p); break;
        case Emr::Polygon: gdi_.polygon(p); break;
        case Emr::Polyline: gdi_.polyline(p); break;
        case Emr::PolyBezierTo: gdi_.polyBezierTo(p); break;
        default: gdi_.polylineTo(p); break;
        }
        return;
    }
    case Emr::PolyPolyline:
    case Emr::PolyPolygon:
    case Emr::PolyPolyline16:
    case Emr::PolyPolygon16: {
        const bool small = type == Emr::PolyPolyline16 || type == Emr::PolyPolygon16;
        const auto parts = polyParts(r, small);
        if (parts.empty())
            return;
        if (type == Emr::PolyPolygon || type == Emr::PolyPolygon16)
            gdi_.polyPolygon(parts);
        else
            gdi_.polyPolyline(parts);
        return;
    }
    case Emr::LineTo: {
        const QPointF p = pointL(r, 8);
        if (!r.isShort())
            gdi_.lineTo(p);
        return;
    }
    case Emr::Rectangle:
    case Emr::Ellipse: {
        const LogicalBox box = rectL(r, 8);
        if (r.isShort())
            return;
        if (type == Emr::Rectangle)
            gdi_.rectangle(box);
        else
            gdi_.ellipse(box);
        return;
    }
    case Emr::RoundRect: {
        const LogicalBox box = rectL(r, 8);
        const QPointF corner = pointL(r, 24);
        if (!r.isShort())
            gdi_.roundRect(box, corner);
        return;
    }
    case Emr::Arc:
    case Emr::Chord:
    case Emr::Pie:
    case Emr::ArcTo: {
        const LogicalBox box = rectL(r, 8);
        const QPointF start = pointL(r, 24);
        const QPointF end = pointL(r, 32);
        if (r.isShort())
            return;
        const Gdi::ArcKind kind = type == Emr::Arc     ? Gdi::ArcKind::Arc
                                  : type == Emr::Chord ? Gdi::ArcKind::Chord
                                  : type == Emr::Pie   ? Gdi::ArcKind::Pie
                                                       : Gdi::ArcKind::ArcTo;
        gdi_.arc(kind, box, start, end);
        return;
    }
    case Emr::AngleArc: {
        const QPointF centre = pointL(r, 8);
        const double radius = r.u32(16);
        const double start = r.f32(20);
        const double sweep = r.f32(24);
        if (!r.isShort())
            gdi_.angleArc(centre, radius, start, sweep);
        return;
    }
    default: return; // records that do not draw here: comments, palettes, colour management, EMF+ data
    }
}

void EmfPlayer::polyDraw(const RecordView& r, bool small)
{
    const std::uint32_t count = r.u32(24);
    const std::vector<QPointF> p = points(r, 28, count, small);
    const std::size_t typesAt = 28 + std::size_t(count) * (small ? 4 : 8);
    if (r.isShort() || !r.hasItems(typesAt, count, 1))
        return;
    // Point types: 6 move, 2 line, 4 Bézier control; bit 1 closes the figure.
    for (std::size_t i = 0; i < p.size(); ++i) {
        const std::uint8_t kind = r.u8(typesAt + i);
        switch (kind & ~1u) {
        case 6: gdi_.moveTo(p[i]); break;
        case 2: gdi_.lineTo(p[i]); break;
        case 4:
            if (i + 2 < p.size()) {
                gdi_.polyBezierTo(std::span<const QPointF>(p.data() + i, 3));
                i += 2;
            }
            break;
        default: break;
        }
        if ((kind & 1) != 0)
            gdi_.closeFigure();
    }
}

void EmfPlayer::createPen(const RecordView& r)
{
    const std::uint32_t index = r.u32(8);
    GdiPen pen;
    pen.style = r.u32(12) & PenStyle::StyleMask;
    pen.width = r.i32(16);
    pen.color = r.u32(24) & 0xFFFFFF;
    if (!r.isShort())
        put(index, pen);
}

void EmfPlayer::extCreatePen(const RecordView& r)
{
    const std::uint32_t index = r.u32(8);
    const std::uint32_t style = r.u32(28);
    GdiPen pen;
    pen.style = style;
    pen.cosmetic = (style & PenStyle::Geometric) == 0;
    pen.width = r.u32(32);
    const std::uint32_t brushStyle = r.u32(36);
    pen.color = r.u32(40) & 0xFFFFFF;
    const std::uint32_t entries = r.u32(48);
    if (r.isShort())
        return;
    if (brushStyle == 1) // a null brush draws nothing
        pen.style = (style & ~PenStyle::StyleMask) | PenStyle::Null;
    if ((style & PenStyle::StyleMask) == PenStyle::UserStyle && r.hasItems(52, entries, 4)) {
        for (std::uint32_t i = 0; i < std::min<std::uint32_t>(entries, 16); ++i)
            pen.userDashes.push_back(r.u32(52 + std::size_t(i) * 4));
    }
    put(index, pen);
}

void EmfPlayer::createBrush(const RecordView& r)
{
    const std::uint32_t index = r.u32(8);
    const std::uint32_t style = r.u32(12);
    GdiBrush brush;
    brush.color = r.u32(16) & 0xFFFFFF;
    brush.hatch = r.u32(20);
    if (r.isShort())
        return;
    brush.style = style == 1 ? BrushStyle::Null : style == 2 ? BrushStyle::Hatched : BrushStyle::Solid;
    if (brush.style == BrushStyle::Hatched && brush.hatch > 5)
        brush.style = BrushStyle::Solid;
    put(index, brush);
}

void EmfPlayer::createPatternBrush(const RecordView& r, bool monochrome)
{
    const std::uint32_t index = r.u32(8);
    const std::uint32_t usage = r.u32(12);
    // A monochrome brush takes its two colours from the text and background
    // colours, so its bitmap needs no colour table.
    const auto bitmap = monochrome ? monochromePattern(r, 16) : recordBitmap(r, 16, usage);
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
    put(index, brush);
}

void EmfPlayer::createFont(const RecordView& r)
{
    const std::uint32_t index = r.u32(8);
    GdiFont font;
    font.height = r.i32(12);
    font.width = r.i32(16);
    font.escapement = r.i32(20);
    font.weight = r.i32(28);
    font.italic = r.u8(32) != 0;
    font.underline = r.u8(33) != 0;
    font.strikeOut = r.u8(34) != 0;
    font.charSet = r.u8(35);
    font.pitchAndFamily = r.u8(39);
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
    put(index, font);
}

void EmfPlayer::selectObject(const RecordView& r)
{
    const std::uint32_t index = r.u32(8);
    if (r.isShort())
        return;
    if ((index & kStockObject) != 0) {
        gdi_.selectStock(index & ~kStockObject);
        return;
    }
    if (const GdiObject* selected = object(index))
        gdi_.select(*selected);
}

void EmfPlayer::region(std::uint32_t type, const RecordView& r)
{
    switch (type) {
    case Emr::ExtSelectClipRgn: {
        const std::uint32_t size = r.u32(8);
        const std::int32_t mode = r.i32(12);
        if (r.isShort())
            return;
        if (size == 0) {
            gdi_.selectClipRegion(nullptr, mode);
            return;
        }
        if (const auto region = readRegionData(r, 16, size))
            gdi_.selectClipRegion(&*region, mode);
        return;
    }
    case Emr::FillRgn:
    case Emr::FrameRgn: {
        const std::uint32_t size = r.u32(24);
        const std::uint32_t brushIndex = r.u32(28);
        const QPointF stroke = pointL(r, 32);
        const std::size_t at = type == Emr::FillRgn ? 32 : 40;
        const auto region = readRegionData(r, at, size);
        if (r.isShort() || !region)
            return;
        GdiBrush brush;
        if ((brushIndex & kStockObject) != 0) {
            const GdiBrush saved = gdi_.state().brush;
            gdi_.selectStock(brushIndex & ~kStockObject);
            brush = gdi_.state().brush;
            gdi_.state().brush = saved;
        } else if (const GdiObject* selected = object(brushIndex); selected && std::holds_alternative<GdiBrush>(*selected)) {
            brush = std::get<GdiBrush>(*selected);
        } else {
            return;
        }
        if (type == Emr::FillRgn)
            gdi_.fillRegion(*region, brush);
        else
            gdi_.frameRegion(*region, brush, stroke);
        return;
    }
    default: {
        const std::uint32_t size = r.u32(24);
        const auto region = readRegionData(r, 28, size);
        if (r.isShort() || !region)
            return;
        if (type == Emr::InvertRgn)
            gdi_.invertRegion(*region);
        else
            gdi_.paintRegion(*region);
        return;
    }
    }
}

void EmfPlayer::extTextOut(const RecordView& r, bool wide)
{
    TextRun run;
    run.reference = pointL(r, 36);
    const std::uint32_t count = r.u32(44);
    const std::uint32_t offString = r.u32(48);
    run.options = r.u32(52);
    run.rectangle = rectL(r, 56);
    const std::uint32_t offDx = r.u32(72);
    if (r.isShort() || !r.hasItems(offString, count, wide ? 2 : 1))
        return;
    run.hasRectangle = (run.options & 0x100) == 0; // ETO_NO_RECT
    if (wide) {
        run.text = utf16Text(r.all().sub(offString, std::size_t(count) * 2));
    } else {
        const ByteView bytes = r.all().sub(offString, count);
        run.ansi = true;
        run.ansiBytes.assign(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    }
    // Advances: one per character, two with ETO_PDY; none if they do not fit.
    const bool pdy = (run.options & 0x2000) != 0;
    const std::uint64_t advances = std::uint64_t(count) * (pdy ? 2 : 1);
    if (offDx != 0 && r.has(offDx, 0) && r.all().has(offDx, std::size_t(advances) * 4)) {
        for (std::uint32_t i = 0; i < count; ++i) {
            run.advances.push_back(r.i32(offDx + std::size_t(i) * (pdy ? 8 : 4)));
            if (pdy)
                run.verticalAdvances.push_back(r.i32(offDx + std::size_t(i) * 8 + 4));
        }
    }
    gdi_.textOut(run);
}

void EmfPlayer::smallTextOut(const RecordView& r)
{
    TextRun run;
    run.reference = pointL(r, 8);
    const std::uint32_t count = r.u32(16);
    run.options = r.u32(20);
    if (r.isShort())
        return;
    std::size_t at = 36;
    if ((run.options & 0x100) == 0) { // a rectangle unless ETO_NO_RECT
        run.rectangle = rectL(r, at);
        run.hasRectangle = true;
        at += 16;
    }
    const bool bytes = (run.options & 0x200) != 0; // ETO_SMALL_CHARS
    if (r.isShort() || !r.hasItems(at, count, bytes ? 1 : 2))
        return;
    if (bytes) {
        const ByteView text = r.all().sub(at, count);
        run.ansi = true;
        run.ansiBytes.assign(reinterpret_cast<const char*>(text.data()), text.size());
    } else {
        run.text = utf16Text(r.all().sub(at, std::size_t(count) * 2));
    }
    run.options &= ~0x10u; // glyph indexes are not kept apart in this record's text
    gdi_.textOut(run);
}

void EmfPlayer::bitBlt(std::uint32_t type, const RecordView& r)
{
    Blit blit;
    const double x = r.i32(24), y = r.i32(28), cx = r.i32(32), cy = r.i32(36);
    blit.destination = {x, y, x + cx, y + cy};
    const std::uint32_t rop = r.u32(40);
    blit.sourceX = r.i32(44);
    blit.sourceY = r.i32(48);
    const std::uint32_t infoSize = r.u32(88);
    const bool stretch = type != Emr::BitBlt;
    blit.sourceWidth = stretch ? r.i32(100) : cx;
    blit.sourceHeight = stretch ? r.i32(104) : cy;
    if (r.isShort())
        return;
    if (type == Emr::AlphaBlend) {
        blit.alphaBlend = true;
        blit.constantAlpha = static_cast<std::uint8_t>(rop >> 16);
        blit.sourceAlpha = ((rop >> 24) & 1) != 0;
    } else if (type == Emr::TransparentBlt) {
        blit.transparent = true;
        blit.transparentColor = rop & 0xFFFFFF;
    } else {
        blit.rop3 = rop;
    }
    if (infoSize == 0) {
        gdi_.blit(blit, nullptr);
        return;
    }
    const auto bitmap = recordBitmap(r, 84, r.u32(80));
    if (!bitmap)
        return;
    // The source rectangle counts from the bitmap's first stored row.
    if (bitmap->bottomUp)
        blit.sourceY = bitmap->image.height() - blit.sourceY - blit.sourceHeight;
    gdi_.blit(blit, &bitmap->image);
}

void EmfPlayer::stretchDiBits(const RecordView& r, bool toDevice)
{
    Blit blit;
    const double x = r.i32(24), y = r.i32(28);
    blit.sourceX = r.i32(32);
    blit.sourceY = r.i32(36);
    blit.sourceWidth = r.i32(40);
    blit.sourceHeight = r.i32(44);
    const std::uint32_t usage = r.u32(64);
    std::uint32_t startScan = 0;
    if (toDevice) {
        startScan = r.u32(68);
        blit.destination = {x, y, x + blit.sourceWidth, y + blit.sourceHeight};
    } else {
        blit.rop3 = r.u32(68);
        blit.destination = {x, y, x + r.i32(72), y + r.i32(76)};
    }
    if (r.isShort())
        return;
    if (r.u32(52) == 0) {
        gdi_.blit(blit, nullptr);
        return;
    }
    const auto bitmap = recordBitmap(r, 48, usage);
    if (!bitmap)
        return;
    if (bitmap->bottomUp)
        blit.sourceY = bitmap->image.height() - blit.sourceY - blit.sourceHeight + (toDevice ? startScan : 0);
    gdi_.blit(blit, &bitmap->image);
}

void EmfPlayer::gradientFill(const RecordView& r)
{
    const std::uint32_t vertices = r.u32(24);
    const std::uint32_t parts = r.u32(28);
    const std::uint32_t mode = r.u32(32);
    if (r.isShort() || mode > 2 || !r.hasItems(36, vertices, 16))
        return;
    const std::size_t partsAt = 36 + std::size_t(vertices) * 16;
    const std::size_t partSize = mode == 2 ? 12 : 8;
    if (!r.hasItems(partsAt, parts, partSize))
        return;
    const auto vertex = [&](std::uint32_t i) {
        const std::size_t at = 36 + std::size_t(i) * 16;
        return Gdi::GradientVertex{pointL(r, at), r.u16(at + 8), r.u16(at + 10), r.u16(at + 12)};
    };
    for (std::uint32_t i = 0; i < parts; ++i) {
        const std::size_t at = partsAt + std::size_t(i) * partSize;
        const std::uint32_t a = r.u32(at), b = r.u32(at + 4), c = mode == 2 ? r.u32(at + 8) : 0;
        if (a >= vertices || b >= vertices || c >= vertices)
            continue;
        if (mode == 2)
            gdi_.gradientTriangle(vertex(a), vertex(b), vertex(c));
        else
            gdi_.gradientRectangle(vertex(a), vertex(b), mode == 1);
    }
}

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
        const auto fit = [](std::int64_t v) { return static_cast<int>(std::clamp<std::int64_t>(v, -(1 << 30), 1 << 30)); };
        if (right > left && bottom > top)
            rects.emplace_back(QPoint(fit(left), fit(top)), QPoint(fit(right) - 1, fit(bottom) - 1));
    }
    return unionOf(rects);
}

void playEnhanced(ByteView bytes, const MetafileHeader& header, Gdi& gdi)
{
    EmfPlayer player(gdi);
    EmfRecordReader reader(bytes, header.recordsOffset, header.end);
    while (const auto record = reader.next()) {
        if (!player.play(*record))
            break;
    }
}

} // namespace quorvel
