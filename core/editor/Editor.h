#pragma once

// The editor library (core/editor/): the main window's handlers and state
// machine over the polygon tree and Image1, free of any window toolkit and of
// any picture reader: pictures come through PictureFiles, from its owner.

#include "core/editor/CornerMarks.h"
#include "core/editor/EditHistory.h"
#include "core/editor/EditorView.h"
#include "core/editor/PictureFiles.h"
#include "core/editor/edit/EditMode.h"
#include "core/raster/ImageControl.h"
#include "core/raster/Picture.h"
#include "core/redraw/PartialRedraw.h"
#include "core/redraw/StoredPolygons.h"
#include "store/format/Point.h"
#include "store/format/PolygonLimits.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string_view>

namespace quorvel {

class PolygonTree;
class TreeJournal;
struct RecoveredWork;

// The capture's state machine; the letters are the ones the editor has always
// used for it.
//
//   from     event           to   effect
//   E        new polygon     C    PolygonNumber + 1, buffer cleared
//   C, M     new polygon     C    same number, buffer cleared (a closed polygon is dropped)
//   C        press           C    corner added, marker and line drawn
//   E, M     press           -    nothing
//   C        double-click    M    closing line drawn, btnToTree enabled
//   E, M     double-click    M    nothing drawn, btnToTree enabled
//   M        store           E    polygon appended to the tree, buffer cleared
enum class EditPhase : char {
    Waiting = 'E',
    Capturing = 'C',
    Closed = 'M',
};

// The editor state: six variables that live as long as the program.
struct EditorState {
    std::array<TPoint, kMaxCorners> Points{};
    std::int32_t PointCount = 0;
    bool Capturing = false;
    std::int32_t PolygonNumber = -1;
    EditPhase EditState = EditPhase::Waiting;
    bool DataSaved = true;
};

// The main window's handlers, free of any window toolkit. The window binds its
// events to them; tests call them directly with a fake view. Pictures are
// opened through pictureFiles, which the owner keeps alive as long as the
// editor.
class Editor {
public:
    Editor(EditorView& view, PolygonTree& tree, const PictureFiles& pictureFiles)
        : view_(view),
          tree_(tree),
          pictureFiles_(pictureFiles),
          storedPolygons_(tree),
          history_(tree),
          editMode_(tree, history_)
    {
    }
    Editor(const Editor&) = delete;
    Editor& operator=(const Editor&) = delete;

    // The main window's creation and destruction handlers.
    void FormCreate();
    void FormDestroy();

    // Capture: the picture's press, double-click and move events, and the two
    // buttons that start a polygon and store it. The button and shift state of
    // mouse events play no part: every button adds a corner.
    void Image1MouseDown(std::int32_t x, std::int32_t y);
    void Image1DblClick();
    void Image1MouseMove(std::int32_t x, std::int32_t y);
    void btnNewPolClick();
    void btnToTreeClick();
    // Backspace while capturing: takes back the last corner. Its line and
    // marker leave the picture, which is again as it was before that corner
    // (core/editor/CornerMarks.h says when the picture is left alone), and
    // the pending count goes up again. Nothing without a corner to take back.
    void takeBackLastCorner();

    // Background picture: load one through OD, and restore the clean picture.
    void btnLoadBitmapClick();
    void SpeedButton2Click();
    // Puts a fresh copy of SourcePicture into Image1, wiping every mark.
    void pictureRestore();
    // Paints SourcePicture onto a new raster that Image1 then shows: how a
    // newly loaded picture is shown, and how a restore is made when the marks
    // could not be undone tile by tile.
    void paintSourcePicture();

    // Redraw every stored polygon over a clean copy of the picture.
    void btnRefreshClick();

    // Polygon file commands: save, load, and leave (asking about unsaved points).
    void btnGuardarClick();
    void SpeedButton1Click();
    void btnSalirClick();
    // Asked when the main window is about to close by any means (the close box,
    // the system menu, Alt+F4, and the close that btnSalirClick asks for): true
    // lets it close. With unsaved points it asks what btnSalirClick asks and
    // does what it does, unless btnSalirClick has just asked. A save that fails
    // throws its Failure out of here: the window reports it as any other and
    // stays open. Not called when the desktop session ends.
    bool FormCloseQuery();

