#pragma once

#include "core/metafile/device/GdiObjects.h"
#include "core/metafile/records/MetafileHeader.h"
#include "core/raster/ByteView.h"

#include <QImage>
#include <QRegion>
#include <QTransform>

#include <optional>
#include <vector>

namespace quorvel {

class Gdi;
class RecordView;
struct Blit;

void playEnhanced(ByteView bytes, const MetafileHeader& header, Gdi& gdi);
void playWindows(ByteView bytes, const MetafileHeader& header, Gdi& gdi);

// A device-independent bitmap of a record, decoded, with whether its rows were
// stored bottom-up (a source rectangle then counts from the bottom). Nothing
// when the header does not describe a bitmap that the bits can hold. A pixel
// whose colour index lies past the colour table is black.
struct RecordBitmap {
    QImage image;
    bool bottomUp = true;
};
// paletteIndices: the colour table holds indices into the default palette
// (DIB_PAL_COLORS), as the playback keeps no palettes of its own.
std::optional<RecordBitmap> decodeRecordBitmap(ByteView info, ByteView bits, bool paletteIndices);
std::optional<RecordBitmap> decodeRecordPackedBitmap(ByteView packed, bool paletteIndices);

// A 1-bit bitmap as black (clear bits) and white (set bits) whatever its
// colour table says, for brushes that paint in the text and background colours.
std::optional<RecordBitmap> decodeMonochromeBitmap(ByteView info, ByteView bits);
// The same for a packed DIB (header, colour table, bits); nothing when it has
// more than one bit per pixel.
std::optional<RecordBitmap> decodePackedMonochromeBitmap(ByteView packed);

// Blits a record's bitmap, when it has one: the blit's source rectangle
// counts from the bitmap's first stored row. startScan: the first scan line
// of SetDIBitsToDevice, which the rows of a bottom-up bitmap count from.
void blitBitmap(Gdi& gdi, Blit blit, const std::optional<RecordBitmap>& bitmap, std::optional<double> startScan);

// A brush as a LOGBRUSH gives it: its style, colour and hatch.
GdiBrush logBrush(std::uint32_t style, TColor color, std::uint32_t hatch);

// Where the solid hatch styles take their colour when they paint:
// HS_SOLIDCLR and HS_DITHEREDCLR the brush's own, HS_SOLIDTEXTCLR and
// HS_DITHEREDTEXTCLR the text colour, HS_SOLIDBKCLR and HS_DITHEREDBKCLR the
// background colour. A true-colour raster needs no dithering, so the
// dithered styles paint as the solid ones.
ColorSource solidHatchColor(std::uint32_t hatch);

// A font as a LOGFONT from offset gives it, its integers intSize bytes each
// (4 in enhanced metafiles, 2 in Windows metafiles); the face, which follows
// in the record's own text, is left to the caller.
GdiFont logFont(const RecordView& r, std::size_t offset, std::size_t intSize);

// A region as RGNDATA: a 32-byte header and its rectangles. Nothing when it
// does not fit its record.
std::optional<QRegion> readRegionData(const RecordView& record, std::size_t offset, std::size_t size);

// The union of many rectangles, merged pairwise so that it costs n log n.
QRegion unionOf(const std::vector<QRect>& rects);

} // namespace quorvel
