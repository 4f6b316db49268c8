#pragma once

#include <string>

namespace quorvel {

// The toolbar buttons of the main window, in their order from left to right.
enum class ToolButton {
    btnLoadBitmap,
    btnGuardar,
    SpeedButton1,
    SpeedButton2,
    btnNewPol,
    btnShowPol,
    btnToTree,
    btnRefresh,
    btnSalir,
};

// The status bar panels the editor writes.
enum StatusPanel : int {
    kPanelState = 0,
    kPanelPolygon = 1,
    kPanelPending = 2,
    kPanelX = 3,
    kPanelY = 4,
};

// What the editor needs of its window. The main window implements it over its
// controls; tests implement it with a fake that records what was asked.
class EditorView {
public:
    virtual ~EditorView() = default;
    // Texts are UTF-8.
    virtual void setStatusText(int panel, const std::string& text) = 0;
    virtual void setButtonEnabled(ToolButton button, bool enabled) = 0;
};

} // namespace quorvel
