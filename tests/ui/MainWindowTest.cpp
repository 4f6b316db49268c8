// The main window driven through its controls: real mouse events on the
// buttons and on Image1, and the modal boxes and file dialogs answered as a
// user would.
#include "core/raster/Graphic.h"
#include "core/raster/Raster.h"
#include "core/file/PolygonFile.h"
#include "store/Failure.h"
#include "store/tree/PolygonTree.h"
#include "store/format/TreeShape.h"
#include "tests/core/BlankPicture.h"
#include "tests/store/TreeOutline.h"
#include "tests/ui/ModalScript.h"
#include "ui/ApplicationTitle.h"
#include "ui/BevelPanel.h"
#include "ui/FileDialogs.h"
#include "ui/FilesToOpen.h"
#include "ui/FlatButton.h"
#include "ui/ImageView.h"
#include "ui/PolygonTreeModel.h"
#include "ui/StatusBar.h"
#include "ui/Unit1.h"
#include "ui/poligonsunit.h"

#include <QApplication>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTreeView>
#include <QTemporaryDir>
#include <QToolTip>
#include <QUrl>
#include <QtTest>

#include <memory>

using namespace quorvel;

namespace {

// A BMP file of one colour: 24 bits per pixel, rows bottom up, each padded to
// four bytes.
QByteArray solidBmp(int width, int height, QRgb color)
{
    // Each row is rounded up to a multiple of four bytes, as BMP demands. A width of 30 needs 90
    // bytes, and (90 + 3) / 4 * 4 gives 92; the 120 pixels of the test picture need 360, which is
    // a multiple already and stays as it is.
    const int rowBytes = (width * 3 + 3) / 4 * 4;
    const int pixelBytes = rowBytes * height;
    QByteArray file;
    QDataStream out(&file, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    out.writeRawData("BM", 2);
    // 54 is the 14-byte file header plus the 40-byte info header. It stands here twice: as part of
    // the whole file's size, and as the offset at which the pixels begin. A 120 by 90 picture thus
    // gives a size of 54 + 32400 = 32454.
    out << quint32(54 + pixelBytes) << quint32(0) << quint32(54);
    // A positive height tells readers that the rows run bottom up. QDataStream writes each value
    // in the width of its type, so the quint16 and quint32 casts fix the header's layout; a plain
    // int in place of a quint16 would shift everything after it.
    out << quint32(40) << qint32(width) << qint32(height) << quint16(1) << quint16(24) << quint32(0)
        << quint32(pixelBytes) << qint32(2835) << qint32(2835) << quint32(0) << quint32(0);
    // Filled with zeros first, so that the padding bytes after the last pixel have a defined
    // value.
    QByteArray row(rowBytes, '\0');
    for (int x = 0; x < width; ++x) {
        // BMP keeps the three bytes of a pixel in the order blue, green, red.
        row[x * 3] = char(qBlue(color));
        row[x * 3 + 1] = char(qGreen(color));
        row[x * 3 + 2] = char(qRed(color));
    }
    // As every row is the same, one prepared row is written height times, and the bottom-up order
    // makes no difference to the picture.
    for (int y = 0; y < height; ++y)
        out.writeRawData(row.constData(), int(row.size()));
    return file;
}

// A picture that fails to paint with a given message, and notes whether the
// busy pointer was showing meanwhile.
class FailingPicture : public Graphic {
public:
    explicit FailingPicture(std::string message) : message_(std::move(message)) {}
    std::int32_t width() override { return 30; }
    std::int32_t height() override { return 20; }
    void paint(TrackedPixels&) override
    {
        const QCursor* cursor = QGuiApplication::overrideCursor();
        busyWhilePainting = cursor != nullptr && cursor->shape() == Qt::WaitCursor;
        throw Failure(message_);
    }
    static inline bool busyWhilePainting = false;

private:
    std::string message_;
};

// Types a full path into the dialog's name box and confirms it, as a user
// would. (selectFile leaves the box alone while it has the keyboard focus.)
void chooseFile(QWidget* modal, const QString& path)
{
    // A failed QVERIFY here marks the test as failed but returns from this function alone; the
    // calling step and the test itself run on.
    auto* dialog = qobject_cast<QFileDialog*>(modal);
    QVERIFY(dialog != nullptr);
    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    QVERIFY(name != nullptr);
    name->setText(path);
    // QDialog's accept reaches QFileDialog's, which checks the name.
    static_cast<QDialog*>(dialog)->accept();
}

const QRgb kPictureColor = qRgb(200, 220, 240);
// Each channel is 255 minus that of kPictureColor: 255 - 200 = 55, 255 - 220 = 35 and 255 - 240 =
// 15. Whoever changes the picture's colour has to change this one with it.
const QRgb kInvertedColor = qRgb(55, 35, 15);
const QRgb kMarkerColor = qRgb(255, 0, 0);

// What a user sees of the editor's work: the picture shown, the status
// texts, the tree.
struct Outcome {
    QImage picture;
    QStringList panels;
    std::string tree;

    // Compares the members in turn. QImage compares its contents, so pictures held in different
    // buffers are equal when their pixels are.
    bool operator==(const Outcome&) const = default;
};

// The program as its entry starts it: the tree with its root, the main window
// after FormCreate, shown.
struct Program {
    // Declared ahead of the window because members are built in this order: the window's
    // constructor is given the tree. Destruction runs the other way round, so the tree also
    // outlasts the window.
    PolygonTree tree;
    TfrmPrincipal window{tree};

    Program()
    {
        window.FormCreate();
        createRoot(tree);
        window.show();
        // Waits until the window system has really shown the window, since the tests send mouse
        // events to it and grab its contents straight after building a Program.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }

    QString panel(int i) const { return window.statusb->panelText(i); }
    // Reads the editor's raster directly and not what is drawn on the screen, so a test can tell a
    // wrong picture from a wrong display of it.
    QRgb rasterPixel(int x, int y) { return window.editor().Image1.raster()->pixel(x, y); }

    // Loads a picture through btnLoadBitmap and the OD dialog, as a user does.
    void loadPicture(const QString& path)
    {
        // The answer is queued before the click because the dialog opens and closes within the
        // click: the captions can be checked on the line right after it. With nothing queued, no
        // step would fill in the file name.
        ModalScript script;
        script.then([path](QWidget* modal) { chooseFile(modal, path); });
        QTest::mouseClick(window.btnLoadBitmap, Qt::LeftButton);
        QCOMPARE(script.captions, QStringList{QStringLiteral("Abrir Imagen")});
    }

    // The real sequence of a double-click: press, release, double-click, release.
    void doubleClick(Qt::MouseButton button, QPoint at)
    {
        // The first press and release come from mouseClick and the second press arrives as a
        // double-click event. Its release is sent separately, so that the button does not count as
        // held afterwards.
        QTest::mouseClick(window.Image1, button, {}, at);
        QTest::mouseDClick(window.Image1, button, {}, at);
        QTest::mouseRelease(window.Image1, button, {}, at);
    }

    // Loads a polygon file through SpeedButton1 and the ODP dialog.
    void loadPolygons(const QString& path)
    {
        ModalScript script;
        script.then([path](QWidget* modal) { chooseFile(modal, path); });
        QTest::mouseClick(window.SpeedButton1, Qt::LeftButton);
        // Checks the number of dialogs and not their titles: one is the file dialog, and a failure
        // report would make it two.
        QCOMPARE(script.captions.size(), 1);
    }

    Outcome outcome()
    {
        Outcome result{window.Image1->shownImage(), {}, outline(tree)};
        for (int i = 0; i < StatusBar::kPanelCount; ++i)
            result.panels << panel(i);
        return result;
    }

    void move(QPoint at, Qt::MouseButtons held = Qt::NoButton)
    {
        // Built by hand so that a move can carry held buttons and a position outside Image1. A
        // move has no button that caused it, hence NoButton; the buttons that are down go into
        // held. Being sent straight to Image1, the event arrives even for negative positions.
        QMouseEvent event(QEvent::MouseMove, at, window.Image1->mapToGlobal(at), Qt::NoButton, held,
                          Qt::NoModifier);
        QApplication::sendEvent(window.Image1, &event);
    }
};

// Sends a drag of urls onto the window and then its drop; whether each was
// accepted.
std::pair<bool, bool> dragAndDrop(QWidget& window, const QList<QUrl>& urls)
{
    // The events hold only a pointer to this data, so it has to outlive both of them. It does,
    // since sendEvent handles each event before it returns.
    QMimeData data;
    data.setUrls(urls);
    const QPoint at(350, 250);
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // Starting both events as ignored makes isAccepted tell what the window did: it is true only
    // if a handler accepted the event.
    enter.ignore();
    QApplication::sendEvent(&window, &enter);
    // Sent even when the drag was refused, which shows that the drop is judged on its own account
    // as well.
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    drop.ignore();
    QApplication::sendEvent(&window, &drop);
    return {enter.isAccepted(), drop.isAccepted()};
}

} // namespace

class MainWindowTest : public QObject {
    Q_OBJECT

private:
    // One folder for all tests, removed with its contents when the test object goes. Files left by
    // one test or row are still there for the next, so names must not clash where a test expects a
    // file to be absent.
    QTemporaryDir folder_;
    QString picturePath_;

private slots:
    void initTestCase()
    {
        // The tests close their only window over and over. Without this, Qt would take the closing
        // of the last window as a request to quit, which could end an event loop that a later test
        // is waiting in.
        QApplication::setQuitOnLastWindowClosed(false);
        QVERIFY(folder_.isValid());
        picturePath_ = folder_.filePath(QStringLiteral("picture.bmp"));
        QFile file(picturePath_);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Wide and high enough for all the corners that the tests click on this picture. The file
        // is flushed and closed when the QFile goes out of scope, before the first test reads it.
        file.write(solidBmp(120, 90, kPictureColor));
    }

    void stateAtStart()
    {
        Program program;
        TfrmPrincipal& w = program.window;
        QCOMPARE(w.windowTitle(), QStringLiteral("Editor de Quorvel"));
        QCOMPARE(w.size(), QSize(701, 532));
        QCOMPARE(w.Panel1->geometry(), QRect(0, 0, 701, 57));
        QCOMPARE(w.Panel1->innerRect(), QRect(2, 2, 697, 53));
        QCOMPARE(w.ScrollBox1->geometry(), QRect(0, 57, 701, 456));
        QCOMPARE(w.statusb->geometry(), QRect(0, 513, 701, 19));
        QCOMPARE(w.Image1->pos(), QPoint(0, 0));
        QCOMPARE(w.Image1->size(), QSize(17, 16));
        QVERIFY(w.Image1->shownImage().isNull());

        const QStringList texts{"Esperando", "Polígono Nº : -", "Puntos pendientes:", "X:", "Y:",
                                "© Equipo Quorvel", "Versión Beta (0.9)"};
        const int rightEdges[] = {100, 200, 350, 400, 450, 575, 701};
        for (int i = 0; i < StatusBar::kPanelCount; ++i) {
            QCOMPARE(program.panel(i), texts[i]);
            QCOMPARE(w.statusb->panelRect(i).right() + 1, rightEdges[i]);
        }

        for (ToolButton b : {ToolButton::btnLoadBitmap, ToolButton::btnGuardar, ToolButton::SpeedButton1,
                             ToolButton::SpeedButton2, ToolButton::btnShowPol, ToolButton::btnRefresh,
                             ToolButton::btnSalir})
            QVERIFY(w.button(b)->isEnabled());
        QVERIFY(!w.btnNewPol->isEnabled());
        QVERIFY(!w.btnToTree->isEnabled());
    }

    void toolbarButton_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("left");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("hint");
        // The left values count from the inside of the panel's bevel, not from the window. The
        // hints are compared letter by letter, so their spelling here has to match the program's
        // exactly.
        QTest::newRow("btnLoadBitmap") << "btnLoadBitmap" << 8 << 40 << "Abrit Bitmap";
        QTest::newRow("btnGuardar") << "btnGuardar" << 48 << 46 << "Guardar en fichero";
        QTest::newRow("SpeedButton1") << "SpeedButton1" << 94 << 46 << "Cargar polígonos";
        QTest::newRow("SpeedButton2") << "SpeedButton2" << 187 << 40 << "Limpiar imagen";
        QTest::newRow("btnNewPol") << "btnNewPol" << 239 << 40 << "Nuevo polígono";
        QTest::newRow("btnShowPol") << "btnShowPol" << 297 << 40 << "Mostrar arbol de polígonos";
        QTest::newRow("btnToTree") << "btnToTree" << 337 << 40 << "Guardar polígono en árbol";
        QTest::newRow("btnRefresh") << "btnRefresh" << 377 << 40 << "Redibujar polígonos";
        QTest::newRow("btnSalir") << "btnSalir" << 647 << 40 << "Salir";
    }

    void toolbarButton()
    {
        QFETCH(QString, name);
        QFETCH(int, left);
        QFETCH(int, width);
        QFETCH(QString, hint);
        Program program;
        auto* button = program.window.Panel1->findChild<FlatButton*>(name);
        QVERIFY(button != nullptr);
        const QPoint inner = program.window.Panel1->innerRect().topLeft();
        QCOMPARE(button->geometry().translated(-inner), QRect(left, 8, width, 40));
        QCOMPARE(button->toolTip(), hint);
        QCOMPARE(button->focusPolicy(), Qt::NoFocus);
    }

    void resizingKeepsTheLayout()
    {
        Program program;
        TfrmPrincipal& w = program.window;
        w.resize(900, 640);
        // The new geometry can arrive some time after resize() returns, so this line retries until
        // it is there. The checks below may then compare at once.
        QTRY_COMPARE(w.Panel1->width(), 900);
        QCOMPARE(w.Panel1->height(), 57);
        const QRect inner = w.Panel1->innerRect();
        // btnSalir keeps its distance from the right side while the other buttons keep theirs from
        // the left. At the starting width the inside ends at 699 and the button at 2 + 647 + 40 =
        // 689, which leaves the same 10. Both right() values are one too small, so the difference
        // needs no correction.
        QCOMPARE(inner.right() - w.btnSalir->geometry().right(), 10);
        QCOMPARE(w.btnRefresh->geometry().translated(-inner.topLeft()).left(), 377);
        QCOMPARE(w.statusb->geometry(), QRect(0, 621, 900, 19));
        // Only the last status panel grows with the window; the edge before it stays where it was
        // at the start.
        QCOMPARE(w.statusb->panelRect(5).right() + 1, 575);
        QCOMPARE(w.statusb->panelRect(6).right() + 1, 900);
        QCOMPARE(w.ScrollBox1->geometry(), QRect(0, 57, 900, 564));
    }

    // Hints come after the pointer rests on a button, disabled ones included.
    void hintAfterTheWait_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("hint");
        QTest::newRow("enabled") << "btnSalir" << "Salir";
        QTest::newRow("disabled") << "btnNewPol" << "Nuevo polígono";
    }

