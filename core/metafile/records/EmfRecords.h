#pragma once

// The enhanced-metafile player's pieces: its field readers, and the handlers
// that its table (EmfPlayer.cpp) calls for the records of other files.
#include "core/metafile/device/Gdi.h"
#include "core/metafile/records/Players.h"
#include "core/metafile/records/RecordReader.h"
#include "core/metafile/records/RecordTypes.h"

#include <QPointF>
#include <QTransform>

#include <cstddef>
#include <cstdint>
#include <optional>

namespace quorvel {

// An object index with this bit names a stock object.
inline constexpr std::uint32_t kStockObject = 0x80000000;

QPointF pointL(const RecordView& r, std::size_t offset);
LogicalBox rectL(const RecordView& r, std::size_t offset);
// An XFORM: eM11, eM12, eM21, eM22, eDx, eDy as 32-bit floats.
QTransform xform(const RecordView& r, std::size_t offset);

// A bitmap that a record carries at fields (offBmi, cbBmi, offBits, cbBits),
// its colour table as usage says (DIB_RGB_COLORS or DIB_PAL_COLORS).
std::optional<RecordBitmap> emfRecordBitmap(const RecordView& r, std::size_t fields, std::uint32_t usage);
// The same for a 1-bit bitmap of a monochrome brush, whatever its colour table.
std::optional<RecordBitmap> emfMonochromeBitmap(const RecordView& r, std::size_t fields);

// The object in a slot of the table; slot 0 is never one.
inline const GdiObject* emfObject(Gdi& gdi, std::uint32_t index)
{
    return index == 0 ? nullptr : gdi.objects().get(index);
}

// The handlers of the records of objects (EmfObjects.cpp), of text
// (EmfText.cpp), and of bitmaps and gradients (EmfBitmaps.cpp).
void emfObjectRecord(Gdi& gdi, const EmfRecord& record);
void emfTextRecord(Gdi& gdi, const EmfRecord& record);
void emfBitmapRecord(Gdi& gdi, const EmfRecord& record);

} // namespace quorvel
