// The stored polygons and the capture drawn over the zoomed-out picture,
// driven through the main window: they show below 100% and never at 100%,
// follow a store, an undo and a redo, stop where the redraw stops, and never
// reach into the picture's raster.
#include "ui/ZoomedOutOverlay.h"
#include "store/format/TreeShape.h"
#include "store/tree/PolygonTree.h"
#include "tests/ui/SolidPicture.h"
#include "ui/FlatButton.h"
#include "ui/ImageView.h"
#include "ui/Unit1.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QtTest>

#include <string>
#include <vector>

using namespace quorvel;

namespace {

const QRgb kPictureColor = qRgb(120, 130, 140);

QString pictureFile(QSize size) { return solidPictureFile(size, kPictureColor); }

struct Program {
    PolygonTree tree;
    TfrmPrincipal window{tree};

    Program()
    {
        window.FormCreate();
        createRoot(tree);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.openFiles({pictureFile({200, 150}), {}});
    }

    void addPolygon(const std::vector<QPoint>& corners, const std::string& firstX = {})
    {
        TreeNode* polygon = tree.appendChild(tree.rootNode(), "Polygon");
        for (std::size_t i = 0; i < corners.size(); ++i) {
            TreeNode* point = tree.appendChild(polygon, "Point " + std::to_string(i));
            tree.appendChild(point, i == 0 && !firstX.empty() ? firstX : "X=" + std::to_string(corners[i].x()));
            tree.appendChild(point, "Y=" + std::to_string(corners[i].y()));
        }
    }

    ImageView& view() { return *window.Image1; }
    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::ControlModifier)
    {
        QTest::keyClick(&window, key, modifiers);
    }
    QPoint onView(QPoint p) const
    {
        const double zoom = window.Image1->zoom();
        return {int((p.x() + 0.5) * zoom), int((p.y() + 0.5) * zoom)};
    }
    void press(QPoint picture) { QTest::mouseClick(&view(), Qt::LeftButton, {}, onView(picture)); }
    // As a user double-clicks: a click, then Qt's double-click event in place
    // of the second press.
    void doubleClick(QPoint picture)
    {
        press(picture);
        const QPoint at = onView(picture);
        QMouseEvent event(QEvent::MouseButtonDblClick, at, view().mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(&view(), &event);
        QTest::mouseRelease(&view(), Qt::LeftButton, {}, at);
    }

    // Whether the overlay's outline shows at the middle of the line from a
    // to b, in the picture pixels.
    bool outlineBetween(QPoint a, QPoint b)
    {
        const QImage painted = view().grab().toImage();
        const QPoint middle = (onView(a) + onView(b)) / 2;
        return painted.pixel(middle) == kZoomedOutOutline;
    }
    bool overlayAnywhere()
    {
        const QImage painted = view().grab().toImage().convertToFormat(QImage::Format_RGB32);
        for (int y = 0; y < painted.height(); ++y)
            for (int x = 0; x < painted.width(); ++x)
                if (painted.pixel(x, y) == kZoomedOutOutline || painted.pixel(x, y) == kZoomedOutRim)
                    return true;
        return false;
    }
};

} // namespace

class ZoomedOutOverlayTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }

    void storedPolygonsShowOnlyBelowFullSize()
    {
        Program program;
        program.addPolygon({{20, 20}, {120, 20}, {120, 100}, {20, 100}});
        program.window.btnRefresh->click();
        QVERIFY(!program.overlayAnywhere());

        program.key(Qt::Key_Minus);
        QCOMPARE(program.view().zoom(), 0.5);
        const QImage raster = program.view().shownImage().copy();
        QVERIFY(program.outlineBetween({20, 20}, {120, 20}));
        QVERIFY(program.outlineBetween({120, 20}, {120, 100}));
        QVERIFY(program.outlineBetween({20, 100}, {20, 20}));
        // Inside and outside the outline the picture shows.
        QCOMPARE(program.view().grab().toImage().pixel(program.onView({70, 60})), kPictureColor);
        QCOMPARE(program.view().grab().toImage().pixel(program.onView({160, 130})), kPictureColor);
        QCOMPARE(program.view().shownImage(), raster);

        program.key(Qt::Key_0);
        QVERIFY(!program.overlayAnywhere());
    }

    // Only the polygons the redraw draws: none from the first it cannot read.
    void stopsWhereTheRedrawStops()
    {
        Program program;
        program.addPolygon({{10, 10}, {60, 10}, {60, 60}});
        program.addPolygon({{100, 10}, {150, 10}, {150, 60}}, "X=left");
        program.addPolygon({{10, 80}, {60, 80}, {60, 130}});
        program.key(Qt::Key_Minus);
        QVERIFY(program.outlineBetween({10, 10}, {60, 10}));
        QVERIFY(!program.outlineBetween({100, 10}, {150, 10}));
        QVERIFY(!program.outlineBetween({10, 80}, {60, 80}));
    }

    void followsTheCaptureAStoreAnUndoAndARedo()
    {
        Program program;
        program.key(Qt::Key_Minus);
        program.window.btnNewPol->click();
        program.press({20, 20});
        program.press({120, 20});
        QVERIFY(program.outlineBetween({20, 20}, {120, 20}));
        program.press({120, 100});
        program.doubleClick({20, 100});
        QCOMPARE(program.window.editor().state().EditState, EditPhase::Closed);
        QVERIFY(program.outlineBetween({20, 100}, {20, 20}));
        program.window.btnToTree->click();
        QCOMPARE(program.tree.rootNode()->childCount(), 1);
        QCOMPARE(program.window.editor().state().PointCount, 0);
        QVERIFY(program.outlineBetween({20, 20}, {120, 20}));
        QVERIFY(program.outlineBetween({20, 100}, {20, 20}));

        program.key(Qt::Key_Z);
        QCOMPARE(program.tree.rootNode()->childCount(), 0);
        QVERIFY(!program.overlayAnywhere());
        program.key(Qt::Key_Y);
        QVERIFY(program.outlineBetween({120, 20}, {120, 100}));
    }
};

QTEST_MAIN(ZoomedOutOverlayTest)
#include "ZoomedOutOverlayTest.moc"
