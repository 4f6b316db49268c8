// The bitmap and gradient records of an enhanced metafile.
#include "core/metafile/records/EmfRecords.h"

#include "core/metafile/device/GdiGeometry.h"

namespace quorvel {

namespace {

// The header and the bits a record carries at fields (offBmi, cbBmi,
// offBits, cbBits), when both lie inside the record.
struct BitmapBytes {
    ByteView info;
    ByteView bits;
};

std::optional<BitmapBytes> bitmapBytes(const RecordView& r, std::size_t fields)
{
    const std::uint32_t offInfo = r.u32(fields);
    const std::uint32_t infoSize = r.u32(fields + 4);
    const std::uint32_t offBits = r.u32(fields + 8);
    const std::uint32_t bitsSize = r.u32(fields + 12);
    if (r.isShort() || !r.has(offInfo, infoSize) || !r.has(offBits, bitsSize))
        return std::nullopt;
    return BitmapBytes{r.all().sub(offInfo, infoSize), r.all().sub(offBits, bitsSize)};
}

// The blit's raster operation: AlphaBlend and TransparentBlt put other things
// in its place.
void setOperation(Blit& blit, std::uint32_t type, std::uint32_t rop)
{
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
}

// The source rectangle of a blit from a device context, read in that
// context's logical units, into the pixels of its bitmap: the record's source
// transform maps the one to the other, and each corner is rounded to a pixel.
// GDI refuses a source transform that turns or shears: false then.
bool mapSourceToPixels(Blit& blit, const QTransform& sourceTransform)
{
    if (!keepsAxes(sourceTransform))
        return false;
    const QPointF a = sourceTransform.map(QPointF(blit.sourceX, blit.sourceY));
    const QPointF b = sourceTransform.map(QPointF(blit.sourceX + blit.sourceWidth, blit.sourceY + blit.sourceHeight));
    if (!finite(a) || !finite(b))
        return false;
    blit.sourceX = double(roundToPixel(a.x()));
    blit.sourceY = double(roundToPixel(a.y()));
    blit.sourceWidth = double(roundToPixel(b.x())) - blit.sourceX;
    blit.sourceHeight = double(roundToPixel(b.y())) - blit.sourceY;
    return true;
}

} // namespace

std::optional<RecordBitmap> emfRecordBitmap(const RecordView& r, std::size_t fields, std::uint32_t usage)
{
    const auto bytes = bitmapBytes(r, fields);
    if (!bytes || bytes->info.empty() || usage > 1)
        return std::nullopt;
    return decodeRecordBitmap(bytes->info, bytes->bits, usage == 1);
}

std::optional<RecordBitmap> emfMonochromeBitmap(const RecordView& r, std::size_t fields)
{
    const auto bytes = bitmapBytes(r, fields);
    if (!bytes)
        return std::nullopt;
    return decodeMonochromeBitmap(bytes->info, bytes->bits);
}

namespace {

void bitBlt(Gdi& gdi, const EmfRecord& record)
{
    const RecordView& r = record.view;
    Blit blit;
    const double x = r.i32(24), y = r.i32(28), cx = r.i32(32), cy = r.i32(36);
    blit.destination = {x, y, x + cx, y + cy};
    const std::uint32_t rop = r.u32(40);
    blit.sourceX = r.i32(44);
    blit.sourceY = r.i32(48);
    const QTransform sourceTransform = xform(r, 52);
    const std::uint32_t infoSize = r.u32(88);
    const bool stretch = record.type != Emr::BitBlt;
    blit.sourceWidth = stretch ? r.i32(100) : cx;
    blit.sourceHeight = stretch ? r.i32(104) : cy;
    if (r.isShort())
        return;
    setOperation(blit, record.type, rop);
    if (infoSize == 0) {
        gdi.blit(blit, nullptr);
        return;
    }
    const auto bitmap = emfRecordBitmap(r, 84, r.u32(80));
    if (!bitmap)
        return;
    // The pixels of a device context count from the top row of its bitmap,
    // whichever way the rows are stored. Without a source the blit still
    // paints an operation that needs none.
    gdi.blit(blit, mapSourceToPixels(blit, sourceTransform) ? &bitmap->image : nullptr);
}

void stretchDiBits(Gdi& gdi, const EmfRecord& record)
{
    const RecordView& r = record.view;
    const bool toDevice = record.type == Emr::SetDiBitsToDevice;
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
        gdi.blit(blit, nullptr);
        return;
    }
    blitBitmap(gdi, blit, emfRecordBitmap(r, 48, usage), toDevice ? std::optional<double>(startScan) : std::nullopt);
}

void gradientFill(Gdi& gdi, const EmfRecord& record)
{
    const RecordView& r = record.view;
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
            gdi.gradientTriangle(vertex(a), vertex(b), vertex(c));
        else
            gdi.gradientRectangle(vertex(a), vertex(b), mode == 1);
    }
}

} // namespace

void emfBitmapRecord(Gdi& gdi, const EmfRecord& record)
{
    switch (record.type) {
    case Emr::StretchDiBits:
    case Emr::SetDiBitsToDevice: stretchDiBits(gdi, record); break;
    case Emr::GradientFill: gradientFill(gdi, record); break;
    default: bitBlt(gdi, record); break;
    }
}

} // namespace quorvel