    void hintAfterTheWait()
    {
        QFETCH(QString, name);
        QFETCH(QString, hint);
        Program program;
        QVERIFY(QTest::qWaitForWindowActive(&program.window));
        auto* button = program.window.findChild<FlatButton*>(name);
        QTest::mouseMove(button, QPoint(20, 20));
        QTest::qWait(200);
        QVERIFY(!QToolTip::isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(QToolTip::isVisible(), 2000);
        QCOMPARE(QToolTip::text(), hint);
        QElapsedTimer shown;
        shown.start();
        QTRY_VERIFY_WITH_TIMEOUT(!QToolTip::isVisible(), 5000);
        QVERIFY2(shown.elapsed() >= 2000, qPrintable(QString::number(shown.elapsed())));
        QTest::mouseMove(program.window.ScrollBox1);
    }

    // Once a hint was shown, the next button's shows at once if the pointer
    // goes straight there; over bare toolbar the wait starts again.
    void hintHandOff()
    {
        Program program;
        TfrmPrincipal& w = program.window;
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QTest::mouseMove(w.btnShowPol, QPoint(20, 20));
        QTRY_VERIFY_WITH_TIMEOUT(QToolTip::isVisible(), 2000);
        QTest::mouseMove(w.btnToTree, QPoint(20, 20));
        // 50 ms is well under the 200 ms in which hintAfterTheWait sees no hint. One that shows by
        // now has skipped the wait.
        QTest::qWait(50);
        QVERIFY(QToolTip::isVisible());
        QCOMPARE(QToolTip::text(), QStringLiteral("Guardar polígono en árbol"));

        // Bare toolbar lies between 419, where btnRefresh ends, and 649, where btnSalir begins.
        // 450 is therefore over neither of them.
        QTest::mouseMove(w.Panel1, QPoint(450, 30)); // between btnRefresh and btnSalir
        QTest::mouseMove(w.btnSalir, QPoint(20, 20));
        QTest::qWait(50);
        // (The hint left behind may take a moment to fade.)
        QVERIFY(!QToolTip::isVisible() || QToolTip::text() != u"Salir");
        // The text is checked along with the visibility because the old hint may still be fading:
        // a visible tooltip alone could be that of btnToTree.
        QTRY_VERIFY_WITH_TIMEOUT(QToolTip::isVisible() && QToolTip::text() == u"Salir", 2000);
        QTest::mouseMove(w.ScrollBox1);
    }

    // Load a picture, capture a triangle with the mouse, store it.
    void captureThroughTheMouse()
    {
        Program program;
        TfrmPrincipal& w = program.window;
        program.loadPicture(picturePath_);
        QCOMPARE(w.Image1->size(), QSize(120, 90));
        // Image1 shows the raster's own pixels, not a copy.
        QCOMPARE(w.Image1->shownImage().constBits(),
                 reinterpret_cast<const uchar*>(w.editor().Image1.raster()->pixels()));
        QVERIFY(w.btnNewPol->isEnabled());

        QTest::mouseClick(w.btnNewPol, Qt::LeftButton);
        QCOMPARE(program.panel(0), QStringLiteral("Capturando"));
        QCOMPARE(program.panel(1), QStringLiteral("Polígono Nº : 0"));
        // 100 corners are free when a capture starts, and each corner placed takes one off. The
        // three of this triangle leave 97.
        QCOMPARE(program.panel(2), QStringLiteral("Puntos pendientes : 100"));

        QTest::mouseClick(w.Image1, Qt::LeftButton, {}, QPoint(10, 10));
        QTest::mouseClick(w.Image1, Qt::LeftButton, {}, QPoint(60, 10));
        // With the left button the whole double-click places a single corner, C, and closes the
        // polygon, so the triangle has three corners and not four.
        program.doubleClick(Qt::LeftButton, QPoint(10, 50));
        QCOMPARE(program.panel(0), QStringLiteral("Modificado"));
        QCOMPARE(program.panel(2), QStringLiteral("Puntos pendientes : 97"));
        QVERIFY(w.btnToTree->isEnabled());

        // A marker corner, the line A-B and the closing line C-A, inverted.
        QCOMPARE(program.rasterPixel(8, 8), kMarkerColor);
        // Points are picked halfway along the lines, away from the corner markers: (35, 10)
        // between A (10, 10) and B (60, 10), and (10, 30) between C (10, 50) and A. (100, 80) lies
        // clear of the triangle and must keep the picture's colour.
        QCOMPARE(program.rasterPixel(35, 10), kInvertedColor);
        QCOMPARE(program.rasterPixel(10, 30), kInvertedColor);
        QCOMPARE(program.rasterPixel(100, 80), kPictureColor);
        // And the window shows them.
        const QImage shown = w.Image1->grab().toImage();
        QCOMPARE(shown.pixel(8, 8), kMarkerColor);
        QCOMPARE(shown.pixel(35, 10), kInvertedColor);

        QTest::mouseClick(w.btnToTree, Qt::LeftButton);
        QCOMPARE(program.panel(0), QStringLiteral("Esperando"));
        QVERIFY(!w.btnToTree->isEnabled());
        QCOMPARE(outline(program.tree), std::string("Polygons\n"
                                                    "\tPolygon 0\n"
                                                    "\t\tPoint 0\n\t\t\tX=10\n\t\t\tY=10\n"
                                                    "\t\tPoint 1\n\t\t\tX=60\n\t\t\tY=10\n"
                                                    "\t\tPoint 2\n\t\t\tX=10\n\t\t\tY=50\n"));
    }

    // One press at A, then a double-click at C with each button.
    void doubleClickOrder_data()
    {
        QTest::addColumn<Qt::MouseButton>("button");
        QTest::addColumn<int>("corners");
        QTest::addColumn<QString>("state");
        QTest::addColumn<bool>("closed");
        // The click at A gives one corner in each row. The left double-click adds one more and
        // closes, which makes 2. With the other buttons both presses of the double-click add a
        // corner, which makes 3, and the capture stays open.
        QTest::newRow("left: closes at its first press") << Qt::LeftButton << 2 << "Modificado" << true;
        QTest::newRow("right: two presses") << Qt::RightButton << 3 << "Capturando" << false;
        QTest::newRow("middle: two presses") << Qt::MiddleButton << 3 << "Capturando" << false;
    }

    void doubleClickOrder()
    {
        QFETCH(Qt::MouseButton, button);
        QFETCH(int, corners);
        QFETCH(QString, state);
        QFETCH(bool, closed);
        Program program;
        TfrmPrincipal& w = program.window;
        program.loadPicture(picturePath_);
        QTest::mouseClick(w.btnNewPol, Qt::LeftButton);
        QTest::mouseClick(w.Image1, button, {}, QPoint(20, 20));
        program.doubleClick(button, QPoint(70, 40));
        QCOMPARE(w.editor().state().PointCount, corners);
        QCOMPARE(program.panel(0), state);
        QCOMPARE(w.btnToTree->isEnabled(), closed);
        QCOMPARE(program.panel(2), QStringLiteral("Puntos pendientes : %1").arg(100 - corners));
    }

    void moveCoordinatesArePicturePixels()
    {
        Program program;
        TfrmPrincipal& w = program.window;
        // Puts the picture in place without a file or a dialog. SpeedButton2 then draws it afresh
        // from SourcePicture, which is what gives Image1 its new size. At 1500 by 1200 it exceeds
        // the scroll box in both directions, so both scroll bars must appear.
        w.editor().SourcePicture.assign(std::make_unique<BlankPicture>(1500, 1200));
        QTest::mouseClick(w.SpeedButton2, Qt::LeftButton);
        QCOMPARE(w.Image1->size(), QSize(1500, 1200));
        QTRY_VERIFY(w.ScrollBox1->horizontalScrollBar()->isVisible());
        QVERIFY(w.ScrollBox1->verticalScrollBar()->isVisible());
        w.ScrollBox1->horizontalScrollBar()->setValue(400);
        w.ScrollBox1->verticalScrollBar()->setValue(300);

        // With the view scrolled by (400, 300), this spot is 50 pixels right of and below the
        // corner of the visible part. The panels must still read 450 and 350, the place in the
        // picture; 50 would mean that the view's coordinates had been used.
        program.move(QPoint(450, 350));
        QCOMPARE(program.panel(3), QStringLiteral("X:450"));
        QCOMPARE(program.panel(4), QStringLiteral("Y:350"));
        // Outside the picture, moves count only while a left press on it is held.
        program.move(QPoint(-5, -6));
        // The panel keeps its former text, which shows that the move was ignored and not clipped
        // to the picture's edge.
        QCOMPARE(program.panel(3), QStringLiteral("X:450"));
        QTest::mousePress(w.Image1, Qt::LeftButton, {}, QPoint(405, 305));
        program.move(QPoint(-20, -30), Qt::LeftButton);
        QCOMPARE(program.panel(3), QStringLiteral("X:-20"));
        QCOMPARE(program.panel(4), QStringLiteral("Y:-30"));
        program.move(QPoint(1600, 1250), Qt::LeftButton);
        QCOMPARE(program.panel(3), QStringLiteral("X:1600"));
        // Ends the hold, after which a move outside is ignored again. The right press that follows
        // shows that holding another button does not count.
        QTest::mouseRelease(w.Image1, Qt::LeftButton, {}, QPoint(1600, 1250));
        program.move(QPoint(-7, -8));
        QCOMPARE(program.panel(3), QStringLiteral("X:1600"));
        QTest::mousePress(w.Image1, Qt::RightButton, {}, QPoint(405, 305));
        program.move(QPoint(-9, -9), Qt::RightButton);
        QCOMPARE(program.panel(3), QStringLiteral("X:1600"));
        QTest::mouseRelease(w.Image1, Qt::RightButton, {}, QPoint(-9, -9));
    }

    void failureReport_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shown");
        // The rows spell out when the report adds a full stop: after a letter, a digit, a colon or
        // an angle bracket, but not after a full stop, an exclamation mark, a closing parenthesis
        // or a quotation mark. An empty message stays empty. The row with the accent also checks
        // that the text survives the way through UTF-8, and the one with tags that they are left
        // in as text.
        QTest::newRow("letter") << "Bitmap image is not valid" << "Bitmap image is not valid.";
        QTest::newRow("digit") << "JPEG error #42" << "JPEG error #42.";
        QTest::newRow("colon") << "Failed:" << "Failed:.";
        QTest::newRow("full stop") << "Stream read error." << "Stream read error.";
        QTest::newRow("exclamation mark") << "Stop!" << "Stop!";
        QTest::newRow("parenthesis") << "Unknown picture file extension (.png)"
                                     << "Unknown picture file extension (.png)";
        QTest::newRow("quotation mark") << "Invalid level (3) for item \"Point 0\""
                                        << "Invalid level (3) for item \"Point 0\"";
        QTest::newRow("accented letter") << "Cannot open file /tmp/polígono" << "Cannot open file /tmp/polígono.";
        QTest::newRow("rich-text look-alike") << "<b>bold</b>" << "<b>bold</b>.";
        QTest::newRow("empty") << "" << "";
    }

