#include "ui/Unit1.h"

#include "core/editor/registry/RegistryPictureFiles.h"
#include "ui/BevelPanel.h"
#include "ui/BusyCursor.h"
#include "ui/ConfirmBox.h"
#include "ui/EditGestures.h"
#include "ui/FailureReport.h"
#include "ui/FlatButton.h"
#include "ui/ImageView.h"
#include "ui/PictureZoom.h"
#include "ui/ProgramLook.h"
#include "ui/StatusBar.h"
#include "ui/ToolbarHints.h"
#include "ui/UndoShortcuts.h"
#include "ui/ZoomedOutOverlay.h"
#include "ui/poligonsunit.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QScreen>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>

namespace quorvel {

TfrmPrincipal* frmPrincipal = nullptr;

namespace {

constexpr int kClientWidth = 701;
constexpr int kClientHeight = 532;
constexpr int kToolbarHeight = 57;
constexpr int kStatusBarHeight = 19;
constexpr int kButtonTop = 8;
constexpr int kButtonHeight = 40;
constexpr int kExitButtonRightGap = 10;

// A button touches its neighbour when its left is the neighbour's left plus width: 8 + 40 = 48
// puts btnGuardar right against btnLoadBitmap, while 94 + 46 = 140 leaves 47 bare pixels before
// SpeedButton2 at 187. Such gaps matter to ToolbarHints, which starts its wait again when the
// pointer crosses them.
struct ButtonLayout {
    ToolButton which;
    const char* name;
    int left; // in the toolbar's inner area
    int width;
    const char* hint;
};

// Left to right, as the toolbar shows them.
constexpr ButtonLayout kButtons[] = {
    {ToolButton::btnLoadBitmap, "btnLoadBitmap", 8, 40, "Abrit Bitmap"},
    {ToolButton::btnGuardar, "btnGuardar", 48, 46, "Guardar en fichero"},
    {ToolButton::SpeedButton1, "SpeedButton1", 94, 46, "Cargar polígonos"},
    {ToolButton::SpeedButton2, "SpeedButton2", 187, 40, "Limpiar imagen"},
    {ToolButton::btnNewPol, "btnNewPol", 239, 40, "Nuevo polígono"},
    {ToolButton::btnShowPol, "btnShowPol", 297, 40, "Mostrar arbol de polígonos"},
    {ToolButton::btnToTree, "btnToTree", 337, 40, "Guardar polígono en árbol"},
    {ToolButton::btnRefresh, "btnRefresh", 377, 40, "Redibujar polígonos"},
    {ToolButton::btnSalir, "btnSalir", 647, 40, "Salir"},
};

// The panels' texts come from the editor's FormCreate; only the copyright
// stands centred in its panel.
static_assert(StatusBar::kPanelCount == kPanelCount);
Qt::Alignment panelAlignment(int panel) { return panel == kPanelCopyright ? Qt::AlignHCenter : Qt::AlignLeft; }

QString fromUtf8(const std::string& text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

} // namespace

TfrmPrincipal::TfrmPrincipal(PolygonTree& tree, QWidget* parent)
    : QWidget(parent), editor_(*this, tree, registryPictureFiles())
{
    setWindowTitle(QStringLiteral("Editor de Quorvel"));
    setWindowIcon(programIcon());
    setFont(programFont());
    setBackgroundRole(QPalette::Button);
    setAutoFillBackground(true);

    createToolbar();
    createPictureArea();
    createStatusBar();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Panel1);
    layout->addWidget(ScrollBox1, 1);
    layout->addWidget(statusb);
    resize(kClientWidth, kClientHeight);
    bindEvents();
    setAcceptDrops(true);
}

TfrmPrincipal::~TfrmPrincipal()
{
    if (frmpolygons_ != nullptr)
        frmpolygons_->setEditor(nullptr);
    run(Run::Command, [this] { editor_.FormDestroy(); });
    // The gestures look at the editor, which goes before the controls do.
    Image1->setOverlay({});
    delete editGestures;
    editGestures = nullptr;
}

void TfrmPrincipal::createToolbar()
{
    Panel1 = new BevelPanel(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(kToolbarHeight);
    auto* hints = new ToolbarHints(Panel1);
    for (const ButtonLayout& layout : kButtons) {
        auto* button = new FlatButton(layout.which, Panel1);
        button->setObjectName(QString::fromLatin1(layout.name));
        button->setToolTip(QString::fromUtf8(layout.hint));
        Panel1->place(button, QRect(layout.left, kButtonTop, layout.width, kButtonHeight));
        hints->addButton(button);
        buttons_.at(std::size_t(layout.which)) = button;
    }
    Panel1->anchorRight(buttons_.at(std::size_t(ToolButton::btnSalir)), kExitButtonRightGap);
    // btnToTree is disabled by the window's own layout; btnNewPol by FormCreate.
    buttons_.at(std::size_t(ToolButton::btnToTree))->setEnabled(false);

    btnLoadBitmap = button(ToolButton::btnLoadBitmap);
    btnGuardar = button(ToolButton::btnGuardar);
    SpeedButton1 = button(ToolButton::SpeedButton1);
    SpeedButton2 = button(ToolButton::SpeedButton2);
    btnNewPol = button(ToolButton::btnNewPol);
    btnShowPol = button(ToolButton::btnShowPol);
    btnToTree = button(ToolButton::btnToTree);
    btnRefresh = button(ToolButton::btnRefresh);
    btnSalir = button(ToolButton::btnSalir);
}

void TfrmPrincipal::createPictureArea()
{
    ScrollBox1 = new QScrollArea(this);
    ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    ScrollBox1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    ScrollBox1->setFocusPolicy(Qt::NoFocus);
    ScrollBox1->setWidgetResizable(false);
    ScrollBox1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    ScrollBox1->viewport()->setBackgroundRole(QPalette::Button);
    Image1 = new ImageView(editor_.Image1, nullptr);
    Image1->setObjectName(QStringLiteral("Image1"));
    ScrollBox1->setWidget(Image1);
    // No background of its own: until a picture comes it shows the scroll box.
    Image1->setAutoFillBackground(false);
    // Made before the zoom, whose panning with Space so sees the mouse first.
    editGestures = new EditGestures(editor_, *Image1, *ScrollBox1,
                                    [this](const std::function<void()>& edit) { run(Run::PictureEvent, edit); });
    zoomedOut_ = std::make_unique<ZoomedOutOverlay>(editor_, *Image1);
    Image1->setOverlay([this](QPainter& painter) {
        zoomedOut_->paint(painter);
        editGestures->paintOverlay(painter);
    });
    zoom = new PictureZoom(*ScrollBox1, *Image1, *this);
}

void TfrmPrincipal::createStatusBar()
{
    statusb = new StatusBar(this);
    statusb->setObjectName(QStringLiteral("statusb"));
    statusb->setFixedHeight(kStatusBarHeight);
    for (int i = 0; i < StatusBar::kPanelCount; ++i)
        statusb->setPanelAlignment(i, panelAlignment(i));
}

void TfrmPrincipal::bindEvents()
{
    for (FlatButton* b : buttons_) {
        const ToolButton which = b->which();
        connect(b, &FlatButton::clicked, this, [this, which] { click(which); });
    }
    connect(Image1, &ImageView::pressed, this,
            [this](int x, int y) { run(Run::PictureEvent, [&] { editor_.Image1MouseDown(x, y); }); });
    // Qt's double-click event stands in for the second press: the double-click
    // handler runs first, then that press.
    connect(Image1, &ImageView::leftDoubleClicked, this, [this](int x, int y) {
        run(Run::PictureEvent, [&] {
            editor_.Image1DblClick();
            editor_.Image1MouseDown(x, y);
        });
    });
    connect(Image1, &ImageView::moved, this,
            [this](int x, int y) { run(Run::Move, [&] { editor_.Image1MouseMove(x, y); }); });
    undoAction = addShortcut(this, undoKeys(), [this] { run(Run::Command, [this] { editor_.undoKey(); }); });
    redoAction = addShortcut(this, redoKeys(), [this] { run(Run::Command, [this] { editor_.redoTreeChange(); }); });
    takeBackCornerAction = addShortcut(this, {QKeySequence(Qt::Key_Backspace)},
                                       [this] { run(Run::PictureEvent, [this] { editor_.takeBackLastCorner(); }); });
    editGestures->addKeys(*this);
}

// Runs a button's handler directly, whether or not the button is enabled; callers other than the
// button itself must check that first, as openFiles does.
void TfrmPrincipal::click(ToolButton which)
{
    switch (which) {
    case ToolButton::btnLoadBitmap: run(Run::Command, [this] { editor_.btnLoadBitmapClick(); }); break;
    case ToolButton::btnGuardar: run(Run::Command, [this] { editor_.btnGuardarClick(); }); break;
    case ToolButton::SpeedButton1: run(Run::Command, [this] { editor_.SpeedButton1Click(); }); break;
    case ToolButton::SpeedButton2: run(Run::Command, [this] { editor_.SpeedButton2Click(); }); break;
    case ToolButton::btnNewPol: run(Run::Command, [this] { editor_.btnNewPolClick(); }); break;
    // Modal, not Command: exec returns only when the polygon window closes, and a busy pointer
    // would stay up all that time.
    case ToolButton::btnShowPol: run(Run::Modal, [this] { btnShowPolClick(); }); break;
    case ToolButton::btnToTree: run(Run::Command, [this] { editor_.btnToTreeClick(); }); break;
    case ToolButton::btnRefresh: run(Run::Command, [this] { editor_.btnRefreshClick(); }); break;
    case ToolButton::btnSalir: run(Run::Command, [this] { editor_.btnSalirClick(); }); break;
    }
}

void TfrmPrincipal::FormCreate()
{
    run(Run::Command, [this] { editor_.FormCreate(); });
}

void TfrmPrincipal::setPolygonWindow(Tfrmpolygons* window)
{
    frmpolygons_ = window;
    window->setEditor(&editor_);
    connect(window, &Tfrmpolygons::treeEdited, this, [this] { editor_.treeEdited(); });
    connect(window, &Tfrmpolygons::pictureSelectionChanged, Image1, qOverload<>(&QWidget::update));
}

void TfrmPrincipal::btnShowPolClick()
{
    if (frmpolygons_ != nullptr)
        frmpolygons_->exec();
}

void TfrmPrincipal::run(Run kind, const std::function<void()>& handler)
{
    const bool mayDraw = kind != Run::Move;
    auto runHandler = [&] {
        std::optional<BusyCursor> busy;
        if (kind == Run::Command)
            busy.emplace();
        handler();
        if (mayDraw)
            Image1->syncWithControl();
    };
    // What the handler drew before failing stays, and shows behind the report.
    auto beforeReport = [&] {
        Image1->endMouseHold();
        if (mayDraw)
            Image1->syncWithControl();
    };
    runReportingFailure(isVisible() ? this : nullptr, runHandler, beforeReport);
    // A new polygon leaves the edit mode.
    if (editGestures != nullptr)
        editGestures->follow();
}

void TfrmPrincipal::showCentred()
{
    // Centred on the whole screen, the frame included as far as it is known
    // before the window first shows.
    QScreen* screen = this->screen() != nullptr ? this->screen() : QApplication::primaryScreen();
    if (screen != nullptr) {
        const QRect area = screen->geometry();
        const QSize outer = frameGeometry().size();
        // On a 1920 by 1080 screen an outer size of 701 by 532 gives offsets of 609 and 274. For a
        // window larger than the screen the offset would be negative; max keeps the top-left
        // corner on the screen.
        move(area.x() + std::max(0, (area.width() - outer.width()) / 2),
             area.y() + std::max(0, (area.height() - outer.height()) / 2));
    }
    show();
}

// The path is handed to dialogs_ before the click, because the editor's file requests arrive in
// runFileDialog and go to that same object. The picture comes first, and SpeedButton1 is tested
// only after it, so a change that loading makes to the button's state counts.
void TfrmPrincipal::openFiles(const FilesToOpen& files)
{
    if (!files.picture.isEmpty() && btnLoadBitmap->isEnabled()) {
        dialogs_.answerNext(FileDialog::OD, files.picture);
        click(ToolButton::btnLoadBitmap);
    }
    if (!files.polygons.isEmpty() && SpeedButton1->isEnabled()) {
        dialogs_.answerNext(FileDialog::ODP, files.polygons);
        click(ToolButton::SpeedButton1);
    }
}

void TfrmPrincipal::dragEnterEvent(QDragEnterEvent* event)
{
    // Without at least one file the program can open, the drag is not accepted and no drop
    // follows.
    if (event->mimeData()->hasUrls() && !filesToOpen(event->mimeData()->urls()).empty())
        event->acceptProposedAction();
}

void TfrmPrincipal::dropEvent(QDropEvent* event)
{
    const FilesToOpen files = filesToOpen(event->mimeData()->urls());
    if (files.empty())
        return;
    event->acceptProposedAction();
    // Opened once the drop is over, so that the program the files came from
    // is not kept waiting by a failure report.
    QTimer::singleShot(0, this, [this, files] { openFiles(files); });
}

void TfrmPrincipal::closeEvent(QCloseEvent* event)
{
#if QT_CONFIG(sessionmanager)
    // Ending the desktop session goes ahead without a question.
    if (qApp->isSavingSession()) {
        event->accept();
        return;
    }
#endif
    // Starts as false so that the window stays open when FormCloseQuery throws: run reports the
    // failure and the assignment never happens.
    bool mayClose = false;
    run(Run::Command, [&] { mayClose = editor_.FormCloseQuery(); });
    if (mayClose)
        event->accept();
    else
        event->ignore();
}

void TfrmPrincipal::setStatusText(int panel, const std::string& text) { statusb->setPanelText(panel, fromUtf8(text)); }

void TfrmPrincipal::setButtonEnabled(ToolButton which, bool enabled) { button(which)->setEnabled(enabled); }

std::optional<std::string> TfrmPrincipal::runFileDialog(FileDialog dialog, const FileDialogSettings& settings)
{
    // Commands run under a BusyCursor; this pause lasts until the function returns, so the whole
    // time the dialog is open.
    BusyCursorPause normalPointer;
    return dialogs_.run(dialog, settings, this);
}

bool TfrmPrincipal::confirm(const std::string& message)
{
    BusyCursorPause normalPointer;
    return askConfirm(this, fromUtf8(message));
}

// close() sends a close event, so this way out also passes through closeEvent and its question.
void TfrmPrincipal::closeMainWindow() { close(); }

} // namespace quorvel
