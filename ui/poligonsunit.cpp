#include "ui/poligonsunit.h"

#include "core/editor/Editor.h"
#include "store/format/DeleteRule.h"
#include "store/format/TreeShape.h"
#include "store/tree/PolygonTree.h"
#include "ui/FailureReport.h"
#include "ui/PolygonTreeModel.h"
#include "ui/PolygonTreeView.h"
#include "ui/TreeViewLook.h"
#include "ui/UndoShortcuts.h"

#include <QAction>
#include <QApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScreen>
#include <QTreeView>

#include <algorithm>
#include <optional>

namespace quorvel {
namespace {

// Sizes at 96 pixels per inch. The outer size is 262 x 540; the standard frame
// takes 8 pixels of the width and 27 of the height.
constexpr QSize kOuterSize(262, 540);
constexpr QSize kClientSize(254, 513);
constexpr QRect kPolygonsRect(8, 8, 233, 457);
constexpr QRect kBitBtn1Rect(96, 472, 75, 25);
constexpr int kIndentation = 19;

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

    connect(polygons->selectionModel(), &QItemSelectionModel::currentChanged, this, &Tfrmpolygons::selectOnPicture);
    // An open label editor keeps Delete for its text.
    addShortcut(this, {QKeySequence(Qt::Key_Delete)}, [this] { Borrar1Click(); });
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
    runAtWindowBoundary(this, [this] { deleteSelectedNode(); });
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
    emit treeEdited();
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
        selectPictureSelection();
    } else if (!visible && isVisible()) {
        geometryWhenClosed_ = saveGeometry();
    }
    QDialog::setVisible(visible);
}

void Tfrmpolygons::selectPictureSelection()
{
    if (editor_ == nullptr || !editor_->editMode().on())
        return;
    runAtWindowBoundary(this, [this] { showPictureSelection(); });
}

void Tfrmpolygons::showPictureSelection()
{
    const std::optional<EditMode::Selection> selection = editor_->editMode().selection();
    if (!selection)
        return;
    const QModelIndex index = model_->indexOf(selection->polygon);
    polygons->expand(index);
    polygons->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    polygons->scrollTo(index);
}

void Tfrmpolygons::selectOnPicture(const QModelIndex& current)
{
    if (editor_ == nullptr || !editor_->editMode().on())
        return;
    runAtWindowBoundary(this, [this, current] { takePictureSelectionFrom(current); });
}

void Tfrmpolygons::takePictureSelectionFrom(const QModelIndex& current)
{
    // The node, or the polygon and point it lies under.
    TreeNode* polygon = model_->node(current);
    TreeNode* point = nullptr;
    const TreeNode* root = tree_.rootNode();
    while (polygon != nullptr && polygon->parent() != root) {
        point = polygon;
        polygon = polygon->parent();
    }
    EditMode& mode = editor_->editMode();
    if (polygon == nullptr || root == nullptr || !mode.polygons().isEditable(polygon))
        return;
    mode.select(polygon, point != nullptr ? point->row() : -1);
    emit pictureSelectionChanged();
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
