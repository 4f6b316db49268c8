#pragma once

#include "core/editor/EditorView.h"

#include <array>
#include <map>
#include <optional>
#include <vector>
#include <string>

namespace quorvel {

// Records what the editor asks of its window.
class FakeView : public EditorView {
public:
    std::array<std::string, kPanelCount> panels; // FormCreate gives each its starting text
    std::map<ToolButton, bool> enabled{
        {ToolButton::btnNewPol, true},
        {ToolButton::btnToTree, false},
    };

    void setStatusText(int panel, const std::string& text) override { panels.at(std::size_t(panel)) = text; }
    void setButtonEnabled(ToolButton button, bool on) override { enabled[button] = on; }

    // Answers for the dialogs, taken in order; an empty answer cancels.
    std::vector<std::optional<std::string>> fileAnswers;
    std::vector<FileDialog> dialogsShown;
    std::vector<FileDialogSettings> dialogSettings;
    std::optional<std::string> runFileDialog(FileDialog dialog, const FileDialogSettings& settings) override
    {
        dialogsShown.push_back(dialog);
        dialogSettings.push_back(settings);
        if (fileAnswers.empty())
            return std::nullopt;
        std::optional<std::string> answer = fileAnswers.front();
        fileAnswers.erase(fileAnswers.begin());
        return answer;
    }

    std::vector<bool> confirmAnswers; // taken in order; none left answers No
    std::vector<std::string> questions;
    bool confirm(const std::string& message) override
    {
        questions.push_back(message);
        if (confirmAnswers.empty())
            return false;
        const bool answer = confirmAnswers.front();
        confirmAnswers.erase(confirmAnswers.begin());
        return answer;
    }

    int closeRequests = 0;
    void closeMainWindow() override { ++closeRequests; }
};

} // namespace quorvel
