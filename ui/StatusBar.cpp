#include "ui/StatusBar.h"

#include <QPainter>
#include <QSizeGrip>

#include <algorithm>

namespace quorvel {
namespace {

// Space between two panels, and above them.
constexpr int kGap = 2;
// Between a panel's frame and its text.
constexpr int kTextMargin = 3;

} // namespace

StatusBar::StatusBar(QWidget* parent) : QWidget(parent), grip_(new QSizeGrip(this))
{
    alignments_.fill(Qt::AlignLeft);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Button);
    grip_->resize(grip_->sizeHint());
}

void StatusBar::setPanelText(int panel, const QString& text)
{
    QString& current = texts_.at(std::size_t(panel));
    if (current == text)
        return;
    current = text;
    update(panelRect(panel));
}

void StatusBar::setPanelAlignment(int panel, Qt::Alignment alignment)
{
    alignments_.at(std::size_t(panel)) = alignment;
    update(panelRect(panel));
}

QRect StatusBar::panelRect(int panel) const
{
    int left = 0;
    for (int i = 0; i < panel; ++i)
        left += kWidths.at(std::size_t(i));
    const int right = panel < kPanelCount - 1 ? left + kWidths.at(std::size_t(panel)) : width();
    // Each panel's right edge lies at the sum of the widths up to it; the gap
    // before the next panel is taken from that panel's left.
    const int frameLeft = panel == 0 ? 0 : left + kGap;
    return QRect(QPoint(frameLeft, kGap), QPoint(right - 1, height() - 1));
}

void StatusBar::resizeEvent(QResizeEvent* event)
{
    grip_->move(width() - grip_->width(), height() - grip_->height());
    QWidget::resizeEvent(event);
}

void StatusBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QColor shadow = palette().color(QPalette::Dark);
    const QColor light = palette().color(QPalette::Light);
    painter.setPen(palette().color(QPalette::WindowText));
    for (int i = 0; i < kPanelCount; ++i) {
        const QRect frame = panelRect(i);
        painter.setPen(shadow);
        painter.drawLine(frame.topLeft(), frame.topRight());
        painter.drawLine(frame.topLeft(), frame.bottomLeft());
        painter.setPen(light);
        painter.drawLine(frame.bottomLeft(), frame.bottomRight());
        painter.drawLine(frame.topRight(), frame.bottomRight());

        QRect textArea = frame.adjusted(kTextMargin, 1, -kTextMargin, -1);
        // The last panel's text stops short of the size grip.
        if (i == kPanelCount - 1 && grip_->isVisible())
            textArea.setRight(std::min(textArea.right(), grip_->x() - 1));
        painter.save();
        painter.setClipRect(textArea);
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(textArea, int(alignments_.at(std::size_t(i)) | Qt::AlignVCenter) | Qt::TextSingleLine,
                         texts_.at(std::size_t(i)));
        painter.restore();
    }
}

} // namespace quorvel
