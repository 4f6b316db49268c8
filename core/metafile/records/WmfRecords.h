#pragma once

// The Windows-metafile player's pieces: its field readers, and the handlers
// that its table (WmfPlayer.cpp) calls for the records of other files.
#include "core/metafile/device/Gdi.h"
#include "core/metafile/records/RecordReader.h"
#include "core/metafile/records/RecordTypes.h"

#include <QPointF>

#include <cstddef>

namespace quorvel {

// Word i of the parameters, signed.
double word(const RecordView& p, std::size_t i);
// A point stored as y then x from word i.
QPointF yx(const RecordView& p, std::size_t i);
// A box stored as bottom, right, top, left from word i.
LogicalBox reversedBox(const RecordView& p, std::size_t i);

// Objects and regions (WmfObjects.cpp). Every create takes the lowest free
// slot, whatever it creates.
void wmfCreateObject(Gdi& gdi, const WmfRecord& record);
void wmfCreateRegion(Gdi& gdi, const WmfRecord& record);
void wmfRegionRecord(Gdi& gdi, const WmfRecord& record);

// Text and bitmaps (WmfText.cpp, WmfBitmaps.cpp).
void wmfTextRecord(Gdi& gdi, const WmfRecord& record);
void wmfBitmapRecord(Gdi& gdi, const WmfRecord& record);

} // namespace quorvel
