// The bitmap records of a Windows metafile.
#include "core/metafile/records/Players.h"
#include "core/metafile/records/WmfRecords.h"

namespace quorvel {

namespace {

// A destination stored as height, width, y, x from word i.
LogicalBox destination(const RecordView& p, std::size_t i)
{
    const double h = word(p, i), w = word(p, i + 1), y = word(p, i + 2), x = word(p, i + 3);
    return {x, y, x + w, y + h};
}

// Where a record's packed DIB starts, and how its colour table is meant.
struct DibField {
    std::size_t at = 0;
    std::uint16_t usage = 0;
};

// The fields of a bitmap record other than PatBlt, into blit. A record
// without a bitmap has one word more before its destination.
DibField readBlit(std::uint16_t function, const RecordView& p, bool withoutBitmap, Blit& blit)
{
    switch (function) {
    case Wmr::BitBlt:
    case Wmr::DibBitBlt: {
        blit.sourceY = word(p, 2);
        blit.sourceX = word(p, 3);
        const std::size_t base = withoutBitmap ? 5 : 4;
        blit.destination = destination(p, base);
        blit.sourceWidth = word(p, base + 1);
        blit.sourceHeight = word(p, base);
        return {16, 0};
    }
    case Wmr::StretchBlt:
    case Wmr::DibStretchBlt:
        blit.sourceHeight = word(p, 2);
        blit.sourceWidth = word(p, 3);
        blit.sourceY = word(p, 4);
        blit.sourceX = word(p, 5);
        blit.destination = destination(p, withoutBitmap ? 7 : 6);
        return {20, 0};
    case Wmr::StretchDib:
        blit.sourceHeight = word(p, 3);
        blit.sourceWidth = word(p, 4);
        blit.sourceY = word(p, 5);
        blit.sourceX = word(p, 6);
        blit.destination = destination(p, 7);
        return {22, p.u16(4)};
    default: { // SetDIBitsToDevice: usage, scan count, start scan, source y, x, height, width, destination y, x
        blit.rop3 = 0x00CC0020;
        blit.sourceY = word(p, 3);
        blit.sourceX = word(p, 4);
        blit.sourceHeight = word(p, 5);
        blit.sourceWidth = word(p, 6);
        const double y = word(p, 7), x = word(p, 8);
        blit.destination = {x, y, x + blit.sourceWidth, y + blit.sourceHeight};
        return {18, p.u16(0)};
    }
    }
}

} // namespace

void wmfBitmapRecord(Gdi& gdi, const WmfRecord& record)
{
    const RecordView& p = record.params;
    const std::uint16_t function = record.function;
    Blit blit;
    blit.rop3 = p.u32(0);
    if (p.isShort())
        return;
    if (function == Wmr::PatBlt) {
        blit.destination = destination(p, 2);
        if (!p.isShort())
            gdi.blit(blit, nullptr);
        return;
    }
    // A record exactly as long as its fields carries no bitmap: it paints
    // with the brush alone.
    const bool withoutBitmap = record.words == std::uint32_t(function >> 8) + 3u;
    const DibField dib = readBlit(function, p, withoutBitmap, blit);
    if (p.isShort())
        return;
    if (withoutBitmap && function != Wmr::StretchDib && function != Wmr::SetDibToDev) {
        gdi.blit(blit, nullptr);
        return;
    }
    // The old records carry a device-dependent bitmap that this player does
    // not read.
    if (function == Wmr::BitBlt || function == Wmr::StretchBlt || dib.usage > 1 || p.size() <= dib.at)
        return;
    blitBitmap(gdi, blit, decodeRecordPackedBitmap(p.bytes(dib.at, p.size() - dib.at), dib.usage == 1), std::nullopt);
}

} // namespace quorvel
