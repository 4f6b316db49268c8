// The records of a Windows metafile. Their parameters are 16-bit words, most
// of them stored in the reverse of the order the drawing call takes them.
#include "core/metafile/Gdi.h"
#include "core/metafile/Players.h"
#include "core/metafile/RecordReader.h"
#include "core/metafile/TextDecoding.h"

#include <algorithm>

namespace quorvel {

namespace {

namespace Wmr {
enum : std::uint16_t {
    Eof = 0x0000, SetBkColor = 0x0201, SetBkMode = 0x0102, SetMapMode = 0x0103, SetRop2 = 0x0104,
    SetPolyFillMode = 0x0106, SetStretchBltMode = 0x0107, SetTextColor = 0x0209, SetWindowOrg = 0x020B,
    SetWindowExt = 0x020C, SetViewportOrg = 0x020D, SetViewportExt = 0x020E, OffsetWindowOrg = 0x020F,
    ScaleWindowExt = 0x0410, OffsetViewportOrg = 0x0211, ScaleViewportExt = 0x0412, LineTo = 0x0213,
    MoveTo = 0x0214, ExcludeClipRect = 0x0415, IntersectClipRect = 0x0416, Arc = 0x0817, Ellipse = 0x0418,
    Pie = 0x081A, Rectangle = 0x041B, RoundRect = 0x061C, PatBlt = 0x061D, SaveDc = 0x001E, SetPixel = 0x041F,
    OffsetClipRgn = 0x0220, TextOut = 0x0521, BitBlt = 0x0922, StretchBlt = 0x0B23, Polygon = 0x0324,
    Polyline = 0x0325, RestoreDc = 0x0127, FillRegion = 0x0228, FrameRegion = 0x0429, InvertRegion = 0x012A,
    PaintRegion = 0x012B, SelectClipRegion = 0x012C, SelectObject = 0x012D, SetTextAlign = 0x012E, Chord = 0x0830,
    ExtTextOut = 0x0A32, SetDibToDev = 0x0D33, PolyPolygon = 0x0538, DibBitBlt = 0x0940, DibStretchBlt = 0x0B41,
    DibCreatePatternBrush = 0x0142, StretchDib = 0x0F43, DeleteObject = 0x01F0, CreatePalette = 0x00F7,
    CreatePatternBrush = 0x01F9, CreatePenIndirect = 0x02FA, CreateFontIndirect = 0x02FB,
    CreateBrushIndirect = 0x02FC, CreateBitmapIndirect = 0x02FD, CreateBitmap = 0x06FE, CreateRegion = 0x06FF,
};
} // namespace Wmr

// Word i of the parameters, signed.
double word(const RecordView& p, std::size_t i) { return p.i16(i * 2); }

// A point stored as y then x from word i.
QPointF yx(const RecordView& p, std::size_t i) { return QPointF(word(p, i + 1), word(p, i)); }

// A box stored as bottom, right, top, left from word i.
LogicalBox reversedBox(const RecordView& p, std::size_t i)
{
    return {word(p, i + 3), word(p, i + 2), word(p, i + 1), word(p, i)};
}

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

class WmfPlayer {
public:
    explicit WmfPlayer(Gdi& gdi) : gdi_(gdi) {}
    bool play(const WmfRecord& record);

private:
    void create(std::uint16_t function, const RecordView& p);
    void createRegion(const RecordView& p);
    void regionRecord(std::uint16_t function, const RecordView& p);
    void textOut(const RecordView& p);
    void extTextOut(const RecordView& p);
    void bitmapRecord(std::uint16_t function, const RecordView& p, std::uint32_t words);
    const GdiRegion* region(std::uint32_t index) const
    {
        const GdiObject* object = gdi_.objects().get(index);
        return object ? std::get_if<GdiRegion>(object) : nullptr;
    }

