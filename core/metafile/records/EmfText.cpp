// The text records of an enhanced metafile.
#include "core/metafile/device/TextDecoding.h"
#include "core/metafile/records/EmfRecords.h"

namespace quorvel {

namespace {

// count characters from offset: UTF-16 (wide) or bytes of the font's
// character set.
void setText(TextRun& run, const RecordView& r, std::size_t offset, std::uint32_t count, bool wide)
{
    if (wide) {
        run.text = utf16Text(r.all().sub(offset, std::size_t(count) * 2));
        return;
    }
    const ByteView bytes = r.all().sub(offset, count);
    run.ansi = true;
    run.ansiBytes.assign(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// A run of text from its reference point and its options.
TextRun textRun(const RecordView& r, std::size_t reference, std::size_t options)
{
    TextRun run;
    run.reference = pointL(r, reference);
    run.options = r.u32(options);
    return run;
}

void extTextOut(Gdi& gdi, const EmfRecord& record)
{
    const RecordView& r = record.view;
    const bool wide = record.type == Emr::ExtTextOutW;
    TextRun run = textRun(r, 36, 52);
    const std::uint32_t count = r.u32(44);
    const std::uint32_t offString = r.u32(48);
    run.rectangle = rectL(r, 56);
    const std::uint32_t offDx = r.u32(72);
    if (r.isShort() || !r.hasItems(offString, count, wide ? 2 : 1))
        return;
    run.hasRectangle = (run.options & 0x100) == 0; // ETO_NO_RECT
    setText(run, r, offString, count, wide);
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
    gdi.textOut(run);
}

void smallTextOut(Gdi& gdi, const EmfRecord& record)
{
    const RecordView& r = record.view;
    TextRun run = textRun(r, 8, 20);
    const std::uint32_t count = r.u32(16);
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
    setText(run, r, at, count, !bytes);
    run.options &= ~0x10u; // glyph indexes are not kept apart in this record's text
    gdi.textOut(run);
}

} // namespace

void emfTextRecord(Gdi& gdi, const EmfRecord& record)
{
    (record.type == Emr::SmallTextOut ? smallTextOut : extTextOut)(gdi, record);
}

} // namespace quorvel
