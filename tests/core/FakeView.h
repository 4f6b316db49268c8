/*
 * Stands in for the editor's window by storing the latest text and button states in public fields,
 * where a test can read them.
 */
#pragma once

#include "core/EditorView.h"

#include <array>
#include <map>
#include <string>

namespace quorvel {

// Records what the editor asks of its window.
class FakeView : public EditorView {
public:
    std::array<std::string, 7> panels{"Esperando", "Polígono Nº : -", "Puntos pendientes:", "X:", "Y:", "", ""};
    std::map<ToolButton, bool> enabled{
        {ToolButton::btnNewPol, true},
        {ToolButton::btnToTree, false},
    };

    // at() throws for a panel outside 0 to 6.
    void setStatusText(int panel, const std::string& text) override { panels.at(std::size_t(panel)) = text; }
    void setButtonEnabled(ToolButton button, bool on) override { enabled[button] = on; }
};

} // namespace quorvel
