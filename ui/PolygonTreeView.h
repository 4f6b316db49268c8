#pragma once

#include <QTreeView>

class QMenu;

namespace quorvel {

class LabelDelegate;

// The tree view `polygons`. A right click does not select: it gives the view
// the focus and opens the context menu, which works on the node selected before.
class PolygonTreeView final : public QTreeView {
public:
    explicit PolygonTreeView(QWidget* parent);

    void setPopupMenu(QMenu* menu) { menu_ = menu; }
    bool editingLabel() const { return state() == EditingState; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    // The middle of the selected node's label, or the view's top-left corner
    // when no node is selected or the selected one is not shown.
    QPoint keyboardMenuPosition() const;
    void popupMenu(const QPoint& globalPosition);

    LabelDelegate* delegate_;
    QMenu* menu_ = nullptr;
};

} // namespace quorvel
