#pragma once

#include <functional>
#include <string_view>

class QWidget;

namespace quorvel {

// The failure report: the message with its closing full stop, in a modal
// message box captioned with the application title, with the stop icon and
// one OK button. A window that holds the mouse lets it go first.
void reportFailure(QWidget* parent, std::string_view message);

// The one boundary between the window layer and the handlers: runs handler,
// and reports a failure that escapes it (calling beforeReport first), so that
// the event loop goes on. Nothing the handler did before failing is undone.
// True when the handler ran to its end.
bool runReportingFailure(QWidget* parent, const std::function<void()>& handler,
                         const std::function<void()>& beforeReport = {});

// The boundary of a window that may be hidden: a failure is reported over the
// window while it shows, else over no window.
bool runAtWindowBoundary(QWidget* window, const std::function<void()>& handler);

} // namespace quorvel
