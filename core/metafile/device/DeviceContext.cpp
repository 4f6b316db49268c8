#include "core/metafile/device/DeviceContext.h"

#include <cmath>

namespace quorvel {

namespace {

// Millimetres per logical unit of the fixed mapping modes.
double millimetresPerUnit(std::int32_t mapMode)
{
    switch (mapMode) {
    case MapMode::LoMetric: return 0.1;
    case MapMode::HiMetric: return 0.01;
    case MapMode::LoEnglish: return 0.254;
    case MapMode::HiEnglish: return 0.0254;
    case MapMode::Twips: return 25.4 / 1440;
    default: return 0;
    }
}

} // namespace

QTransform pageTransform(const DcState& state, const DeviceMetrics& device)
{
    double scaleX = 1;
    double scaleY = 1;
    QPointF windowOrg = state.windowOrg;
    QPointF viewportOrg = state.viewportOrg;
    if (const double unit = millimetresPerUnit(state.mapMode); unit != 0) {
        // Fixed modes: y grows upward.
        scaleX = device.pixelsPerMillimetreX * unit;
        scaleY = -device.pixelsPerMillimetreY * unit;
    } else if (state.mapMode == MapMode::Isotropic || state.mapMode == MapMode::Anisotropic) {
        scaleX = state.viewportExt.x() / state.windowExt.x();
        scaleY = state.viewportExt.y() / state.windowExt.y();
        if (state.mapMode == MapMode::Isotropic) {
            const double common = std::min(std::abs(scaleX), std::abs(scaleY));
            scaleX = std::copysign(common, scaleX);
            scaleY = std::copysign(common, scaleY);
        }
    }
    // device = (logical - windowOrg) * scale + viewportOrg
    return QTransform(scaleX, 0, 0, scaleY, viewportOrg.x() - windowOrg.x() * scaleX,
                      viewportOrg.y() - windowOrg.y() * scaleY);
}

} // namespace quorvel
