#include "ui/FlatButton.h"

#include "ui/ButtonPictures.h"

#include <QEvent>
#include <QPainter>
#include <QStyle>

namespace quorvel {

FlatButton::FlatButton(ToolButton which, QWidget* parent) : QAbstractButton(parent), which_(which)
{
    setFocusPolicy(Qt::NoFocus);
    // Repaint as the pointer comes and goes, for the raised frame.
    setAttribute(Qt::WA_Hover);
}

QSize FlatButton::sizeHint() const { return {40, 40}; }

const QPixmap& FlatButton::picture(qreal devicePixelRatio)
{
    if (devicePixelRatio != pictureRatio_) {
        normal_ = buttonPicture(which_, devicePixelRatio);
        greyed_ = greyedPicture(normal_, palette());
        pictureRatio_ = devicePixelRatio;
    }
    return isEnabled() ? normal_ : greyed_;
}

void FlatButton::changeEvent(QEvent* event)
{
    // The greyed picture takes its colours from the palette.
    if (event->type() == QEvent::PaletteChange)
        pictureRatio_ = 0;
    QAbstractButton::changeEvent(event);
}

void FlatButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect frame = rect().adjusted(0, 0, -1, -1);
    const bool sunken = isEnabled() && isDown();
    const bool raised = isEnabled() && !sunken && underMouse();
    if (sunken || raised) {
        const QColor topLeft = palette().color(sunken ? QPalette::Dark : QPalette::Light);
        const QColor bottomRight = palette().color(sunken ? QPalette::Light : QPalette::Dark);
        painter.setPen(topLeft);
        painter.drawLine(frame.topLeft(), frame.topRight());
        painter.drawLine(frame.topLeft(), frame.bottomLeft());
        painter.setPen(bottomRight);
        painter.drawLine(frame.bottomLeft(), frame.bottomRight());
        painter.drawLine(frame.topRight(), frame.bottomRight());
    }
    const QPixmap& shown = picture(devicePixelRatioF());
    const QSize size = buttonPictureSize(which_);
    QPoint origin((width() - size.width()) / 2, (height() - size.height()) / 2);
    if (sunken)
        origin += QPoint(1, 1);
    painter.drawPixmap(origin, shown);
}

} // namespace quorvel