    // A failure escaping SpeedButton2Click is reported, and the program goes on.
    void failureReport()
    {
        QFETCH(QString, message);
        QFETCH(QString, shown);
        Program program;
        TfrmPrincipal& w = program.window;
        w.editor().SourcePicture.assign(std::make_unique<FailingPicture>(message.toStdString()));

        QString text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QList<QAbstractButton*> buttons;
        // Starts with the value that fails the check below, so a box that never appeared cannot
        // pass for one shown without the busy pointer.
        bool busyWhileShown = true;
        ModalScript script;
        script.then([&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            QVERIFY(box != nullptr);
            text = box->text();
            icon = box->icon();
            buttons = box->buttons();
            // The override cursor has to be gone before the box opens; otherwise the user would
            // answer it under a busy pointer.
            busyWhileShown = QGuiApplication::overrideCursor() != nullptr;
            QTest::keyClick(box, Qt::Key_Return);
        });
        // The flag is static and keeps what the row before left in it.
        FailingPicture::busyWhilePainting = false;
        QTest::mouseClick(w.SpeedButton2, Qt::LeftButton);

        // The box bears the application's title, which follows from the program's file name by the
        // rule that applicationTitle tests: the first letter stays and the rest goes to lower
        // case, so MainWindowTest becomes this. Building the test under another name changes the
        // caption.
        QCOMPARE(script.captions, QStringList{QStringLiteral("Mainwindowtest")});
        QCOMPARE(text, shown);
        QCOMPARE(icon, QMessageBox::Critical);
        QCOMPARE(buttons.size(), 1);
        QVERIFY(FailingPicture::busyWhilePainting);
        QVERIFY(!busyWhileShown);
        QVERIFY(QGuiApplication::overrideCursor() == nullptr);

        // Nothing was undone and the window goes on working.
        QVERIFY(w.isVisible());
        // FailingPicture gives its size as 30 by 20. Image1 still has the size it started with, so
        // the failed painting has not reached it.
        QCOMPARE(w.Image1->size(), QSize(17, 16));
        w.editor().SourcePicture.assign(std::make_unique<BlankPicture>(40, 30));
        QTest::mouseClick(w.SpeedButton2, Qt::LeftButton);
        QCOMPARE(w.Image1->size(), QSize(40, 30));
    }