    Gdi& gdi_;
};

bool WmfPlayer::play(const WmfRecord& record)
{
    const RecordView& p = record.params;
    const std::uint16_t function = record.function;
    DcState& state = gdi_.state();
    switch (function) {
    case Wmr::Eof: return false;
    case Wmr::SetBkColor: {
        const TColor color = p.u32(0) & 0xFFFFFF;
        if (!p.isShort())
            state.bkColor = color;
        break;
    }
    case Wmr::SetTextColor: {
        const TColor color = p.u32(0) & 0xFFFFFF;
        if (!p.isShort())
            state.textColor = color;
        break;
    }
    case Wmr::SetBkMode: {
        const std::int32_t mode = p.u16(0);
        if (!p.isShort() && (mode == BkMode::Transparent || mode == BkMode::Opaque))
            state.bkMode = mode;
        break;
    }
    case Wmr::SetMapMode: {
        const std::int32_t mode = p.u16(0);
        if (!p.isShort())
            gdi_.setMapMode(mode);
        break;
    }
    case Wmr::SetRop2: {
        const std::int32_t mode = p.u16(0);
        if (!p.isShort() && mode >= Rop2::Black && mode <= Rop2::White)
            state.rop2 = mode;
        break;
    }
    case Wmr::SetPolyFillMode: {
        const std::int32_t mode = p.u16(0);
        if (!p.isShort() && (mode == FillMode::Alternate || mode == FillMode::Winding))
            state.polyFillMode = mode;
        break;
    }
    case Wmr::SetStretchBltMode: {
        const std::int32_t mode = p.u16(0);
        if (!p.isShort())
            state.stretchBltMode = mode;
        break;
    }
    case Wmr::SetTextAlign: {
        const std::uint32_t align = p.u16(0);
        if (!p.isShort())
            state.textAlign = align;
        break;
    }
    case Wmr::SetWindowOrg:
    case Wmr::SetWindowExt:
    case Wmr::SetViewportOrg:
    case Wmr::SetViewportExt:
    case Wmr::OffsetWindowOrg:
    case Wmr::OffsetViewportOrg:
    case Wmr::OffsetClipRgn:
    case Wmr::MoveTo:
    case Wmr::LineTo: {
        const QPointF v = yx(p, 0);
        if (p.isShort())
            break;
        switch (function) {
        case Wmr::SetWindowOrg: gdi_.setWindowOrg(v); break;
        case Wmr::SetWindowExt: gdi_.setWindowExt(v); break;
        case Wmr::SetViewportOrg: gdi_.setViewportOrg(v); break;
        case Wmr::SetViewportExt: gdi_.setViewportExt(v); break;
        case Wmr::OffsetWindowOrg: gdi_.offsetWindowOrg(v); break;
        case Wmr::OffsetViewportOrg: gdi_.offsetViewportOrg(v); break;
        case Wmr::OffsetClipRgn: gdi_.offsetClipRegion(v); break;
        case Wmr::MoveTo: gdi_.moveTo(v); break;
        default: gdi_.lineTo(v); break;
        }
        break;
    }
    case Wmr::ScaleWindowExt:
    case Wmr::ScaleViewportExt: {
        const double yDenom = word(p, 0), yNum = word(p, 1), xDenom = word(p, 2), xNum = word(p, 3);
        if (p.isShort())
            break;
        if (function == Wmr::ScaleWindowExt)
            gdi_.scaleWindowExt(xNum, xDenom, yNum, yDenom);
        else
            gdi_.scaleViewportExt(xNum, xDenom, yNum, yDenom);
        break;
    }
    case Wmr::ExcludeClipRect:
    case Wmr::IntersectClipRect:
    case Wmr::Ellipse:
    case Wmr::Rectangle: {
        const LogicalBox box = reversedBox(p, 0);
        if (p.isShort())
            break;
        switch (function) {
        case Wmr::ExcludeClipRect: gdi_.excludeClipRect(box); break;
        case Wmr::IntersectClipRect: gdi_.intersectClipRect(box); break;
        case Wmr::Ellipse: gdi_.ellipse(box); break;
        default: gdi_.rectangle(box); break;
        }
        break;
    }
    case Wmr::RoundRect: {
        const QPointF corner(word(p, 1), word(p, 0));
        const LogicalBox box = reversedBox(p, 2);
        if (!p.isShort())
            gdi_.roundRect(box, corner);
        break;
    }
    case Wmr::Arc:
    case Wmr::Pie:
    case Wmr::Chord: {
        const QPointF end = yx(p, 0);
        const QPointF start = yx(p, 2);
        const LogicalBox box = reversedBox(p, 4);
        if (p.isShort())
            break;
        gdi_.arc(function == Wmr::Arc ? Gdi::ArcKind::Arc
                 : function == Wmr::Pie ? Gdi::ArcKind::Pie
                                        : Gdi::ArcKind::Chord,
                 box, start, end);
        break;
    }
    case Wmr::SetPixel: {
        const TColor color = p.u32(0) & 0xFFFFFF;
        const QPointF point = yx(p, 2);
        if (!p.isShort())
            gdi_.setPixel(point, color);
        break;
    }
    case Wmr::SaveDc: gdi_.saveDc(); break;
    case Wmr::RestoreDc: {
        const std::int32_t which = p.i16(0);
        if (!p.isShort())
            gdi_.restoreDc(which);
        break;
    }
    case Wmr::Polygon:
    case Wmr::Polyline: {
        const std::vector<QPointF> points = xyPoints(p, 2, p.u16(0));
        if (p.isShort())
            break;
        if (function == Wmr::Polygon)
            gdi_.polygon(points);
        else
            gdi_.polyline(points);
        break;
    }
    case Wmr::PolyPolygon: {
        // The counts must add up to the points the record holds.
        const std::uint16_t parts = p.u16(0);
        if (p.isShort() || !p.hasItems(2, parts, 2))
            break;
        std::vector<std::vector<QPointF>> polygons;
        std::size_t at = 2 + std::size_t(parts) * 2;
        for (std::size_t i = 0; i < parts; ++i) {
            polygons.push_back(xyPoints(p, at, p.u16(2 + i * 2)));
            at += std::size_t(p.u16(2 + i * 2)) * 4;
        }
        if (!p.isShort())
            gdi_.polyPolygon(polygons);
        break;
    }
    case Wmr::SelectObject: {
        const std::uint16_t index = p.u16(0);
        if (p.isShort())
            break;
        if (const GdiObject* object = gdi_.objects().get(index))
            gdi_.select(*object);
        break;
    }
    case Wmr::DeleteObject: {
        const std::uint16_t index = p.u16(0);
        if (!p.isShort())
            gdi_.objects().remove(index);
        break;
    }
    case Wmr::FillRegion:
    case Wmr::FrameRegion:
    case Wmr::InvertRegion:
    case Wmr::PaintRegion:
    case Wmr::SelectClipRegion: regionRecord(function, p); break;
    case Wmr::TextOut: textOut(p); break;
    case Wmr::ExtTextOut: extTextOut(p); break;
    case Wmr::PatBlt:
    case Wmr::BitBlt:
    case Wmr::StretchBlt:
    case Wmr::DibBitBlt:
    case Wmr::DibStretchBlt:
    case Wmr::StretchDib:
    case Wmr::SetDibToDev: bitmapRecord(function, p, record.words); break;
    case Wmr::CreatePalette:
    case Wmr::CreatePatternBrush:
    case Wmr::CreatePenIndirect:
    case Wmr::CreateFontIndirect:
    case Wmr::CreateBrushIndirect:
    case Wmr::CreateBitmapIndirect:
    case Wmr::CreateBitmap:
    case Wmr::DibCreatePatternBrush: create(function, p); break;
    case Wmr::CreateRegion: createRegion(p); break;
    default: break; // escapes, palettes, flood fills and the rest draw nothing here
    }
    return true;
}

void WmfPlayer::create(std::uint16_t function, const RecordView& p)
{
    // Every create takes the lowest free slot, whatever it creates.
    switch (function) {
    case Wmr::CreatePenIndirect: {
        GdiPen pen;
        pen.style = p.u16(0);
        pen.width = p.i16(2);
        pen.color = p.u32(6) & 0xFFFFFF;
        if (p.isShort())
            return;
        gdi_.objects().add(pen);
        return;
    }
    case Wmr::CreateBrushIndirect: {
        const std::uint16_t style = p.u16(0);
        GdiBrush brush;
        brush.color = p.u32(2) & 0xFFFFFF;
        brush.hatch = p.u16(6);
        if (p.isShort())
            return;
        brush.style = style == 1 ? BrushStyle::Null : style == 2 ? BrushStyle::Hatched : BrushStyle::Solid;
        if (brush.style == BrushStyle::Hatched && brush.hatch > 5)
            brush.style = BrushStyle::Solid;
        gdi_.objects().add(brush);
        return;
    }
    case Wmr::CreateFontIndirect: {
        GdiFont font;
        font.height = p.i16(0);
        font.width = p.i16(2);
        font.escapement = p.i16(4);
        font.weight = p.i16(8);
        font.italic = p.u8(10) != 0;
        font.underline = p.u8(11) != 0;
        font.strikeOut = p.u8(12) != 0;
        font.charSet = p.u8(13);
        font.pitchAndFamily = p.u8(17);
        if (p.isShort())
            return;
        std::size_t length = 0;
        while (length < 32 && p.has(18 + length, 1) && p.u8(18 + length) != 0)
            ++length;
        const ByteView faceBytes = p.bytes(18, length);
        const std::string face(reinterpret_cast<const char*>(faceBytes.data()), faceBytes.size());
        font.face = QString::fromStdU16String(decodeCharSetText(face, font.charSet, {}).text);
        gdi_.objects().add(font);
        return;
    }
    case Wmr::DibCreatePatternBrush: {
        const std::uint16_t style = p.u16(0);
        const std::uint16_t usage = p.u16(2);
        if (p.isShort())
            return;
        GdiBrush brush;
        brush.color = 0x808080; // an unreadable pattern paints as mid grey
        if (style != 3 && usage <= 1 && p.size() > 4) {
            if (const auto bitmap = decodeRecordPackedBitmap(p.bytes(4, p.size() - 4), usage == 1)) {
                brush.style = BrushStyle::Pattern;
                brush.pattern = std::make_shared<const QImage>(bitmap->image);
            }
        }
        gdi_.objects().add(brush);
        return;
    }
    case Wmr::CreatePalette: gdi_.objects().add(GdiPalette{}); return;
    case Wmr::CreatePatternBrush: {
        GdiBrush brush;
        brush.color = 0x808080;
        gdi_.objects().add(brush);
        return;
    }
    default: gdi_.objects().add(GdiOther{}); return;
    }
}

void WmfPlayer::createRegion(const RecordView& p)
{
    // Region object: chain, type, count, size, scan count, max scan, bounds,
    // then scans of (count, top, bottom, count / 2 pairs of left and right,
    // count again).
    const std::uint16_t scans = p.u16(10);
    if (p.isShort())
        return;
    std::vector<QRect> rects;
    std::size_t at = 22;
    for (std::size_t s = 0; s < scans; ++s) {
        const std::uint16_t count = p.u16(at);
        const int top = p.i16(at + 2);
        const int bottom = p.i16(at + 4);
        if (p.isShort() || !p.hasItems(at + 6, count, 2))
            return;
        for (std::size_t i = 0; i + 1 < count; i += 2) {
            const int left = p.i16(at + 6 + i * 2);
            const int right = p.i16(at + 8 + i * 2);
            if (right > left && bottom > top)
                rects.emplace_back(QPoint(left, top), QPoint(right - 1, bottom - 1));
        }
        at += 8 + std::size_t(count) * 2;
    }
    gdi_.objects().add(GdiRegion{unionOf(rects)});
}

void WmfPlayer::regionRecord(std::uint16_t function, const RecordView& p)
{
    const std::uint16_t regionIndex = p.u16(0);
    if (p.isShort())
        return;
    const GdiRegion* target = region(regionIndex);
    if (function == Wmr::SelectClipRegion) {
        // Selecting no region removes the clipping.
        if (target)
            gdi_.selectLogicalClipRegion(target->region);
        else
            gdi_.selectClipRegion(nullptr, RegionMode::Copy);
        return;
    }
    if (!target)
        return;
    switch (function) {
    case Wmr::InvertRegion: gdi_.invertRegion(target->region); return;
    case Wmr::PaintRegion: gdi_.paintRegion(target->region); return;
    default: break;
    }
    const std::uint16_t brushIndex = p.u16(2);
    const QPointF stroke(word(p, 3), word(p, 2));
    if (p.isShort())
        return;
    const GdiObject* brush = gdi_.objects().get(brushIndex);
    if (!brush || !std::holds_alternative<GdiBrush>(*brush))
        return;
    if (function == Wmr::FillRegion)
        gdi_.fillRegion(target->region, std::get<GdiBrush>(*brush));
    else
        gdi_.frameRegion(target->region, std::get<GdiBrush>(*brush), stroke);
}

void WmfPlayer::textOut(const RecordView& p)
{
    const std::uint16_t length = p.u16(0);
    const std::size_t padded = (std::size_t(length) + 1) & ~std::size_t{1};
    TextRun run;
    run.reference = yx(p, 1 + padded / 2);
    const ByteView text = p.bytes(2, length);
    if (p.isShort())
        return;
    run.ansi = true;
    run.ansiBytes.assign(reinterpret_cast<const char*>(text.data()), text.size());
    gdi_.textOut(run);
}

void WmfPlayer::extTextOut(const RecordView& p)
{
    TextRun run;
    run.reference = yx(p, 0);
    const std::uint16_t length = p.u16(4);
    run.options = p.u16(6);
    if (p.isShort())
        return;
    std::size_t at = 8;
    if ((run.options & (TextOption::Opaque | TextOption::Clipped)) != 0) {
        run.rectangle = {word(p, 4), word(p, 5), word(p, 6), word(p, 7)};
        run.hasRectangle = true;
        at += 8;
    }
    const ByteView text = p.bytes(at, length);
    if (p.isShort())
        return;
    run.ansi = true;
    run.ansiBytes.assign(reinterpret_cast<const char*>(text.data()), text.size());
    // Advances follow the text (padded to a word) when the record has room.
    const std::size_t dxAt = at + ((std::size_t(length) + 1) & ~std::size_t{1});
    if (p.has(dxAt, std::size_t(length) * 2) && length > 0) {
        for (std::size_t i = 0; i < length; ++i)
            run.advances.push_back(p.i16(dxAt + i * 2));
    }
    gdi_.textOut(run);
}

void WmfPlayer::bitmapRecord(std::uint16_t function, const RecordView& p, std::uint32_t words)
{
    Blit blit;
    blit.rop3 = p.u32(0);
    if (p.isShort())
        return;
    // A record exactly as long as its fields carries no bitmap: it paints
    // with the brush alone.
    const bool withoutBitmap = words == std::uint32_t(function >> 8) + 3u;
    std::size_t dibAt = 0;
    std::uint16_t usage = 0;
    switch (function) {
    case Wmr::PatBlt: {
        const double h = word(p, 2), w = word(p, 3), y = word(p, 4), x = word(p, 5);
        blit.destination = {x, y, x + w, y + h};
        if (!p.isShort())
            gdi_.blit(blit, nullptr);
        return;
    }
    case Wmr::BitBlt:
    case Wmr::DibBitBlt: {
        blit.sourceY = word(p, 2);
        blit.sourceX = word(p, 3);
        const std::size_t base = withoutBitmap ? 5 : 4;
        const double h = word(p, base), w = word(p, base + 1), y = word(p, base + 2), x = word(p, base + 3);
        blit.destination = {x, y, x + w, y + h};
        blit.sourceWidth = w;
        blit.sourceHeight = h;
        dibAt = 16;
        break;
    }
    case Wmr::StretchBlt:
    case Wmr::DibStretchBlt: {
        blit.sourceHeight = word(p, 2);
        blit.sourceWidth = word(p, 3);
        blit.sourceY = word(p, 4);
        blit.sourceX = word(p, 5);
        const std::size_t base = withoutBitmap ? 7 : 6;
        const double h = word(p, base), w = word(p, base + 1), y = word(p, base + 2), x = word(p, base + 3);
        blit.destination = {x, y, x + w, y + h};
        dibAt = 20;
        break;
    }
    case Wmr::StretchDib: {
        usage = p.u16(4);
        blit.sourceHeight = word(p, 3);
        blit.sourceWidth = word(p, 4);
        blit.sourceY = word(p, 5);
        blit.sourceX = word(p, 6);
        const double h = word(p, 7), w = word(p, 8), y = word(p, 9), x = word(p, 10);
        blit.destination = {x, y, x + w, y + h};
        dibAt = 22;
        break;
    }
    default: { // SetDIBitsToDevice: usage, scan count, start scan, source y, x, height, width, destination y, x
        usage = p.u16(0);
        blit.rop3 = 0x00CC0020;
        blit.sourceY = word(p, 3);
        blit.sourceX = word(p, 4);
        blit.sourceHeight = word(p, 5);
        blit.sourceWidth = word(p, 6);
        const double y = word(p, 7), x = word(p, 8);
        blit.destination = {x, y, x + blit.sourceWidth, y + blit.sourceHeight};
        dibAt = 18;
        break;
    }
    }
    if (p.isShort())
        return;
    if (withoutBitmap && function != Wmr::StretchDib && function != Wmr::SetDibToDev) {
        gdi_.blit(blit, nullptr);
        return;
    }
    // The old records carry a device-dependent bitmap that this player does
    // not read.
    if (function == Wmr::BitBlt || function == Wmr::StretchBlt || usage > 1 || p.size() <= dibAt)
        return;
    const auto bitmap = decodeRecordPackedBitmap(p.bytes(dibAt, p.size() - dibAt), usage == 1);
    if (!bitmap)
        return;
    if (bitmap->bottomUp)
        blit.sourceY = bitmap->image.height() - blit.sourceY - blit.sourceHeight;
    gdi_.blit(blit, &bitmap->image);
}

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
    WmfPlayer player(gdi);
    WmfRecordReader reader(bytes, header.recordsOffset, header.end);
    while (const auto record = reader.next()) {
        if (!player.play(*record))
            break;
    }
}

} // namespace quorvel
