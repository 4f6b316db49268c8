#pragma once

#include "core/editor/StatusTexts.h"

#include <optional>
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

// The three file dialogs of the main window.
enum class FileDialog {
    OD,  // open a picture
    SD,  // save a polygon file
    ODP, // load a polygon file
};

// What a file dialog is set up with. Filters are "name|pattern|name|pattern".
struct FileDialogSettings {
    std::string title; // empty: the platform's standard title
    std::string filter;
    std::string defaultExt; // added to a name typed without an extension
    bool mustExist = false; // only an existing file can be chosen
};

// What the editor needs of its window. The main window implements it over its
// controls; tests implement it with a fake that records what was asked.
class EditorView {
public:
    virtual ~EditorView() = default;
    // Texts are UTF-8; panel is a StatusPanel.
    virtual void setStatusText(int panel, const std::string& text) = 0;
    virtual void setButtonEnabled(ToolButton button, bool enabled) = 0;
    // Shows a modal file dialog; the chosen path, or nothing when cancelled.
    // Each dialog remembers its last confirmed name and filter entry.
    virtual std::optional<std::string> runFileDialog(FileDialog dialog, const FileDialogSettings& settings) = 0;
    // The modal "Confirm" question with Yes and No; true only for Yes.
    virtual bool confirm(const std::string& message) = 0;
    // Closes the main window, which ends the program.
    virtual void closeMainWindow() = 0;
};

} // namespace quorvel
