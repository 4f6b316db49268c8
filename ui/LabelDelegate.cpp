#include "ui/LabelDelegate.h"

#include "ui/FailureReport.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QLineEdit>
#include <QMetaProperty>
#include <QToolTip>

#include <algorithm>
#include <limits>

namespace quorvel {

LabelDelegate::LabelDelegate(QAbstractItemView* view) : QStyledItemDelegate(view), view_(view) {}

QRect LabelDelegate::labelRect(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const int width = std::min(sizeHint(option, index).width(), option.rect.width());
    QRect label = option.rect;
    if (option.direction == Qt::RightToLeft)
        label.setLeft(option.rect.right() + 1 - width);
    else
        label.setWidth(width);
    return label;
}

void LabelDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem label = option;
    label.rect = labelRect(option, index);
    QStyledItemDelegate::paint(painter, label, index);
}

// Confirming an edit is one of the window's events. The model is called
// from here, as Qt's own delegate would call it, rather than through that
// delegate: Qt is built without exceptions, and a failure crossing its
// frames would skip their clean-up on the way to the boundary.
void LabelDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    const QVariant value = editor->metaObject()->userProperty().read(editor);
    runAtWindowBoundary(view_->window(), [&] { model->setData(index, value, Qt::EditRole); });
}

QWidget* LabelDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                     const QModelIndex& index) const
{
    QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
    // A line edit cuts its text at 32767 characters by default.
    if (auto* line = qobject_cast<QLineEdit*>(editor))
        line->setMaxLength(std::numeric_limits<int>::max());
    return editor;
}

bool LabelDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                              const QModelIndex& index)
{
    if (event->type() != QEvent::ToolTip || !index.isValid())
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    const QRect visible = option.rect.intersected(view->viewport()->rect());
    if (sizeHint(option, index).width() <= visible.width()) {
        QToolTip::hideText();
        return true;
    }
    QToolTip::showText(event->globalPos(), index.data(Qt::ToolTipRole).toString(), view->viewport(), option.rect);
    return true;
}

void LabelDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    if (!view_->hasFocus())
        option->state &= ~QStyle::State_Selected;
}

} // namespace quorvel
