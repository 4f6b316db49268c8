#pragma once

// Every text the editor shows in the main window's status bar, in one place.
// The editor writes them through EditorView::setStatusText; the window only
// shows what it is given.

#include "ProjectVersion.h"

#include <cstdint>
#include <string>

namespace quorvel {

// The status bar's panels, left to right.
enum StatusPanel : int {
    kPanelState = 0,
    kPanelPolygon = 1,
    kPanelPending = 2,
    kPanelX = 3,
    kPanelY = 4,
    kPanelCopyright = 5,
    kPanelVersion = 6,
    kPanelCount = 7,
};

// The version panel: the build's version, its major and minor parts.
inline constexpr const char* kVersionText = "Versión Beta (" QUORVEL_VERSION_SHORT ")";

// What each panel shows when the window opens.
inline constexpr const char* kStartingTexts[kPanelCount] = {
    "Esperando", "Polígono Nº : -", "Puntos pendientes:", "X:", "Y:", "© Equipo Quorvel", kVersionText,
};

// The capture's state, in the first panel.
inline constexpr const char* kStateWaiting = "Esperando";
inline constexpr const char* kStateCapturing = "Capturando";
inline constexpr const char* kStateClosed = "Modificado";

// The polygon being captured, in the second panel.
inline std::string polygonNumberText(std::int32_t number) { return "Polígono Nº : " + std::to_string(number); }

// How many more corners the polygon can take, in the third panel.
inline std::string pendingPointsText(std::int32_t pending) { return "Puntos pendientes : " + std::to_string(pending); }

// The pointer's place over the picture, in the fourth and fifth panels.
inline std::string pointerXText(std::int32_t x) { return "X:" + std::to_string(x); }
inline std::string pointerYText(std::int32_t y) { return "Y:" + std::to_string(y); }

} // namespace quorvel
