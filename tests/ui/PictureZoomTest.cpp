// Zoom and pan of the main window's picture area, driven through the window
// as a user does: the picture coordinates the editor gets, the pixels it
// draws and the view's size must not depend on the zoom.
#include "ui/PictureZoom.h"
#include "store/format/TreeShape.h"
#include "store/tree/PolygonTree.h"
#include "ui/FlatButton.h"
#include "ui/ImageView.h"
#include "ui/StatusBar.h"
#include "ui/Unit1.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QWheelEvent>
#include <QtTest>

using namespace quorvel;

namespace {

// A picture whose every pixel differs from its neighbours, a 1-pixel
// checkerboard of black and white, written as a BMP file and opened as a user
// opens it: a pixel shown in the wrong place or not averaged shows.
QString patternFile(QSize size)
{
    static QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("pattern-%1x%2.bmp").arg(size.width()).arg(size.height()));
    if (!QFile::exists(path)) {
        QImage image(size, QImage::Format_RGB32);
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x)
                image.setPixel(x, y, (x + y) % 2 == 0 ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
        image.save(path, "BMP");
    }
    return path;
}

struct Program {
    PolygonTree tree;
    TfrmPrincipal window{tree};

    explicit Program(QSize picture = {300, 200})
    {
        window.FormCreate();
        createRoot(tree);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.openFiles({patternFile(picture), {}});
        QCOMPARE(window.Image1->size(), picture);
    }

    ImageView& view() { return *window.Image1; }
    QScrollBar& horizontal() { return *window.ScrollBox1->horizontalScrollBar(); }
    QScrollBar& vertical() { return *window.ScrollBox1->verticalScrollBar(); }
    QString panel(int i) const { return window.statusb->panelText(i); }
    const EditorState& state() { return window.editor().state(); }
    QImage raster() { return window.Image1->shownImage().copy(); }

    void key(int key, Qt::KeyboardModifiers modifiers = Qt::ControlModifier)
    {
        QTest::keyClick(&window, Qt::Key(key), modifiers);
    }
    void wheel(QPoint inViewport, int angle, Qt::KeyboardModifiers modifiers)
    {
        QWidget* viewport = window.ScrollBox1->viewport();
        const QPointF global = viewport->mapToGlobal(QPointF(inViewport));
        QWheelEvent event(QPointF(inViewport), global, QPoint(), QPoint(0, angle), Qt::NoButton, modifiers,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(viewport, &event);
    }
    // The picture pixel under a place in the area's viewport.
    QPoint pictureUnder(QPoint inViewport)
    {
        return view().pictureAt(QPointF(view().mapFrom(window.ScrollBox1->viewport(), inViewport)));
    }
};

} // namespace

class PictureZoomTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }

    void keysStepThroughTheLadder()
    {
        Program program;
        ImageView& view = program.view();
        QCOMPARE(view.zoom(), 1.0);
        QVERIFY(!program.window.zoom->zoomLabel().isVisible());

        program.key(Qt::Key_Plus);
        QCOMPARE(view.zoom(), 2.0);
        QCOMPARE(view.size(), QSize(600, 400));
        QVERIFY(program.window.zoom->zoomLabel().isVisible());
        QCOMPARE(program.window.zoom->zoomLabel().text(), QStringLiteral("200%"));
        program.key(Qt::Key_Equal);
        QCOMPARE(view.zoom(), 4.0);
        for (int i = 0; i < 4; ++i)
            program.key(Qt::Key_Minus);
        QCOMPARE(view.zoom(), 0.25);
        QCOMPARE(view.size(), QSize(75, 50));
        QCOMPARE(program.window.zoom->zoomLabel().text(), QStringLiteral("25%"));
        for (int i = 0; i < 10; ++i)
            program.key(Qt::Key_Minus);
        QCOMPARE(view.zoom(), 1.0 / 32);
        for (int i = 0; i < 20; ++i)
            program.key(Qt::Key_Plus);
        QCOMPARE(view.zoom(), 32.0);

        // Back to 100%: exactly the view there was before any zoom.
        program.key(Qt::Key_0);
        QCOMPARE(view.zoom(), 1.0);
        QCOMPARE(view.size(), QSize(300, 200));

        // Fit: the whole picture, as large as the area allows, no scroll bar.
        program.key(Qt::Key_9);
        const QSize room = program.window.ScrollBox1->maximumViewportSize();
        QVERIFY(view.width() <= room.width() && view.height() <= room.height());
        QVERIFY(view.width() == room.width() || view.height() == room.height() || view.width() >= room.width() - 1
                || view.height() >= room.height() - 1);
        QVERIFY(!program.horizontal().isVisible() && !program.vertical().isVisible());
    }

    // A press lands on the picture pixel under the pointer at any zoom and
    // scroll position, and the X and Y panels agree with it.
    void pointerLandsOnThePixelUnderIt_data()
    {
        QTest::addColumn<double>("zoom");
        QTest::addColumn<QPoint>("scroll");
        QTest::addColumn<QPoint>("pixel");
        QTest::newRow("400%, scrolled") << 4.0 << QPoint(333, 101) << QPoint(123, 57);
        QTest::newRow("200%, at the origin") << 2.0 << QPoint(0, 0) << QPoint(7, 190);
        QTest::newRow("25%") << 0.25 << QPoint(0, 0) << QPoint(288, 196);
        QTest::newRow("1/32") << 1.0 / 32 << QPoint(0, 0) << QPoint(64, 96);
    }

    void pointerLandsOnThePixelUnderIt()
    {
        QFETCH(double, zoom);
        QFETCH(QPoint, scroll);
        QFETCH(QPoint, pixel);
        Program program;
        program.window.zoom->zoomTo(zoom, QPoint());
        program.horizontal().setValue(scroll.x());
        program.vertical().setValue(scroll.y());
        QTest::mouseClick(program.window.btnNewPol, Qt::LeftButton);

        // Zoomed in, near the far corner of the square that shows the pixel
        // (rounding instead of flooring lands on the next one); zoomed out,
        // on the screen pixel whose first picture pixel it is.
        const double inside = zoom >= 1 ? zoom * 0.9 : 0;
        const QPoint at(int(pixel.x() * zoom + inside), int(pixel.y() * zoom + inside));
        QTest::mouseMove(&program.view(), at);
        QCOMPARE(program.panel(3), QStringLiteral("X:%1").arg(pixel.x()));
        QCOMPARE(program.panel(4), QStringLiteral("Y:%1").arg(pixel.y()));
        QTest::mouseClick(&program.view(), Qt::LeftButton, {}, at);
        QCOMPARE(program.state().PointCount, 1);
        QCOMPARE(program.state().Points[0].X, pixel.x());
        QCOMPARE(program.state().Points[0].Y, pixel.y());
    }

    // A zoom by key moves the picture under a pointer that stays still: the X
    // and Y panels show the pixel now under it, without waiting for a move.
    void panelsFollowTheZoomUnderAStillPointer()
    {
        Program program;
        QWidget* viewport = program.window.ScrollBox1->viewport();
        const QPoint at(100, 60); // in the viewport, over the picture at every zoom below
        QTest::mouseMove(&program.view(), program.view().mapFrom(viewport, at));
        QCOMPARE(program.panel(3), QStringLiteral("X:%1").arg(program.pictureUnder(at).x()));
        for (const int key : {Qt::Key_Plus, Qt::Key_Plus, Qt::Key_0, Qt::Key_Minus}) {
            program.key(key);
            const QPoint pixel = program.pictureUnder(at);
            QCOMPARE(program.panel(3), QStringLiteral("X:%1").arg(pixel.x()));
            QCOMPARE(program.panel(4), QStringLiteral("Y:%1").arg(pixel.y()));
        }
        // Once the pointer has left the picture a zoom reports nothing.
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(&program.view(), &leave);
        const QString x = program.panel(3);
        program.key(Qt::Key_Plus);
        QCOMPARE(program.panel(3), x);
    }

    // The same corners clicked at 25% and at 100% draw the same pixels.
    void captureIsTheSameAtAnyZoom()
    {
        const QList<QPoint> corners{{20, 16}, {280, 40}, {200, 180}, {12, 120}};
        QImage drawn[2];
        const double zooms[2] = {1, 0.25};
        for (int i = 0; i < 2; ++i) {
            Program program;
            program.window.zoom->zoomTo(zooms[i], QPoint());
            QTest::mouseClick(program.window.btnNewPol, Qt::LeftButton);
            for (const QPoint& corner : corners)
                QTest::mouseClick(&program.view(), Qt::LeftButton, {}, corner * zooms[i]);
            const QPoint last = corners.last() * zooms[i];
            QTest::mouseDClick(&program.view(), Qt::LeftButton, {}, last);
            QCOMPARE(program.state().PointCount, int(corners.size()));
            drawn[i] = program.raster();
        }
        QVERIFY(drawn[0] == drawn[1]);
    }

    // Ctrl+wheel zooms about the pointer; Shift+wheel scrolls sideways.
    void wheelZoomsAboutThePointerAndScrolls()
    {
        Program program({3000, 2000});
        program.horizontal().setValue(1000);
        program.vertical().setValue(600);
        const QPoint pointer(310, 170);
        const QPoint before = program.pictureUnder(pointer);
        program.wheel(pointer, 120, Qt::ControlModifier);
        QCOMPARE(program.view().zoom(), 2.0);
        QCOMPARE(program.pictureUnder(pointer), before);
        program.wheel(pointer, -240, Qt::ControlModifier);
        QCOMPARE(program.view().zoom(), 0.5);
        QCOMPARE(program.pictureUnder(pointer), before);

        program.key(Qt::Key_0);
        const int top = program.vertical().value();
        const int left = program.horizontal().value();
        program.wheel(pointer, -120, Qt::ShiftModifier);
        QVERIFY(program.horizontal().value() > left);
        QCOMPARE(program.vertical().value(), top);
    }

    // Dragging with Space held pans and adds no corner; without Space a
    // press adds one as before.
    void spaceDragPansWithoutAddingCorners()
    {
        Program program({3000, 2000});
        QTest::mouseClick(program.window.btnNewPol, Qt::LeftButton);
        const QString pending = program.panel(2);
        QTest::keyPress(&program.window, Qt::Key_Space);
        QTest::mousePress(&program.view(), Qt::RightButton, {}, QPoint(300, 200));
        QTest::mouseMove(&program.view(), QPoint(200, 150));
        QTest::mouseRelease(&program.view(), Qt::RightButton, {}, QPoint(200, 150));
        QTest::keyRelease(&program.window, Qt::Key_Space);
        QCOMPARE(program.horizontal().value(), 100);
        QCOMPARE(program.vertical().value(), 50);
        QCOMPARE(program.state().PointCount, 0);
        QCOMPARE(program.panel(2), pending);

        QTest::mouseClick(&program.view(), Qt::RightButton, {}, QPoint(400, 300));
        QCOMPARE(program.state().PointCount, 1);
        QCOMPARE(program.state().Points[0].X, 400);
    }

    // Zoomed out, the view first shows every n-th pixel and, once still, the
    // average of the pixels each screen pixel covers: grey for the
    // checkerboard. A mark shows at once.
    void zoomedOutViewAveragesOnceStill()
    {
        Program program;
        program.window.zoom->zoomTo(0.5, QPoint());
        const QRgb sampled = program.view().grab().toImage().pixel(10, 10);
        QVERIFY(sampled == qRgb(0, 0, 0) || sampled == qRgb(255, 255, 255));
        QTRY_VERIFY(program.view().smoothViewReady());
        const QColor averaged = program.view().grab().toImage().pixelColor(10, 10);
        QVERIFY2(std::abs(averaged.red() - 128) <= 1 && averaged.red() == averaged.blue(), qPrintable(averaged.name()));

        QTest::mouseClick(program.window.btnNewPol, Qt::LeftButton);
        QTest::mouseClick(&program.view(), Qt::LeftButton, {}, QPoint(50, 50));
        QVERIFY(!program.view().smoothViewReady());
        const QImage shown = program.view().grab().toImage();
        QCOMPARE(shown.pixelColor(50, 50), QColor(255, 0, 0));
    }
};

QTEST_MAIN(PictureZoomTest)
#include "PictureZoomTest.moc"
