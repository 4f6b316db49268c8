#pragma once

#include <QKeySequence>
#include <QList>

#include <functional>

class QAction;
class QWidget;

namespace quorvel {

// The keys of undo and redo in both windows: the platform's own (Ctrl+Z;
// Ctrl+Shift+Z for redo), and Ctrl+Y for redo on every platform.
QList<QKeySequence> undoKeys();
QList<QKeySequence> redoKeys();

// An action of window that keys trigger while the window is active, running
// handler.
QAction* addShortcut(QWidget* window, const QList<QKeySequence>& keys, const std::function<void()>& handler);

} // namespace quorvel
