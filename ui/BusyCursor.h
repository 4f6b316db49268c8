#pragma once

#include <QCursor>
#include <QGuiApplication>

namespace quorvel {

// The busy pointer while a command runs. The program is single-threaded, so
// it shows for as long as the command keeps the event loop waiting.
class BusyCursor {
public:
    BusyCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QGuiApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

// Puts the busy pointer away while a command waits for the user in a modal
// dialog, and back when the dialog is gone.
class BusyCursorPause {
public:
    BusyCursorPause() : paused_(isBusy())
    {
        if (paused_)
            QGuiApplication::restoreOverrideCursor();
    }
    ~BusyCursorPause()
    {
        if (paused_)
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    }
    BusyCursorPause(const BusyCursorPause&) = delete;
    BusyCursorPause& operator=(const BusyCursorPause&) = delete;

private:
    static bool isBusy()
    {
        const QCursor* cursor = QGuiApplication::overrideCursor();
        return cursor != nullptr && cursor->shape() == Qt::WaitCursor;
    }

    bool paused_;
};

} // namespace quorvel
