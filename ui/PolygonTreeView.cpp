#include "ui/PolygonTreeView.h"

#include "ui/LabelDelegate.h"
#include "ui/TreeLinesStyle.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>

namespace quorvel {

PolygonTreeView::PolygonTreeView(QWidget* parent) : QTreeView(parent), delegate_(new LabelDelegate(this))
{
    // The view owns its style; it is deleted with the view's other children.
    auto* style = new TreeLinesStyle;
    style->setParent(this);
    setStyle(style);
    setItemDelegate(delegate_);
}

void PolygonTreeView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton) {
        setFocus(Qt::MouseFocusReason);
        event->accept();
        return;
    }
    QTreeView::mousePressEvent(event);
}

void PolygonTreeView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton) {
        event->accept();
        return;
    }
    QTreeView::mouseReleaseEvent(event);
}

void PolygonTreeView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton) {
        mousePressEvent(event);
        return;
    }
    QTreeView::mouseDoubleClickEvent(event);
}

void PolygonTreeView::mouseMoveEvent(QMouseEvent* event)
{
    // Dragging with the right button held selects nothing either.
    if ((event->buttons() & Qt::RightButton) && !(event->buttons() & Qt::LeftButton)) {
        event->accept();
        return;
    }
    QTreeView::mouseMoveEvent(event);
}

void PolygonTreeView::contextMenuEvent(QContextMenuEvent* event)
{
    event->accept();
    popupMenu(event->reason() == QContextMenuEvent::Mouse ? event->globalPos() : keyboardMenuPosition());
}

void PolygonTreeView::keyPressEvent(QKeyEvent* event)
{
    const bool menuKey = (event->key() == Qt::Key_Menu && event->modifiers() == Qt::NoModifier)
        || (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier);
    if (menuKey) {
        event->accept();
        popupMenu(keyboardMenuPosition());
        return;
    }
    QTreeView::keyPressEvent(event);
}

// The selection shows only while the view has the focus.
void PolygonTreeView::focusInEvent(QFocusEvent* event)
{
    QTreeView::focusInEvent(event);
    viewport()->update();
}

void PolygonTreeView::focusOutEvent(QFocusEvent* event)
{
    QTreeView::focusOutEvent(event);
    viewport()->update();
}

QPoint PolygonTreeView::keyboardMenuPosition() const
{
    const QModelIndexList selected = selectionModel()->selectedIndexes();
    QRect label;
    if (!selected.isEmpty()) {
        QStyleOptionViewItem option;
        initViewItemOption(&option);
        option.rect = visualRect(selected.first());
        if (option.rect.isValid())
            label = delegate_->labelRect(option, selected.first()).intersected(viewport()->rect());
    }
    if (label.isEmpty())
        return mapToGlobal(QPoint(0, 0));
    return viewport()->mapToGlobal(label.center());
}

void PolygonTreeView::popupMenu(const QPoint& globalPosition)
{
    setFocus(Qt::OtherFocusReason);
    if (menu_ != nullptr)
        menu_->exec(globalPosition);
}

} // namespace quorvel