    void applicationTitle_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("title");
        // The title is the part after the last slash, cut at its first dot, with all but the first
        // letter in lower case. ZoneTool.beta.exe is cut to ZoneTool and becomes Zonetool, while
        // .hidden is cut at its very first character and leaves nothing.
        QTest::newRow("this program") << "/usr/bin/QuorvelEditor" << "Quorveleditor";
        QTest::newRow("cut at the first dot") << "/opt/ZoneTool.beta.exe" << "Zonetool";
        QTest::newRow("dots in folders") << "/home/a.b/tools/MAPPER" << "Mapper";
        QTest::newRow("no folder") << "QUORVEL" << "Quorvel";
        QTest::newRow("first letter kept as it is") << "/bin/editor" << "editor";
        QTest::newRow("non-ASCII") << "/bin/ÉDITEUR.bin" << "Éditeur";
        QTest::newRow("name starting with a dot") << "/bin/.hidden" << "";
    }

    void applicationTitle()
    {
        QFETCH(QString, path);
        QFETCH(QString, title);
        QCOMPARE(applicationTitleFor(path), title);
    }

    void nameFilters_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QStringList>("qtFilters");
        // The filter text is a list of name and pattern pairs parted by bars. Each pair becomes
        // the name followed by the patterns in parentheses, with spaces for the semicolons. A
        // pattern of *.* turns into *, since Qt would otherwise leave out names without a dot. A
        // last name without its pattern is dropped.
        QTest::newRow("polygon files")
            << "Polygons (*.plg)|*.plg|All (*.*)|*.*" << QStringList{"Polygons (*.plg) (*.plg)", "All (*.*) (*)"};
        QTest::newRow("pictures")
            << "All (*.jpg;*.bmp)|*.jpg;*.bmp|JPEG Image File (*.jpg)|*.jpg|Bitmaps (*.bmp)|*.bmp"
            << QStringList{"All (*.jpg;*.bmp) (*.jpg *.bmp)", "JPEG Image File (*.jpg) (*.jpg)",
                           "Bitmaps (*.bmp) (*.bmp)"};
        QTest::newRow("a name without a pattern") << "Text|*.txt|Lonely" << QStringList{"Text (*.txt)"};
        QTest::newRow("empty") << "" << QStringList{};
    }

    void nameFilters()
    {
        QFETCH(QString, filter);
        QFETCH(QStringList, qtFilters);
        QCOMPARE(qtNameFilters(filter.toStdString()), qtFilters);
    }

    // OD as the editor sets it up, and what it remembers from one use to the next.
    void pictureDialog()
    {
        Program program;
        TfrmPrincipal& w = program.window;
        const QString other = folder_.filePath(QStringLiteral("other.bmp"));
        // QFile::copy does not replace an existing file, so this also requires that nothing else
        // in the folder uses the name.
        QVERIFY(QFile::copy(picturePath_, other));

        QStringList shownFilters;
        QString firstFilter;
        QString suffix;
        QFileDialog::FileMode mode = QFileDialog::AnyFile;
        bool ownDialog = false;
        ModalScript script;
        // The step only collects what the dialog shows; most comparisons wait until both dialogs
        // are closed. A failed check within a step would leave the step early, with the dialog
        // still unanswered.
        script.then([&](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            QVERIFY(dialog != nullptr);
            QCOMPARE(dialog->objectName(), QStringLiteral("OD"));
            auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
            QVERIFY(types != nullptr);
            for (int i = 0; i < types->count(); ++i)
                shownFilters << types->itemText(i);
            firstFilter = types->currentText();
            suffix = dialog->defaultSuffix();
            mode = dialog->fileMode();
            ownDialog = dialog->testOption(QFileDialog::DontUseNativeDialog);
            // Picks a type other than the first, so that the second use can show that the choice
            // is remembered and not merely the default again.
            dialog->selectNameFilter(dialog->nameFilters().at(3));
            chooseFile(dialog, other);
        });
        QString remembered;
        QString rememberedFilter;
        script.then([&](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            QVERIFY(dialog != nullptr);
            remembered = dialog->selectedFiles().value(0);
            rememberedFilter = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"))->currentText();
            dialog->reject();
        });
        // The same OD settings are passed both times, and they are what carries the file and the
        // type over. The second dialog is rejected, which has to give an empty result and not the
        // file from before.
        const std::optional<std::string> first = w.runFileDialog(FileDialog::OD, w.editor().OD);
        const std::optional<std::string> second = w.runFileDialog(FileDialog::OD, w.editor().OD);

        QCOMPARE(script.captions, (QStringList{"Abrir Imagen", "Abrir Imagen"}));
        QCOMPARE(shownFilters.size(), 7);
        QCOMPARE(shownFilters.first(), QStringLiteral("All (*.jpg;*.jpeg;*.bmp;*.ico;*.emf;*.wmf)"));
        QCOMPARE(shownFilters.at(3), QStringLiteral("Bitmaps (*.bmp)"));
        QCOMPARE(firstFilter, shownFilters.first());
        QCOMPARE(suffix, QStringLiteral("bmp"));
        QCOMPARE(mode, QFileDialog::ExistingFile);
        QVERIFY(ownDialog);
        // The file comes back in the encoding of the file system, so the expected path goes
        // through encodeName too.
        QCOMPARE(first, std::optional<std::string>(QFile::encodeName(other).toStdString()));
        QCOMPARE(remembered, other);
        QCOMPARE(rememberedFilter, QStringLiteral("Bitmaps (*.bmp)"));
        QVERIFY(!second.has_value());
    }

    // SD replaces an existing file without a question.
    void saveDialogReplacesWithoutAsking()
    {
        Program program;
        TfrmPrincipal& w = program.window;
        const QString existing = folder_.filePath(QStringLiteral("existing.plg"));
        QFile file(existing);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        ModalScript script;
        // Starts as true, so the check fails if the step never gets to read the option.
        bool confirmsOverwrite = true;
        script.then([&](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            QVERIFY(dialog != nullptr);
            QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptSave);
            confirmsOverwrite = !dialog->testOption(QFileDialog::DontConfirmOverwrite);
            chooseFile(dialog, existing);
        });
        const std::optional<std::string> chosen = w.runFileDialog(FileDialog::SD, w.editor().SD);
        // A question about replacing the file would be another modal box and would add a second
        // caption.
        QCOMPARE(script.captions.size(), 1);
        QVERIFY(!confirmsOverwrite);
        QCOMPARE(chosen, std::optional<std::string>(QFile::encodeName(existing).toStdString()));
    }

    void confirmBox_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("yes");
        QTest::newRow("Yes") << "yes" << true;
        QTest::newRow("No") << "no" << false;
        QTest::newRow("Enter takes the default, Yes") << "enter" << true;
        QTest::newRow("Esc is No") << "escape" << false;
        QTest::newRow("closing the box is No") << "close" << false;
    }

    void confirmBox()
    {
        QFETCH(QString, answer);
        QFETCH(bool, yes);
        Program program;
        QString text;
        QStringList buttonTexts;
        QString defaultText;
        QString escapeText;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        ModalScript script;
        script.then([&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            QVERIFY(box != nullptr);
            text = box->text();
            icon = box->icon();
            for (QAbstractButton* b : box->buttons())
                buttonTexts << b->text();
            defaultText = box->defaultButton()->text();
            escapeText = box->escapeButton()->text();
            if (answer == u"yes" || answer == u"no") {
                // The texts include the ampersand that marks the shortcut key, so a search for a
                // bare Yes would find nothing.
                for (QAbstractButton* b : box->buttons())
                    if (b->text() == (answer == u"yes" ? u"&Yes" : u"&No"))
                        b->click();
            } else if (answer == u"enter") {
                QTest::keyClick(box, Qt::Key_Return);
            } else if (answer == u"escape") {
                QTest::keyClick(box, Qt::Key_Escape);
            } else {
                // Closing the box counts as pressing its escape button, which is why the table
                // expects No.
                box->close();
            }
        });
        const bool result = program.window.confirm("No se han guardado los datos.¿Desea guardarlos?");
        QCOMPARE(script.captions, QStringList{QStringLiteral("Confirm")});
        QCOMPARE(text, QStringLiteral("No se han guardado los datos.¿Desea guardarlos?"));
        QCOMPARE(icon, QMessageBox::Question);
        QCOMPARE(buttonTexts.size(), 2);
        QVERIFY(buttonTexts.contains(QStringLiteral("&Yes")));
        QVERIFY(buttonTexts.contains(QStringLiteral("&No")));
        QCOMPARE(defaultText, QStringLiteral("&Yes"));
        QCOMPARE(escapeText, QStringLiteral("&No"));
        QCOMPARE(result, yes);
    }

    // The close box and btnSalir after a capture that was not saved.
    void closingWithUnsavedPoints_data()
    {
        QTest::addColumn<bool>("byExitButton");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QStringList>("captions");
        QTest::addColumn<bool>("closed");
        QTest::addColumn<bool>("saved");
        const QString confirm = QStringLiteral("Confirm");
        const QString save = QStringLiteral("Save As");
        // The four answers are tried through both ways out, which must behave alike. Cancelling
        // the save dialog still closes the window and leaves the work unsaved, while a save that
        // fails adds its report and keeps the window open.
        for (bool byExitButton : {false, true}) {
            const char* way = byExitButton ? "btnSalir" : "close box";
            QTest::addRow("%s: No", way) << byExitButton << "no" << QStringList{confirm} << true << false;
            QTest::addRow("%s: Yes, save", way)
                << byExitButton << "save" << QStringList{confirm, save} << true << true;
            QTest::addRow("%s: Yes, then cancel the save", way)
                << byExitButton << "cancel" << QStringList{confirm, save} << true << false;
            QTest::addRow("%s: Yes, the save fails", way)
                << byExitButton << "fail" << QStringList{confirm, save, QStringLiteral("Mainwindowtest")} << false
                << false;
        }
    }

    void closingWithUnsavedPoints()
    {
        QFETCH(bool, byExitButton);
        QFETCH(QString, answer);
        QFETCH(QStringList, captions);
        QFETCH(bool, closed);
        QFETCH(bool, saved);
        Program program;
        TfrmPrincipal& w = program.window;
        program.loadPicture(picturePath_);
        QTest::mouseClick(w.btnNewPol, Qt::LeftButton);
        // One corner is enough to make the work unsaved; the polygon need not be closed.
        QTest::mouseClick(w.Image1, Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(!w.editor().state().DataSaved);

        const QString target = folder_.filePath(QStringLiteral("closing.plg"));
        // The row before may have saved this file. Without the removal, the check for its
        // existence could pass or fail on that old copy.
        QFile::remove(target);
        const QString unwritable = folder_.filePath(QStringLiteral("no such folder/closing.plg"));
        ModalScript script;
        script.then([&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            QVERIFY(box != nullptr);
            // Escape stands for No. The other three answers begin with Yes, the default button,
            // which Return presses.
            QTest::keyClick(box, answer == u"no" ? Qt::Key_Escape : Qt::Key_Return);
        });
        if (answer != u"no") {
            script.then([&](QWidget* modal) {
                auto* dialog = qobject_cast<QFileDialog*>(modal);
                QVERIFY(dialog != nullptr);
                if (answer == u"cancel") {
                    dialog->reject();
                    return;
                }
                // A path in a folder that does not exist cannot be created,
                // also for root.
                chooseFile(dialog, answer == u"fail" ? unwritable : target);
            });
        }
        if (answer == u"fail")
            script.then([](QWidget* modal) { modal->close(); });

        if (byExitButton)
            QTest::mouseClick(w.btnSalir, Qt::LeftButton);
        else
            w.close();

        QCOMPARE(script.captions, captions);
        // Every queued answer has been used, so no expected box was left out.
        QVERIFY(script.done());
        QCOMPARE(!w.isVisible(), closed);
        QCOMPARE(QFile::exists(target), saved);
        // Closing does not mark the work as saved: after No and after a cancelled save the window
        // is gone, yet the flag is still false.
        QCOMPARE(w.editor().state().DataSaved, saved);
    }

    // The buttons of the question stand side by side, centred below its text,
    // whatever the text's length.
    void confirmBoxButtonsStandCentred_data()
    {
        QTest::addColumn<QString>("message");
        QTest::newRow("the exit question") << "No se han guardado los datos.¿Desea guardarlos?";
        QTest::newRow("shorter than the buttons") << "¿?";
        QTest::newRow("a long line") << QString(30, u'-') + QStringLiteral("¿Desea guardarlos?") + QString(30, u'-');
    }

    void confirmBoxButtonsStandCentred()
    {
        QFETCH(QString, message);
        Program program;
        QRect yes;
        QRect no;
        QRect text;
        int boxWidth = 0;
        ModalScript script;
        script.then([&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            QVERIFY(box != nullptr);
            // Label and buttons may have different parents, so their positions are brought into
            // the box's own coordinates before they are compared.
            const auto inBox = [box](const QWidget* child) { return QRect(child->mapTo(box, QPoint(0, 0)), child->size()); };
            for (QAbstractButton* b : box->buttons())
                (b->text() == u"&Yes" ? yes : no) = inBox(b);
            auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
            QVERIFY(label != nullptr);
            text = inBox(label);
            boxWidth = box->width();
            QTest::keyClick(box, Qt::Key_Escape);
        });
        QVERIFY(!program.window.confirm(message.toStdString()));
        QCOMPARE(script.captions, QStringList{QStringLiteral("Confirm")});
        QVERIFY(yes.isValid() && no.isValid());
        QCOMPARE(no.top(), yes.top());
        QVERIFY2(yes.top() > text.bottom(), "the buttons stand below the text");
        QVERIFY2(yes.right() < no.left() && no.left() - yes.right() <= 12, "Yes, then No, close beside it");
        // The left edge plus the right edge is twice the centre, and the box's width is twice its
        // own centre, so no half pixel is lost to a division. Buttons from 40 to 159 give 40 + 159
        // + 1 = 200; in a box 202 wide that differs by 2, one pixel off centre. The limit of 4
        // allows two pixels.
        const int pairCentreTwice = yes.left() + no.right() + 1;
        QVERIFY2(qAbs(pairCentreTwice - boxWidth) <= 4,
                 qPrintable(QStringLiteral("buttons from %1 to %2 in a box %3 wide")
                                .arg(yes.left())
                                .arg(no.right())
                                .arg(boxWidth)));
    }

    // After a save, the tree window's edits are unsaved work: the exit button
    // asks about them. What changes nothing asks nothing.
    void treeWindowEditsAreUnsavedWork_data()
    {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<bool>("asks");
        // Only a real change counts: confirming a label as it was, or asking to delete a root that
        // is kept, must leave the saved state alone.
        QTest::newRow("a label edited") << "label" << true;
        QTest::newRow("a label confirmed as it was") << "same label" << false;
        QTest::newRow("a polygon deleted") << "delete polygon" << true;
        QTest::newRow("the root kept by the delete rule") << "delete root" << false;
    }

    void treeWindowEditsAreUnsavedWork()
    {
        QFETCH(QString, edit);
        QFETCH(bool, asks);
        Program program;
        TfrmPrincipal& w = program.window;
        // Declared after program, so it is destroyed before the tree and the main window that it
        // works with.
        Tfrmpolygons frmpolygons(program.tree, &w);
        w.setPolygonWindow(&frmpolygons);
        TreeNode* polygon = program.tree.appendChild(program.tree.rootNode(), polygonLabel(0));
        program.tree.appendChild(polygon, pointLabel(0));

        const QString target = folder_.filePath(QStringLiteral("edited.plg"));
        QFile::remove(target);
        ModalScript script;
        script.then([&](QWidget* modal) { chooseFile(modal, target); });
        QTest::mouseClick(w.btnGuardar, Qt::LeftButton);
        QVERIFY(QFile::exists(target));
        // The starting point for each row: whatever is unsaved after this comes from the edit in
        // the tree window.
        QVERIFY(w.editor().state().DataSaved);

        PolygonTreeModel& model = frmpolygons.model();
        if (edit == u"label" || edit == u"same label") {
            // setData has to report success for the unchanged label too; the difference lies only
            // in whether the work counts as unsaved.
            QVERIFY(model.setData(model.indexOf(polygon), edit == u"label" ? "Polygon 7" : "Polygon 0"));
        } else {
            const TreeNode* selected = edit == u"delete root" ? program.tree.rootNode() : polygon;
            frmpolygons.polygons->selectionModel()->setCurrentIndex(model.indexOf(selected),
                                                                   QItemSelectionModel::ClearAndSelect);
            const std::size_t nodes = program.tree.nodeCount();
            frmpolygons.Borrar1Click();
            // Deleting the polygon lowers the number of nodes and a kept root leaves it as it was,
            // so asks is the right expectation for both rows.
            QCOMPARE(program.tree.nodeCount() < nodes, asks);
        }

        // Queued for every row although only some show the question. In the others the step stays
        // unused, so the captions are compared and script.done() is not checked. Escape answers
        // No, so the window closes either way.
        script.then([](QWidget* modal) { QTest::keyClick(modal, Qt::Key_Escape); });
        QTest::mouseClick(w.btnSalir, Qt::LeftButton);
        QStringList captions{QStringLiteral("Save As")};
        if (asks)
            captions << QStringLiteral("Confirm");
        QCOMPARE(script.captions, captions);
        QVERIFY(!w.isVisible());
    }

    void closingWithNothingUnsavedAsksNothing()
    {
        Program program;
        ModalScript script;
        program.window.close();
        QVERIFY(!program.window.isVisible());
        QVERIFY(script.captions.isEmpty());
    }
    // Two polygons over the test picture, saved as the editor saves them.
    QString polygonFile()
    {
        // Although it stands among the slots, Qt Test does not run this as a test, because it
        // returns a value.
        const QString path = folder_.filePath(QStringLiteral("two polygons.plg"));
        PolygonTree tree;
        createRoot(tree);
        TreeNode* root = tree.rootNode();
        for (int p = 0; p < 2; ++p) {
            TreeNode* polygon = tree.appendChild(root, polygonLabel(p));
            for (int i = 0; i < 3; ++i) {
                TreeNode* point = tree.appendChild(polygon, pointLabel(i));
                // Polygon 0 gets the corners (10, 15), (30, 40) and (50, 15); polygon 1 has the
                // same shape 30 further right, at (40, 15), (60, 40) and (80, 15). All of them lie
                // within the 120 by 90 picture, and the two shapes overlap, so drawing them
                // differently would show in the pixels.
                tree.appendChild(point, "X=" + std::to_string(10 + 30 * p + 20 * i));
                tree.appendChild(point, "Y=" + std::to_string(15 + 25 * (i % 2)));
            }
        }
        SavePolygonFile(QFile::encodeName(path).toStdString(), tree);
        return path;
    }

    // Files handed over on the command line, or dropped, in any order, go
    // through the same two commands as files chosen in the dialogs: the
    // picture first, then the polygons drawn over it. No dialog shows.
    void openedFilesGoThroughTheOpenCommands()
    {
        const QString polygons = polygonFile();
        // The model for the comparison: the same two files opened through the dialogs. It must
        // live to the end of the comparisons, since expected refers to its pixels.
        Program chosen;
        chosen.loadPicture(picturePath_);
        chosen.loadPolygons(polygons);
        const Outcome expected = chosen.outcome();
        QVERIFY(!expected.tree.empty());

        Program handedOver;
        Program dropped;
        {
            // Has no answers queued and only records: a dialog or a failure report would leave its
            // caption here. The block ends its life before the next script begins.
            ModalScript none;
            // The polygons are named first on purpose. If they were also opened first, the picture
            // would be drawn over them and the outcome would differ.
            handedOver.window.openFiles(filesToOpen(QStringList{polygons, picturePath_}));
            QVERIFY(handedOver.outcome() == expected);

            // The web address between the two files checks that one foreign entry is passed over
            // and does not spoil the drop.
            const QList<QUrl> urls{QUrl::fromLocalFile(polygons), QUrl(QStringLiteral("https://example.org/a.bmp")),
                                   QUrl::fromLocalFile(picturePath_)};
            QCOMPARE(dragAndDrop(dropped.window, urls), std::make_pair(true, true));
            // Retries because the files may be opened only after the drop event has returned.
            QTRY_VERIFY(dropped.outcome() == expected);
            QVERIFY(none.captions.isEmpty());
        }

        // The dialogs remember the handed-over files as if they were chosen.
        ModalScript script;
        QString preselected;
        script.then([&](QWidget* modal) {
            preselected = qobject_cast<QFileDialog*>(modal)->selectedFiles().value(0);
            modal->close();
        });
        QTest::mouseClick(handedOver.window.btnLoadBitmap, Qt::LeftButton);
        QCOMPARE(preselected, picturePath_);
    }

    // Each file that cannot be loaded gets the failure report its command
    // gives, in the order the files open; the next file still opens.
    void openedFilesReportEachFailureInOrder()
    {
        const QString missingPicture = folder_.filePath(QStringLiteral("missing.bmp"));
        const QString missingPolygons = folder_.filePath(QStringLiteral("missing.plg"));
        Program program;
        QStringList texts;
        {
            ModalScript script;
            // One answer for each failing file. The step appends the box's text, so the order in
            // texts is the order in which the reports came up.
            for (int i = 0; i < 2; ++i)
                script.then([&](QWidget* modal) {
                    texts << qobject_cast<QMessageBox*>(modal)->text();
                    QTest::keyClick(modal, Qt::Key_Return);
                });
            program.window.openFiles({missingPicture, missingPolygons});
        }
        QCOMPARE(texts.size(), 2);
        QVERIFY2(texts[0].contains(QStringLiteral("missing.bmp")), qPrintable(texts[0]));
        QVERIFY2(texts[1].contains(QStringLiteral("missing.plg")), qPrintable(texts[1]));

        ModalScript another;
        another.then([](QWidget* modal) { QTest::keyClick(modal, Qt::Key_Return); });
        // Now only the picture is missing. The single caption and the two polygons under the root
        // show that its failure was reported once and did not hold back the second file.
        program.window.openFiles({missingPicture, polygonFile()});
        QCOMPARE(another.captions.size(), 1);
        QVERIFY(program.tree.firstTopLevel() != nullptr && program.tree.firstTopLevel()->childCount() == 2);
    }

    void dropsWithoutLocalFilesAreRefused()
    {
        Program program;
        const QList<QUrl> urls{QUrl(QStringLiteral("https://example.org/picture.bmp"))};
        // Both parts must be refused: the drag, so that the pointer shows it, and the drop itself,
        // which dragAndDrop sends regardless.
        QCOMPARE(dragAndDrop(program.window, urls), std::make_pair(false, false));
        QVERIFY(program.window.Image1->shownImage().isNull());
    }

    void filesToOpenTakesTheFirstOfEachKind_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("picture");
        QTest::addColumn<QString>("polygons");
        // A name ending in .plg, in capitals or not, is a polygon file and any other name a
        // picture; the first of each kind is kept and later ones are dropped. In the last row
        // x.plg.bak counts as a picture, since only its ending matters, and loses to notes.txt,
        // which comes before it.
        QTest::newRow("none") << QStringList{} << ""
                              << "";
        QTest::newRow("picture alone") << QStringList{"a.emf"} << "a.emf"
                                       << "";
        QTest::newRow("polygons alone, any case") << QStringList{"a.PLG"} << ""
                                                  << "a.PLG";
        QTest::newRow("polygons named first") << QStringList{"b.plg", "a.jpg"} << "a.jpg"
                                              << "b.plg";
        QTest::newRow("more of each") << QStringList{"a.bmp", "b.plg", "c.ico", "d.plg"} << "a.bmp"
                                      << "b.plg";
        QTest::newRow("any other name is a picture") << QStringList{"notes.txt", "x.plg.bak"} << "notes.txt"
                                                     << "";
    }

    void filesToOpenTakesTheFirstOfEachKind()
    {
        QFETCH(QStringList, names);
        QFETCH(QString, picture);
        QFETCH(QString, polygons);
        const FilesToOpen files = filesToOpen(names);
        QCOMPARE(files.picture, picture);
        QCOMPARE(files.polygons, polygons);
    }

    // Ctrl+Z takes back a stored polygon and Ctrl+Y or Ctrl+Shift+Z stores it
    // again; after the undo, a save writes the file saved before the store.
    void undoAndRedoKeys()
    {
        Program program;
        TfrmPrincipal& w = program.window;
        program.loadPicture(picturePath_);
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        const std::string before = outline(program.tree);
        // Written from the tree directly and not through btnGuardar, so the editor's DataSaved
        // flag takes no part in it.
        const QByteArray savedBefore = saveNow(program.tree);
        QTest::mouseClick(w.btnNewPol, Qt::LeftButton);
        QTest::mouseClick(w.Image1, Qt::LeftButton, {}, QPoint(10, 10));
        // The click before and this double-click give one corner each, so the stored polygon has
        // just two.
        program.doubleClick(Qt::LeftButton, QPoint(60, 50));
        QTest::mouseClick(w.btnToTree, Qt::LeftButton);
        const std::string stored = outline(program.tree);
        const QByteArray savedStored = save(w, QStringLiteral("stored.plg"));
        QCOMPARE(savedStored, saveNow(program.tree));
        QVERIFY(w.editor().state().DataSaved);

        QTest::keyClick(&w, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(outline(program.tree), before);
        // The file on disk holds the stored polygon and the tree no longer does, so an undo after
        // a save makes the work unsaved again.
        QVERIFY(!w.editor().state().DataSaved);
        QCOMPARE(saveNow(program.tree), savedBefore);
        QTest::keyClick(&w, Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(outline(program.tree), stored);
        // The second undo is there so that the other redo key has something to bring back.
        QTest::keyClick(&w, Qt::Key_Z, Qt::ControlModifier);
        QTest::keyClick(&w, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(saveNow(program.tree), savedStored);
        QCOMPARE(program.panel(0), QStringLiteral("Esperando"));
    }

    // Backspace takes back the last corner: the picture shown is again as it
    // was before it, and the pending count goes back up.
    void backspaceTakesBackTheLastCorner()
    {
        Program program;
        TfrmPrincipal& w = program.window;
        program.loadPicture(picturePath_);
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QTest::mouseClick(w.btnNewPol, Qt::LeftButton);
        QTest::mouseClick(w.Image1, Qt::LeftButton, {}, QPoint(10, 10));
        QTest::mouseClick(w.Image1, Qt::LeftButton, {}, QPoint(60, 10));
        // The copy is essential: shownImage is a view on the raster's pixels, and without it both
        // sides of the comparisons below would change together.
        const QImage before = w.Image1->shownImage().copy();
        QTest::mouseClick(w.Image1, Qt::LeftButton, {}, QPoint(20, 12)); // back across the last marker
        QCOMPARE(program.panel(2), QStringLiteral("Puntos pendientes : 97"));
        QVERIFY(w.Image1->shownImage() != before);

        QTest::keyClick(&w, Qt::Key_Backspace);
        QCOMPARE(w.Image1->shownImage(), before);
        // (19, 11) lies within the marker of the corner just taken back, at (20, 12). Its colour
        // in a grab shows that the window was repainted and not only the raster restored.
        QCOMPARE(w.Image1->grab().toImage().pixel(19, 11), kPictureColor);
        QCOMPARE(program.panel(2), QStringLiteral("Puntos pendientes : 98"));
        QCOMPARE(w.editor().state().PointCount, 2);
        // The capture goes on from the corner before.
        program.doubleClick(Qt::LeftButton, QPoint(10, 50));
        // (35, 30) is halfway between the second corner (60, 10) and the new one (10, 50). A line
        // drawn from the removed corner at (20, 12) would not pass there.
        QCOMPARE(program.rasterPixel(35, 30), kInvertedColor);
        QTest::mouseClick(w.btnToTree, Qt::LeftButton);
        QCOMPARE(outline(program.tree),
                 std::string("Polygons\n"
                             "\tPolygon 0\n"
                             "\t\tPoint 0\n\t\t\tX=10\n\t\t\tY=10\n"
                             "\t\tPoint 1\n\t\t\tX=60\n\t\t\tY=10\n"
                             "\t\tPoint 2\n\t\t\tX=10\n\t\t\tY=50\n"));
    }

    // While a capture runs, Ctrl+Z takes back the last corner as Backspace
    // does, and the polygon stored before stays.
    void ctrlZWhileCapturingTakesBackTheLastCorner()
    {
        Program program;
        TfrmPrincipal& w = program.window;
        program.loadPicture(picturePath_);
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QTest::mouseClick(w.btnNewPol, Qt::LeftButton);
        QTest::mouseClick(w.Image1, Qt::LeftButton, {}, QPoint(10, 10));
        program.doubleClick(Qt::LeftButton, QPoint(60, 50));
        QTest::mouseClick(w.btnToTree, Qt::LeftButton);
        const std::string stored = outline(program.tree);

        QTest::mouseClick(w.btnNewPol, Qt::LeftButton);
        QTest::mouseClick(w.Image1, Qt::LeftButton, {}, QPoint(20, 20));
        const QImage before = w.Image1->shownImage().copy();
        QTest::mouseClick(w.Image1, Qt::LeftButton, {}, QPoint(40, 12));
        QTest::keyClick(&w, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(w.editor().state().PointCount, 1);
        QCOMPARE(w.Image1->shownImage(), before);
        QCOMPARE(outline(program.tree), stored);
    }

private:
    // The bytes a save of the tree writes now, as btnGuardar writes them.
    QByteArray saveNow(const PolygonTree& tree)
    {
        // The same file is written anew on each call, so the bytes are read back at once and
        // returned; the file itself must not be relied on later.
        const QString path = folder_.filePath(QStringLiteral("now.plg"));
        SavePolygonFile(path.toStdString(), tree);
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("not saved");
    }

    // Saves through btnGuardar and the SD dialog; the bytes written.
    QByteArray save(TfrmPrincipal& w, const QString& name)
    {
        const QString path = folder_.filePath(name);
        ModalScript script;
        script.then([path](QWidget* modal) { chooseFile(modal, path); });
        QTest::mouseClick(w.btnGuardar, Qt::LeftButton);
        // The keys go to the active window once the dialog is gone.
        w.activateWindow();
        // QVERIFY cannot be used here, because it returns without a value. A failure is handed
        // back as a short text instead, which cannot match the bytes of a polygon file.
        if (!QTest::qWaitForWindowActive(&w))
            return "not active";
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return "not saved";
        return file.readAll();
    }
};

// Supplies main with a QApplication and runs the class above. The moc file is included below
// because a class with Q_OBJECT that is declared in a source file needs its generated code in the
// same translation unit.
QTEST_MAIN(MainWindowTest)
#include "MainWindowTest.moc"
