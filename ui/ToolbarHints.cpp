#include "ui/ToolbarHints.h"

#include <QApplication>
#include <QCursor>
#include <QMouseEvent>
#include <QToolTip>
#include <QWidget>

namespace quorvel {

ToolbarHints::ToolbarHints(QWidget* toolbar) : QObject(toolbar), toolbar_(toolbar)
{
    wait_.setSingleShot(true);
    wait_.setInterval(kWaitMs);
    connect(&wait_, &QTimer::timeout, this, &ToolbarHints::showPending);
    toolbar_->setMouseTracking(true);
    toolbar_->installEventFilter(this);
}

void ToolbarHints::addButton(QWidget* button) { button->installEventFilter(this); }

bool ToolbarHints::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == toolbar_) {
        toolbarEvent(event);
        return false;
    }
    return buttonEvent(static_cast<QWidget*>(watched), event);
}

bool ToolbarHints::buttonEvent(QWidget* button, QEvent* event)
{
    switch (event->type()) {
    case QEvent::ToolTip:
        // Qt's own timing is replaced by ours.
        return true;
    case QEvent::Enter:
        // A second Enter without a Leave (a tooltip window going away can
        // cause one) is no new arrival: the hint that expired stays away.
        if (button == hovered_)
            break;
        hovered_ = button;
        pending_ = button;
        if (handOff_)
            showPending();
        else
            wait_.start();
        break;
    case QEvent::MouseMove:
        // The wait counts from when the pointer comes to rest.
        if (wait_.isActive())
            wait_.start();
        break;
    case QEvent::Leave:
        wait_.stop();
        hovered_ = nullptr;
        pending_ = nullptr;
        QToolTip::hideText();
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        // A click puts the hint away until the pointer comes back.
        wait_.stop();
        pending_ = nullptr;
        handOff_ = false;
        QToolTip::hideText();
        break;
    default: break;
    }
    return false;
}

void ToolbarHints::toolbarEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseMove: {
        // A disabled button passes its moves on to the toolbar: those are moves
        // over the button, not over bare toolbar.
        const QPoint position = static_cast<QMouseEvent*>(event)->position().toPoint();
        if (toolbar_->childAt(position) == nullptr)
            handOff_ = false;
        else if (wait_.isActive())
            wait_.start();
        break;
    }
    case QEvent::Leave:
    case QEvent::Hide:
    case QEvent::WindowDeactivate: handOff_ = false; break;
    default: break;
    }
}

void ToolbarHints::showPending()
{
    if (pending_ && pending_->underMouse())
        show(pending_);
}

void ToolbarHints::show(QWidget* button)
{
    // Only while the program is the foreground application.
    if (QApplication::activeWindow() == nullptr)
        return;
    QToolTip::showText(QCursor::pos(), button->toolTip(), button, button->rect(), kShownMs);
    handOff_ = true;
}

} // namespace quorvel
