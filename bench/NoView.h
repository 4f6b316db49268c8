#pragma once

#include "core/editor/EditorView.h"

#include <optional>
#include <string>

namespace quorvel::bench {

// An editor's window that shows nothing and answers nothing, for timing the
// editor's own work.
class NoView final : public EditorView {
public:
    void setStatusText(int, const std::string&) override {}
    void setButtonEnabled(ToolButton, bool) override {}
    std::optional<std::string> runFileDialog(FileDialog, const FileDialogSettings&) override { return std::nullopt; }
    bool confirm(const std::string&) override { return false; }
    void closeMainWindow() override {}
};

// The same, but its file dialogs all answer path.
class AnsweringView final : public EditorView {
public:
    std::string path;
    void setStatusText(int, const std::string&) override {}
    void setButtonEnabled(ToolButton, bool) override {}
    std::optional<std::string> runFileDialog(FileDialog, const FileDialogSettings&) override { return path; }
    bool confirm(const std::string&) override { return false; }
    void closeMainWindow() override {}
};

} // namespace quorvel::bench