    // The one place that makes the tree's changes unsaved work: the user
    // changed a label or deleted a node in the tree window (which calls this
    // for its own edits), or undid or redid a step. A polygon file load
    // changes the tree too, and leaves DataSaved as it was; only a save sets it.
    void treeEdited() noexcept { state_.DataSaved = false; }

    // Undo and redo of the tree's changes (core/editor/EditHistory.h), for
    // Ctrl+Z and Ctrl+Y in both windows. A step taken makes the data unsaved,
    // as an edit does; with nothing to take, nothing happens.
    void undoTreeChange();
    void redoTreeChange();
    // Ctrl+Z in the main window: while a capture runs, takes back the last
    // corner as Backspace does; otherwise undoes the last change to the tree.
    void undoKey();

    // The edit mode on the picture (core/editor/edit/EditMode.h). It can be
    // entered only while no capture runs ("E" or "M"): false when it cannot;
    // starting a new polygon leaves it.
    bool enterEditMode() noexcept;
    void leaveEditMode() noexcept { editMode_.leave(); }
    EditMode& editMode() noexcept { return editMode_; }
    // Makes one edit of the edit mode, while it is on (nothing otherwise):
    // a step of the history, unsaved work, and the picture redrawn.
    void editPolygons(const std::function<void(PolygonEdits&)>& edit);

    // The tree window's edits, made as steps of the history: "Borrar" by the
    // delete rule (true when it deleted), and an in-place label edit.
    bool deleteTreeNode(TreeNode* node);
    void setTreeLabel(TreeNode* node, std::string_view label);
    // The window that shows the tree, whose look undo and redo bring back.
    void setTreeViewKeeper(TreeViewKeeper* keeper) noexcept { history_.setViewKeeper(keeper); }

    // The journal of the unsaved work (core/journal/TreeJournal.h), told of
    // the capture, the picture loaded and the saves; the tree's changes it
    // hears from the tree itself. None: nothing is journaled.
    void setJournal(TreeJournal* journal) noexcept { journal_ = journal; }
    // Gives back the capture of work a journal recovered (its tree already
    // replayed into the tree), as unsaved work.
    void recoverCapture(const RecoveredWork& work);

    const EditorState& state() const noexcept { return state_; }
    // The stored polygons as the redraw reads them, up to the first it cannot
    // read, for a view that shows them over the picture; none without a first
    // top-level node. Read again only where the tree changed since.
    const PolygonBatch* storedPolygons()
    {
        const TreeNode* polygons = tree_.firstTopLevel();
        return polygons == nullptr ? nullptr : &storedPolygons_.read(*polygons).batch;
    }
    PolygonTree& tree() noexcept { return tree_; }
    EditHistory& history() noexcept { return history_; }

    ImageControl Image1;
    TPicture SourcePicture;
    FileDialogSettings OD;
    FileDialogSettings SD = polygonSaveDialog();
    FileDialogSettings ODP = polygonLoadDialog();

private:
    static FileDialogSettings polygonSaveDialog();
    static FileDialogSettings polygonLoadDialog();
    // Unsaved points: asks about them and saves on Yes.
    void offerToSave();

    // Sets up OD's default extension and filter from pictureFiles_.
    void setUpPictureDialog();
    void clearPoints();
    void showPending();
    // After a change to the tree while no capture runs, Image1 shows what
    // btnRefreshClick gives on the tree; the redraw's failure (a polygon it
    // cannot read) is not reported again for it.
    void redrawAfterTreeChange();
    // Tells the journal, if any, the capture as it now stands.
    void journalCapture() noexcept;

    EditorView& view_;
    PolygonTree& tree_;
    const PictureFiles& pictureFiles_;
    StoredPolygons storedPolygons_;
    PartialRedraw partialRedraw_;
    EditHistory history_;
    EditMode editMode_;
    EditorState state_;
    CornerMarks cornerMarks_;
    // btnSalirClick has asked and is closing the window: no second question.
    bool exitAnswered_ = false;
    // The SourcePicture generation Image1's raster was painted from.
    std::uint64_t paintedPicture_ = UINT64_MAX;
    TreeJournal* journal_ = nullptr;
};

} // namespace quorvel
