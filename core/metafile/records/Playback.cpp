#include "core/metafile/records/Playback.h"

#include "core/metafile/device/Gdi.h"
#include "core/metafile/records/Players.h"
#include "core/raster/TrackedPixels.h"

namespace quorvel {

namespace {

// Scales that take the frame's two ends to the first and the last pixel.
double scaleOnto(double from, double to, std::int32_t pixels) { return to != from ? (pixels - 1) / (to - from) : 0; }

} // namespace

void playMetafile(ByteView bytes, const MetafileHeader& header, TrackedPixels& target)
{
    if (target.isEmpty())
        return;
    if (header.kind == MetafileKind::Enhanced) {
        // The frame is in hundredths of a millimetre; the records draw in the
        // reference device's pixels.
        DeviceMetrics metrics;
        metrics.pixelsPerMillimetreX = double(header.devicePixelsX) / header.deviceMillimetresX;
        metrics.pixelsPerMillimetreY = double(header.devicePixelsY) / header.deviceMillimetresY;
        const double left = header.frameLeft / 100.0 * metrics.pixelsPerMillimetreX;
        const double right = header.frameRight / 100.0 * metrics.pixelsPerMillimetreX;
        const double top = header.frameTop / 100.0 * metrics.pixelsPerMillimetreY;
        const double bottom = header.frameBottom / 100.0 * metrics.pixelsPerMillimetreY;
        const double sx = scaleOnto(left, right, target.width());
        const double sy = scaleOnto(top, bottom, target.height());
        Gdi gdi(target, QTransform(sx, 0, 0, sy, -left * sx, -top * sy), metrics, header.handleCount);
        playEnhanced(bytes, header, gdi);
        return;
    }
    // A placeable metafile draws in its bounding box's units, the box's
    // corner at the device's origin.
    DeviceMetrics metrics;
    metrics.pixelsPerMillimetreX = metrics.pixelsPerMillimetreY = header.unitsPerInch / 25.4;
    const double sx = scaleOnto(header.frameLeft, header.frameRight, target.width());
    const double sy = scaleOnto(header.frameTop, header.frameBottom, target.height());
    Gdi gdi(target, QTransform(sx, 0, 0, sy, 0, 0), metrics, header.handleCount);
    playWindows(bytes, header, gdi);
}

} // namespace quorvel
