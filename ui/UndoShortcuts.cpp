/*
 * Supplies the key lists for undo and redo and binds such lists to window-wide actions.
 */
#include "ui/UndoShortcuts.h"

#include <QAction>
#include <QWidget>

namespace quorvel {

QList<QKeySequence> undoKeys() { return QKeySequence::keyBindings(QKeySequence::Undo); }

QList<QKeySequence> redoKeys()
{
    QList<QKeySequence> keys = QKeySequence::keyBindings(QKeySequence::Redo);
    const QKeySequence ctrlY(Qt::CTRL | Qt::Key_Y);
    // Where the platform already binds Ctrl+Y to redo, it is not listed twice.
    if (!keys.contains(ctrlY))
        keys << ctrlY;
    return keys;
}

QAction* addShortcut(QWidget* window, const QList<QKeySequence>& keys, const std::function<void()>& handler)
{
    auto* action = new QAction(window);
    action->setShortcuts(keys);
    action->setShortcutContext(Qt::WindowShortcut);
    // With window as the context, the connection ends when the window is destroyed.
    QObject::connect(action, &QAction::triggered, window, handler);
    window->addAction(action);
    return action;
}

} // namespace quorvel
