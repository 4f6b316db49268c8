#pragma once

#include <QByteArray>
#include <QDialog>

#include <memory>

class QAction;
class QLineEdit;
class QMenu;
class QPushButton;
class QTreeView;

namespace quorvel {

class Editor;
class PolygonTree;
class PolygonTreeModel;
class TreeNode;
class TreeViewLook;

// The polygon tree window, shown modally by the main window's btnShowPol.
// It is created hidden at start and closing it only hides it, so the tree
// view keeps its expanded nodes and its selection from one showing to the
// next. The view reads the tree through PolygonTreeModel and so follows every
// change made while the window is hidden or shown.
//
// Labels are edited in place as in desktop tree views: F2, or a click on the
// node that is already selected. Enter or leaving the editor confirms the
// edit, Esc cancels it; neither reaches the window (the view keeps them while
// it edits), so the Enter that confirms an edit does not also press OK.
// Confirming an edit and "Borrar" run at the window's event boundary, as the
// main window's handlers run at its own: a failure is reported there.
//
// With the editor set, edits and deletions are steps of its history, and
// Ctrl+Z and Ctrl+Y (or Ctrl+Shift+Z) undo and redo here as in the main
// window, bringing back the view's expanded nodes and selection with the
// tree. A label editor that is open keeps those keys for its own text.
// Delete does what "Borrar" does.
//
// With the editor's edit mode on, the window opens with the polygon selected
// on the picture selected and expanded here, and a polygon (or one of its
// points) selected here is selected on the picture.
class Tfrmpolygons : public QDialog {
    Q_OBJECT
public:
    explicit Tfrmpolygons(PolygonTree& tree, QWidget* parent = nullptr);
    ~Tfrmpolygons() override;

    // Puts the root "Polygons" into the tree.
    void FormCreate();
    // The editor whose history keeps this window's edits, or nullptr: then
    // they go straight into the tree, and undo does nothing here.
    void setEditor(Editor* editor);

    PolygonTree& tree() noexcept { return tree_; }
    PolygonTreeModel& model() noexcept { return *model_; }

    // The selected node of `polygons`, or nullptr.
    TreeNode* selectedNode() const;

    void setVisible(bool visible) override;

    // The controls, under the names the window has always given them.
    QTreeView* polygons = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* Borrar1 = nullptr;
    QAction* undoAction = nullptr;
    QAction* redoAction = nullptr;

public slots:
    // "Borrar": the delete rule on the selected node (not the right-clicked one).
    void Borrar1Click();
    // Ctrl+Z and Ctrl+Y: the editor's undo and redo, or the open label
    // editor's own.
    void undoClick();
    void redoClick();

signals:
    // The edit mode's selection changed for a node selected here: the picture
    // behind shows it.
    void pictureSelectionChanged();
    // The user changed the tree here: a label edit that gave a node other
    // bytes, or a deletion. Sent also when such a change was made and a
    // failure followed it.
    void treeEdited();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void deleteSelectedNode();
    // The edit mode's selection shown here, and the other way round.
    void selectPictureSelection();
    void showPictureSelection();
    void selectOnPicture(const QModelIndex& current);
    void takePictureSelectionFrom(const QModelIndex& current);
    void placeOnScreenCentre();
    void selectCollapsedAncestor(const QModelIndex& collapsed);
    // The line edit of a label being edited in place, or nullptr.
    QLineEdit* openLabelEditor() const;

    PolygonTree& tree_;
    PolygonTreeModel* model_ = nullptr;
    Editor* editor_ = nullptr;
    std::unique_ptr<TreeViewLook> look_;
    bool shownBefore_ = false;
    QByteArray geometryWhenClosed_;
};

} // namespace quorvel
