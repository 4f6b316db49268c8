#include "ui/poligonsunit.h"

#include "core/editor/Editor.h"
#include "store/DeleteRule.h"
#include "store/PolygonTree.h"
#include "store/TreeShape.h"
#include "ui/FailureReport.h"
#include "ui/PolygonTreeModel.h"
#include "ui/TreeViewLook.h"
#include "ui/UndoShortcuts.h"

#include <QAction>
#include <QApplication>
#include <QCommonStyle>
#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QIcon>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMetaProperty>
#include <QPainter>
#include <QPainterPath>
#include <QProxyStyle>
#include <QPushButton>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QToolTip>
#include <QTreeView>

#include <algorithm>
#include <functional>
#include <limits>

namespace quorvel {
namespace {

// Sizes at 96 pixels per inch. The outer size is 262 x 540; the standard frame
// takes 8 pixels of the width and 27 of the height.
constexpr QSize kOuterSize(262, 540);
constexpr QSize kClientSize(254, 513);
constexpr QRect kPolygonsRect(8, 8, 233, 457);
constexpr QRect kBitBtn1Rect(96, 472, 75, 25);
constexpr int kIndentation = 19;

// The window's event boundary, as the main window has one: a failure escaping
// handler is reported over the window, and the event loop goes on.
bool runAtWindowBoundary(QWidget* window, const std::function<void()>& handler)
{
    return runReportingFailure(window->isVisible() ? window : nullptr, handler);
}

// The green check mark of the OK button; the style derives its greyed form.
QIcon checkMarkIcon()
{
    QIcon icon;
    for (const int side : {16, 32}) {
        QPixmap pixmap(side, side);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(side / 16.0, side / 16.0);
        QPainterPath check;
        check.moveTo(2.5, 8.5);
        check.lineTo(6.0, 12.0);
        check.lineTo(13.5, 3.5);
        painter.setPen(QPen(QColor(0, 128, 0), 2.6, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        painter.drawPath(check);
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

// Dotted lines between nodes and boxed +/- buttons, at every level, as desktop
// tree views draw them; the selection covers the label, not the lines.
class TreeLinesStyle final : public QProxyStyle {
public:
    TreeLinesStyle() : QProxyStyle(QApplication::style()->name()) {}

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override
    {
        if (element == PE_IndicatorBranch) {
            lines_.drawPrimitive(element, option, painter, widget);
            return;
        }
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }

    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        if (hint == SH_ItemView_ShowDecorationSelected)
            return 0;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }

private:
    QCommonStyle lines_;
};

// Paints a node as its label alone, hides the selection while the view lacks
// the keyboard focus, shows a tooltip only for a label the view cuts short,
// and lets an edit take a label of any length.
class LabelDelegate final : public QStyledItemDelegate {
public:
    explicit LabelDelegate(QAbstractItemView* view) : QStyledItemDelegate(view), view_(view) {}

    // The part of the item's cell that its label takes.
    QRect labelRect(const QStyleOptionViewItem& option, const QModelIndex& index) const
    {
        const int width = std::min(sizeHint(option, index).width(), option.rect.width());
        QRect label = option.rect;
        if (option.direction == Qt::RightToLeft)
            label.setLeft(option.rect.right() + 1 - width);
        else
            label.setWidth(width);
        return label;
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem label = option;
        label.rect = labelRect(option, index);
        QStyledItemDelegate::paint(painter, label, index);
    }

    // Confirming an edit is one of the window's events. The model is called
    // from here, as Qt's own delegate would call it, rather than through that
    // delegate: Qt is built without exceptions, and a failure crossing its
    // frames would skip their clean-up on the way to the boundary.
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        const QVariant value = editor->metaObject()->userProperty().read(editor);
        runAtWindowBoundary(view_->window(), [&] { model->setData(index, value, Qt::EditRole); });
    }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        // A line edit cuts its text at 32767 characters by default.
        if (auto* line = qobject_cast<QLineEdit*>(editor))
            line->setMaxLength(std::numeric_limits<int>::max());
        return editor;
    }

    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override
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

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        if (!view_->hasFocus())
            option->state &= ~QStyle::State_Selected;
    }

private:
    QAbstractItemView* view_;
};

// The tree view `polygons`. A right click does not select: it gives the view
// the focus and opens the context menu, which works on the node selected before.
class PolygonTreeView final : public QTreeView {
public:
    explicit PolygonTreeView(QWidget* parent) : QTreeView(parent), delegate_(new LabelDelegate(this))
    {
        // The view owns its style; it is deleted with the view's other children.
        auto* style = new TreeLinesStyle;
        style->setParent(this);
        setStyle(style);
        setItemDelegate(delegate_);
    }

