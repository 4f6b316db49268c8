#include "ui/BevelPanel.h"

#include <QPainter>

namespace quorvel {
namespace {

// One ring of a 3-D edge, one pixel wide, just inside rect.
void drawRing(QPainter& painter, const QRect& rect, const QColor& topLeft, const QColor& bottomRight)
{
    const QRect r = rect.adjusted(0, 0, -1, -1);
    painter.setPen(topLeft);
    painter.drawLine(r.topLeft(), r.topRight());
    painter.drawLine(r.topLeft(), r.bottomLeft());
    // Drawn second, so this colour takes the top right and bottom left corners, which both pairs
    // of lines share.
    painter.setPen(bottomRight);
    painter.drawLine(r.bottomLeft(), r.bottomRight());
    painter.drawLine(r.topRight(), r.bottomRight());
}

} // namespace

BevelPanel::BevelPanel(QWidget* parent) : QWidget(parent)
{
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Button);
}

QRect BevelPanel::innerRect() const { return rect().adjusted(kBorder, kBorder, -kBorder, -kBorder); }

void BevelPanel::place(QWidget* child, const QRect& geometry)
{
    child->setGeometry(geometry.translated(innerRect().topLeft()));
}

void BevelPanel::anchorRight(QWidget* child, int gap)
{
    rightAnchors_.push_back({child, gap});
    applyAnchor(rightAnchors_.back());
}

void BevelPanel::applyAnchor(const RightAnchor& anchor)
{
    if (anchor.child == nullptr)
        return;
    const QRect inner = innerRect();
    QRect geometry = anchor.child->geometry();
    geometry.moveRight(inner.right() - anchor.gap);
    anchor.child->setGeometry(geometry);
}

void BevelPanel::resizeEvent(QResizeEvent* event)
{
    for (const RightAnchor& anchor : rightAnchors_)
        applyAnchor(anchor);
    QWidget::resizeEvent(event);
}

void BevelPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QPalette& colours = palette();
    const QColor light = colours.color(QPalette::Light);
    const QColor midlight = colours.color(QPalette::Midlight);
    const QColor dark = colours.color(QPalette::Dark);
    const QColor shadow = colours.color(QPalette::Shadow);

    // Sunken border: shadow over dark shadow at the top left, highlight at the bottom right.
    drawRing(painter, rect(), dark, light);
    drawRing(painter, rect().adjusted(1, 1, -1, -1), shadow, midlight);

    QRect ring = innerRect();
    for (int i = 0; i < kBevel; ++i, ring.adjust(1, 1, -1, -1))
        drawRing(painter, ring, light, dark);
    ring.adjust(kBevelGap, kBevelGap, -kBevelGap, -kBevelGap);
    for (int i = 0; i < kBevel; ++i, ring.adjust(1, 1, -1, -1))
        drawRing(painter, ring, dark, light);
}

} // namespace quorvel
