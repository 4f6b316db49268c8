#pragma once

#include "core/editor/EditorView.h"

#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <string_view>

class QWidget;

namespace quorvel {

// "name|pattern|name|pattern" as Qt's filter list, in the same order. Each
// entry keeps its name as shown and carries its patterns in a trailing
// "(...)" that the dialog hides; ";" between patterns becomes a space, and
// "*.*" matches every file, as it does on Windows. A name without a pattern
// is dropped.
QStringList qtNameFilters(std::string_view filter);

// The three file dialogs of the main window, on Qt's own dialog so that they
// behave the same on every desktop. Each is set up from the settings the
// editor passes and remembers its last confirmed file and filter entry.
class FileDialogs {
public:
    // The chosen path as the file system's bytes, or nothing when cancelled.
    std::optional<std::string> run(FileDialog dialog, const FileDialogSettings& settings, QWidget* parent);
    // The next run of dialog shows nothing and answers path, as if the user
    // had chosen it there: a file handed over on the command line or dropped
    // on the window then goes through the same command as one chosen.
    void answerNext(FileDialog dialog, const QString& path);

private:
    struct Memory {
        QString file;
        int filterIndex = 0;
        QString nextAnswer;
    };
    std::array<Memory, 3> memory_;
};

} // namespace quorvel