    void setPopupMenu(QMenu* menu) { menu_ = menu; }
    bool editingLabel() const { return state() == EditingState; }

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::RightButton) {
            setFocus(Qt::MouseFocusReason);
            event->accept();
            return;
        }
        QTreeView::mousePressEvent(event);
    }

    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::RightButton) {
            event->accept();
            return;
        }
        QTreeView::mouseReleaseEvent(event);
    }

    void mouseDoubleClickEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::RightButton) {
            mousePressEvent(event);
            return;
        }
        QTreeView::mouseDoubleClickEvent(event);
    }

    void mouseMoveEvent(QMouseEvent* event) override
    {
        // Dragging with the right button held selects nothing either.
        if ((event->buttons() & Qt::RightButton) && !(event->buttons() & Qt::LeftButton)) {
            event->accept();
            return;
        }
        QTreeView::mouseMoveEvent(event);
    }

    void contextMenuEvent(QContextMenuEvent* event) override
    {
        event->accept();
        popupMenu(event->reason() == QContextMenuEvent::Mouse ? event->globalPos() : keyboardMenuPosition());
    }

    void keyPressEvent(QKeyEvent* event) override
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
    void focusInEvent(QFocusEvent* event) override
    {
        QTreeView::focusInEvent(event);
        viewport()->update();
    }

    void focusOutEvent(QFocusEvent* event) override
    {
        QTreeView::focusOutEvent(event);
        viewport()->update();
    }

private:
    // The middle of the selected node's label, or the view's top-left corner
    // when no node is selected or the selected one is not shown.
    QPoint keyboardMenuPosition() const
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

    void popupMenu(const QPoint& globalPosition)
    {
        setFocus(Qt::OtherFocusReason);
        if (menu_ != nullptr)
            menu_->exec(globalPosition);
    }

    LabelDelegate* delegate_;
    QMenu* menu_ = nullptr;
};

} // namespace

Tfrmpolygons::Tfrmpolygons(PolygonTree& tree, QWidget* parent)
    : QDialog(parent,
              Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
                  | Qt::WindowCloseButtonHint),
      tree_(tree),
      model_(new PolygonTreeModel(tree, this))
{
    // The font is the program's, set on the application at start.
    setWindowTitle(QStringLiteral("Polígonos"));
    resize(kClientSize);

    auto* view = new PolygonTreeView(this);
    polygons = view;
    polygons->setGeometry(kPolygonsRect);
    polygons->setModel(model_);
    polygons->setHeaderHidden(true);
    polygons->setIndentation(kIndentation);
    polygons->setRootIsDecorated(true);
    polygons->setItemsExpandable(true);
    polygons->setUniformRowHeights(true);
    polygons->setSortingEnabled(false);
    polygons->setSelectionMode(QAbstractItemView::SingleSelection);
    polygons->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    connect(polygons, &QTreeView::collapsed, this, &Tfrmpolygons::selectCollapsedAncestor);
    connect(model_, &PolygonTreeModel::labelEdited, this, &Tfrmpolygons::treeEdited);

    BitBtn1 = new QPushButton(checkMarkIcon(), QStringLiteral("OK"), this);
    BitBtn1->setGeometry(kBitBtn1Rect);
    BitBtn1->setDefault(true);
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);

    PopupMenu1 = new QMenu(this);
    Borrar1 = PopupMenu1->addAction(QStringLiteral("&Borrar"));
    connect(Borrar1, &QAction::triggered, this, &Tfrmpolygons::Borrar1Click);
    view->setPopupMenu(PopupMenu1);

    undoAction = addShortcut(this, undoKeys(), [this] { undoClick(); });
    redoAction = addShortcut(this, redoKeys(), [this] { redoClick(); });
    look_ = std::make_unique<TreeViewLook>(*polygons, *model_, tree_);

    setTabOrder(polygons, BitBtn1);
    polygons->setFocus();
}

Tfrmpolygons::~Tfrmpolygons() { setEditor(nullptr); }

void Tfrmpolygons::FormCreate() { createRoot(tree_); }

void Tfrmpolygons::setEditor(Editor* editor)
{
    if (editor_ != nullptr)
        editor_->setTreeViewKeeper(nullptr);
    editor_ = editor;
    if (editor_ == nullptr) {
        model_->setLabelSetter({});
        return;
    }
    editor_->setTreeViewKeeper(look_.get());
    model_->setLabelSetter([editor](TreeNode* node, std::string_view label) { editor->setTreeLabel(node, label); });
}

