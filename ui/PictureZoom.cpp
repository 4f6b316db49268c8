#include "ui/PictureZoom.h"

#include "ui/ImageView.h"
#include "ui/PictureLabel.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace quorvel {
namespace {

constexpr int kLabelMilliseconds = 1200;
// Qt gives wheel angles in eighths of a degree, and a common wheel turns 15 degrees a notch: 15 *
// 8 = 120.
constexpr int kWheelNotch = 120;
// Fitting a very large picture may go below the ladder, down to this.
constexpr double kSmallestZoom = 1.0 / 1024;

QString zoomText(double zoom) { return QString::number(zoom * 100, 'g', 3) + u'%'; }

} // namespace

PictureZoom::PictureZoom(QScrollArea& area, ImageView& view, QWidget& window)
    : QObject(&window), area_(area), view_(view), label_(newPictureLabel(&area, QStringLiteral("zoomLabel")))
{
    hideLabel_.setSingleShot(true);
    hideLabel_.setInterval(kLabelMilliseconds);
    connect(&hideLabel_, &QTimer::timeout, label_, &QWidget::hide);

    const auto shortcut = [&window, this](const QKeySequence& keys, void (PictureZoom::*action)()) {
        connect(new QShortcut(keys, &window), &QShortcut::activated, this, action);
    };
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_Plus), &PictureZoom::zoomIn);
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_Equal), &PictureZoom::zoomIn);
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_Minus), &PictureZoom::zoomOut);
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_0), &PictureZoom::actualSize);
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_9), &PictureZoom::fitPicture);

    window.installEventFilter(this);
    view.installEventFilter(this);
    area.viewport()->installEventFilter(this);
}

QPoint PictureZoom::viewportCentre() const { return area_.viewport()->rect().center(); }

double PictureZoom::largestZoom() const
{
    const QSize picture = view_.size() / view_.zoom();
    const int side = std::max({picture.width(), picture.height(), 1});
    return std::min(kLadder[std::size(kLadder) - 1], double(QWIDGETSIZE_MAX) / side);
}

double PictureZoom::step(double zoom, int direction)
{
    if (direction > 0) {
        for (double rung : kLadder)
            if (rung > zoom * 1.0001)
                return rung;
        return kLadder[std::size(kLadder) - 1];
    }
    for (auto rung = std::rbegin(kLadder); rung != std::rend(kLadder); ++rung)
        if (*rung < zoom / 1.0001)
            return *rung;
    return std::min(zoom, kLadder[0]);
}

void PictureZoom::zoomIn() { zoomTo(step(view_.zoom(), 1), viewportCentre()); }
void PictureZoom::zoomOut() { zoomTo(step(view_.zoom(), -1), viewportCentre()); }
void PictureZoom::actualSize() { zoomTo(1, viewportCentre()); }

void PictureZoom::fitPicture()
{
    const QSize picture = view_.size() / view_.zoom();
    const QSize room = area_.maximumViewportSize();
    if (picture.isEmpty() || room.isEmpty())
        return;
    // A shade under the exact ratio, so that rounding up the zoomed size never
    // brings up a scroll bar.
    const double ratio = std::min(double(room.width()) / picture.width(), double(room.height()) / picture.height());
    zoomTo(ratio * (1 - 1e-9), QPoint());
}

void PictureZoom::zoomTo(double zoom, QPoint anchor)
{
    zoom = std::clamp(zoom, kSmallestZoom, largestZoom());
    if (zoom != view_.zoom()) {
        const QPointF picturePoint = QPointF(view_.mapFrom(area_.viewport(), anchor)) / view_.zoom();
        view_.setZoom(zoom);
        const QPointF shown = picturePoint * zoom;
        area_.horizontalScrollBar()->setValue(static_cast<int>(std::lround(shown.x() - anchor.x())));
        area_.verticalScrollBar()->setValue(static_cast<int>(std::lround(shown.y() - anchor.y())));
        view_.followPointer();
    }
    showZoom();
}

void PictureZoom::showZoom()
{
    label_->setText(zoomText(view_.zoom()));
    label_->adjustSize();
    const QRect inside = area_.contentsRect();
    label_->move(inside.topLeft() + QPoint(4, 4));
    label_->show();
    label_->raise();
    hideLabel_.start();
}

bool PictureZoom::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Space && !key->isAutoRepeat()) {
            spaceHeld_ = event->type() == QEvent::KeyPress;
            if (!spaceHeld_)
                panning_ = false;
            if (spaceHeld_)
                view_.setCursor(Qt::OpenHandCursor);
            else
                view_.unsetCursor();
        }
        return false;
    }
    case QEvent::Wheel: return wheel(static_cast<QWheelEvent*>(event));
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease: return watched == &view_ && pan(event);
    default: return false;
    }
}

bool PictureZoom::wheel(QWheelEvent* event)
{
    const QPoint angle = event->angleDelta();
    if (event->modifiers() & Qt::ControlModifier) {
        wheelRest_ += angle.y();
        const QPoint anchor = area_.viewport()->mapFromGlobal(event->globalPosition().toPoint());
        while (std::abs(wheelRest_) >= kWheelNotch) {
            const int direction = wheelRest_ > 0 ? 1 : -1;
            wheelRest_ -= direction * kWheelNotch;
            zoomTo(step(view_.zoom(), direction), anchor);
        }
        return true;
    }
    if (event->modifiers() & Qt::ShiftModifier) {
        const int turned = angle.y() != 0 ? angle.y() : angle.x();
        QScrollBar* bar = area_.horizontalScrollBar();
        bar->setValue(bar->value() - turned * QApplication::wheelScrollLines() * bar->singleStep() / kWheelNotch);
        return true;
    }
    return false; // the area scrolls
}

bool PictureZoom::pan(QEvent* event)
{
    if (!spaceHeld_ && !panning_)
        return false;
    auto* mouse = static_cast<QMouseEvent*>(event);
    const QPoint at = mouse->globalPosition().toPoint();
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        panning_ = true;
        panFrom_ = at;
        scrollFrom_ = {area_.horizontalScrollBar()->value(), area_.verticalScrollBar()->value()};
        view_.setCursor(Qt::ClosedHandCursor);
        return true;
    case QEvent::MouseMove:
        if (!panning_)
            return false; // the pointer's place still shows
        area_.horizontalScrollBar()->setValue(scrollFrom_.x() - (at.x() - panFrom_.x()));
        area_.verticalScrollBar()->setValue(scrollFrom_.y() - (at.y() - panFrom_.y()));
        return true;
    default: // release
        if (mouse->buttons() == Qt::NoButton) {
            panning_ = false;
            if (spaceHeld_)
                view_.setCursor(Qt::OpenHandCursor);
            else
                view_.unsetCursor();
        }
        return true;
    }
}

} // namespace quorvel
