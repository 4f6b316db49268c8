// The text records of a Windows metafile: bytes in the code page of the
// font's character set.
#include "core/metafile/records/WmfRecords.h"

namespace quorvel {

namespace {

void textOut(Gdi& gdi, const WmfRecord& record)
{
    const RecordView& p = record.params;
    const std::uint16_t length = p.u16(0);
    const std::size_t padded = (std::size_t(length) + 1) & ~std::size_t{1};
    TextRun run;
    run.reference = yx(p, 1 + padded / 2);
    const ByteView text = p.bytes(2, length);
    if (p.isShort())
        return;
    run.setAnsi(text);
    gdi.textOut(run);
}

void extTextOut(Gdi& gdi, const WmfRecord& record)
{
    const RecordView& p = record.params;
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
    run.setAnsi(text);
    // Advances follow the text (padded to a word) when the record has room.
    const std::size_t dxAt = at + ((std::size_t(length) + 1) & ~std::size_t{1});
    if (p.has(dxAt, std::size_t(length) * 2) && length > 0) {
        for (std::size_t i = 0; i < length; ++i)
            run.advances.push_back(p.i16(dxAt + i * 2));
    }
    gdi.textOut(run);
}

} // namespace

void wmfTextRecord(Gdi& gdi, const WmfRecord& record)
{
    (record.function == Wmr::TextOut ? textOut : extTextOut)(gdi, record);
}

} // namespace quorvel
