#pragma once

#include "core/editor/Editor.h"
#include "core/editor/EditorView.h"
#include "ui/FileDialogs.h"
#include "ui/FilesToOpen.h"

#include <QPointer>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>

class QScrollArea;

namespace quorvel {

class PolygonTree;
class BevelPanel;
class EditGestures;
class FlatButton;
class ImageView;
class PictureZoom;
class StatusBar;
class Tfrmpolygons;
class ZoomedOutOverlay;

// The main window: the toolbar Panel1 with its nine buttons, the picture area
// ScrollBox1 with Image1, and the status bar statusb. It owns the editor and
// binds every control's event to one of its handlers; each handler runs at
// the event boundary, where a failure escaping it is reported. Its keys:
// Ctrl+Z undoes a change of the tree, Ctrl+Y or Ctrl+Shift+Z redoes it, and
// Backspace takes back the last corner of the polygon being captured; Ctrl+E
// enters and leaves the edit mode, whose keys ui/EditGestures.h lists.
class TfrmPrincipal : public QWidget, public EditorView {
    Q_OBJECT
public:
    explicit TfrmPrincipal(PolygonTree& tree, QWidget* parent = nullptr);
    // Runs FormDestroy.
    ~TfrmPrincipal() override;

    // The creation handler, run once the window is built.
    void FormCreate();
    // The tree window that btnShowPol shows; set once both windows exist. Its
    // edits are steps of the editor's history, and make the data unsaved.
    void setPolygonWindow(Tfrmpolygons* window);
    // Shows the window centred on its screen.
    void showCentred();
    // Opens files as if each had been chosen in its open dialog: the picture
    // through btnLoadBitmap's command, then the polygon file through
    // SpeedButton1's, each with its own failure report. A command whose
    // button is disabled is passed over, as a click on it would be.
    void openFiles(const FilesToOpen& files);

    Editor& editor() noexcept { return editor_; }
    FlatButton* button(ToolButton which) const { return buttons_.at(std::size_t(which)); }

    // The controls, under the names the handlers know them by.
    BevelPanel* Panel1 = nullptr;
    FlatButton* btnLoadBitmap = nullptr;
    FlatButton* btnGuardar = nullptr;
    FlatButton* SpeedButton1 = nullptr;
    FlatButton* SpeedButton2 = nullptr;
    FlatButton* btnNewPol = nullptr;
    FlatButton* btnShowPol = nullptr;
    FlatButton* btnToTree = nullptr;
    FlatButton* btnRefresh = nullptr;
    FlatButton* btnSalir = nullptr;
    QScrollArea* ScrollBox1 = nullptr;
    ImageView* Image1 = nullptr;
    StatusBar* statusb = nullptr;
    // Zoom and pan of the picture area.
    PictureZoom* zoom = nullptr;
    // The edit mode's mouse and keys over the picture (Ctrl+E).
    EditGestures* editGestures = nullptr;

    // EditorView, over the controls.
    void setStatusText(int panel, const std::string& text) override;
    void setButtonEnabled(ToolButton button, bool enabled) override;
    std::optional<std::string> runFileDialog(FileDialog dialog, const FileDialogSettings& settings) override;
    bool confirm(const std::string& message) override;
    void closeMainWindow() override;

    // The window's keys: Ctrl+Z, Ctrl+Y or Ctrl+Shift+Z, Backspace.
    QAction* undoAction = nullptr;
    QAction* redoAction = nullptr;
    QAction* takeBackCornerAction = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    // Files dropped on the window open as openFiles opens them.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // What running a handler involves besides the handler itself.
    enum class Run {
        Command,      // a toolbar command: busy pointer, the picture may change
        PictureEvent, // a press or double-click on the picture: it may draw
        Move,         // a pointer move: status texts only
        Modal,        // shows a window and waits for the user
    };

    void createToolbar();
    void createPictureArea();
    void createStatusBar();
    void bindEvents();
    void click(ToolButton which);
    void btnShowPolClick();
    // The event boundary: runs handler, then lets Image1 follow the raster;
    // a failure is reported after the picture was brought up to date.
    void run(Run kind, const std::function<void()>& handler);

    Editor editor_;
    FileDialogs dialogs_;
    QPointer<Tfrmpolygons> frmpolygons_;
    std::array<FlatButton*, 9> buttons_{};
    // The polygons over the picture below 100%; it goes before the editor.
    std::unique_ptr<ZoomedOutOverlay> zoomedOut_;
};

// The main window, set by the program entry before its FormCreate runs.
extern TfrmPrincipal* frmPrincipal;

} // namespace quorvel