QLineEdit* Tfrmpolygons::openLabelEditor() const
{
    if (!static_cast<const PolygonTreeView*>(polygons)->editingLabel())
        return nullptr;
    auto* line = qobject_cast<QLineEdit*>(focusWidget());
    return line != nullptr && polygons->isAncestorOf(line) ? line : nullptr;
}

// A label editor takes Ctrl+Z and Ctrl+Shift+Z before any shortcut; Ctrl+Y
// reaches here while it is open, and is its redo too.
void Tfrmpolygons::undoClick()
{
    if (QLineEdit* line = openLabelEditor()) {
        line->undo();
        return;
    }
    if (editor_ != nullptr)
        runAtWindowBoundary(this, [this] { editor_->undoTreeChange(); });
}

void Tfrmpolygons::redoClick()
{
    if (QLineEdit* line = openLabelEditor()) {
        line->redo();
        return;
    }
    if (editor_ != nullptr)
        runAtWindowBoundary(this, [this] { editor_->redoTreeChange(); });
}

TreeNode* Tfrmpolygons::selectedNode() const
{
    const QModelIndexList selected = polygons->selectionModel()->selectedIndexes();
    return selected.isEmpty() ? nullptr : model_->node(selected.first());
}

void Tfrmpolygons::Borrar1Click()
{
    const std::size_t nodesBefore = tree_.nodeCount();
    runAtWindowBoundary(this, [this] { deleteSelectedNode(); });
    // Judged by the tree, not by how the delete ended: a change notice can
    // fail after the nodes are gone.
    if (tree_.nodeCount() != nodesBefore)
        emit treeEdited();
}

void Tfrmpolygons::deleteSelectedNode()
{
    TreeNode* selected = selectedNode();
    if (selected == nullptr)
        return;
    const TreeNode* parent = selected->parent();
    const int row = selected->row();
    const bool deleted = editor_ != nullptr ? editor_->deleteTreeNode(selected) : applyDeleteRule(tree_, selected);
    if (!deleted)
        return;
    // As in desktop tree views, the next sibling takes the selection, else the
    // previous one, else the parent.
    const int siblings = parent != nullptr ? parent->childCount() : tree_.topLevelCount();
    const TreeNode* next = nullptr;
    if (siblings > 0) {
        const int nextRow = std::min(row, siblings - 1);
        next = parent != nullptr ? parent->child(nextRow) : tree_.topLevel(nextRow);
    } else {
        next = parent;
    }
    if (next != nullptr)
        polygons->selectionModel()->setCurrentIndex(model_->indexOf(next), QItemSelectionModel::ClearAndSelect);
}

// Collapsing a node whose descendant is selected selects the collapsed node,
// so the selection never hides where "Borrar" would reach it unseen.
void Tfrmpolygons::selectCollapsedAncestor(const QModelIndex& collapsed)
{
    const TreeNode* ancestor = model_->node(collapsed);
    const TreeNode* selected = selectedNode();
    if (selected == nullptr || selected == ancestor)
        return;
    for (const TreeNode* node = selected->parent(); node != nullptr; node = node->parent()) {
        if (node == ancestor) {
            polygons->selectionModel()->setCurrentIndex(collapsed, QItemSelectionModel::ClearAndSelect);
            return;
        }
    }
}

void Tfrmpolygons::keyPressEvent(QKeyEvent* event)
{
    // The window has no cancel button: Esc does nothing.
    if (event->matches(QKeySequence::Cancel)) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Centred on the screen the first time; afterwards where, and as large as, the
// window was when it was last closed.
void Tfrmpolygons::setVisible(bool visible)
{
    if (visible && !isVisible()) {
        if (!shownBefore_)
            placeOnScreenCentre();
        else if (!geometryWhenClosed_.isEmpty())
            restoreGeometry(geometryWhenClosed_);
        shownBefore_ = true;
    } else if (!visible && isVisible()) {
        geometryWhenClosed_ = saveGeometry();
    }
    QDialog::setVisible(visible);
}

void Tfrmpolygons::placeOnScreenCentre()
{
    const QScreen* screen = parentWidget() != nullptr ? parentWidget()->screen() : QApplication::primaryScreen();
    if (screen == nullptr)
        return;
    const QRect area = screen->geometry();
    move(area.left() + std::max(0, (area.width() - kOuterSize.width()) / 2),
         area.top() + std::max(0, (area.height() - kOuterSize.height()) / 2));
}

} // namespace quorvel
