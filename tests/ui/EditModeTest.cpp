// The edit mode driven through the main window as a user drives it: Ctrl+E,
// presses, drags and double-clicks on Image1 at several zooms, the mode's
// keys, and the tree window beside it. Each edit is checked in the tree, in
// the picture (as "Redibujar" would leave it) and through undo and redo.
#include "core/raster/ImageControl.h"
#include "store/format/TreeShape.h"
#include "store/tree/PolygonTree.h"
#include "tests/store/TreeOutline.h"
#include "tests/ui/ModalScript.h"
#include "tests/ui/SolidPicture.h"
#include "ui/EditGestures.h"
#include "ui/FlatButton.h"
#include "ui/ImageView.h"
#include "ui/PictureZoom.h"
#include "ui/PolygonTreeModel.h"
#include "ui/Unit1.h"
#include "ui/poligonsunit.h"

#include <QApplication>
#include <QComboBox>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTreeView>
#include <QtTest>

#include <string>
#include <vector>

using namespace quorvel;

namespace {

const QRgb kPictureColor = qRgb(200, 220, 240);
const QRgb kSelectionColor = qRgb(0, 220, 255);

QString pictureFile(QSize size) { return solidPictureFile(size, kPictureColor); }

// Counts the presses that reach a widget.
class PressCounter : public QObject {
public:
    explicit PressCounter(QWidget& widget) { widget.installEventFilter(this); }
    int presses = 0;

protected:
    bool eventFilter(QObject* /*watched*/, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonPress)
            ++presses;
        return false;
    }
};

struct Program {
    PolygonTree tree;
    TfrmPrincipal window{tree};
    Tfrmpolygons treeWindow{tree, &window};

    explicit Program(QSize picture = {200, 150})
    {
        window.FormCreate();
        createRoot(tree);
        window.setPolygonWindow(&treeWindow);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.openFiles({pictureFile(picture), {}});
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
    }

    // A polygon of the given corners, put straight into the tree.
    TreeNode* addPolygon(const std::string& label, const std::vector<QPoint>& corners)
    {
        TreeNode* polygon = tree.appendChild(tree.rootNode(), label);
        for (std::size_t i = 0; i < corners.size(); ++i) {
            TreeNode* point = tree.appendChild(polygon, "Point " + std::to_string(i));
            tree.appendChild(point, "X=" + std::to_string(corners[i].x()));
            tree.appendChild(point, "Y=" + std::to_string(corners[i].y()));
        }
        return polygon;
    }
    TreeNode* square() { return addPolygon("Polygon 0", {{20, 20}, {80, 20}, {80, 80}, {20, 80}}); }

    Editor& editor() { return window.editor(); }
    EditMode& mode() { return editor().editMode(); }
    ImageView& view() { return *window.Image1; }
    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(&window, key, modifiers);
    }
    void enter()
    {
        key(Qt::Key_E, Qt::ControlModifier);
        QVERIFY(mode().on());
    }

    // Picture pixel p's centre on the view at the current zoom, plus a few
    // screen pixels.
    QPoint onView(QPoint p, QPoint offset = {}) const
    {
        const double zoom = window.Image1->zoom();
        return QPoint(int((p.x() + 0.5) * zoom), int((p.y() + 0.5) * zoom)) + offset;
    }
    void mouse(QEvent::Type type, QPoint at, Qt::MouseButtons held)
    {
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, at, view().mapToGlobal(at), button, held, Qt::NoModifier);
        QApplication::sendEvent(&view(), &event);
    }
    void hover(QPoint picture) { mouse(QEvent::MouseMove, onView(picture), Qt::NoButton); }
    void click(QPoint picture, QPoint offset = {})
    {
        mouse(QEvent::MouseButtonPress, onView(picture, offset), Qt::LeftButton);
        mouse(QEvent::MouseButtonRelease, onView(picture, offset), Qt::NoButton);
    }
    // The whole sequence of a double-click: press, release, double-click, release.
    void doubleClick(QPoint picture)
    {
        click(picture);
        mouse(QEvent::MouseButtonDblClick, onView(picture), Qt::LeftButton);
        mouse(QEvent::MouseButtonRelease, onView(picture), Qt::NoButton);
    }
    void press(QPoint picture) { mouse(QEvent::MouseButtonPress, onView(picture), Qt::LeftButton); }
    void dragTo(QPoint picture) { mouse(QEvent::MouseMove, onView(picture), Qt::LeftButton); }
    void release(QPoint picture) { mouse(QEvent::MouseButtonRelease, onView(picture), Qt::NoButton); }

    // The corner of a polygon as its labels say.
    static QPoint corner(const TreeNode* polygon, int row)
    {
        const TreeNode* point = polygon->child(row);
        return {std::stoi(std::string(point->child(0)->label().substr(2))),
                std::stoi(std::string(point->child(1)->label().substr(2)))};
    }
    std::optional<EditMode::Selection> selection() { return mode().selection(); }

    // The picture shown equals what "Redibujar" makes of the tree now.
    bool showsTheRedraw()
    {
        const QImage shown = view().shownImage().copy();
        editor().btnRefreshClick();
        view().syncWithControl();
        return view().shownImage() == shown;
    }
};

using Selection = EditMode::Selection;

} // namespace

class EditModeTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }

    void ctrlEEntersAndLeavesTheMode()
    {
        Program program;
        TfrmPrincipal& w = program.window;
        const QLabel& label = w.editGestures->modeLabel();
        QVERIFY(!label.isVisible());
        program.enter();
        QVERIFY(label.isVisible());
        QCOMPARE(label.text(), QStringLiteral("Modo edición"));
        QCOMPARE(w.Image1->cursor().shape(), Qt::PointingHandCursor);
        program.key(Qt::Key_E, Qt::ControlModifier);
        QVERIFY(!program.mode().on());
        QVERIFY(!label.isVisible());
        QCOMPARE(w.Image1->cursor().shape(), Qt::ArrowCursor);

        program.enter();
        // The label keeps to the area's top-right corner.
        w.resize(w.width() + 100, w.height());
        QTRY_COMPARE(label.geometry().right(), w.ScrollBox1->viewport()->geometry().right() - 4);
        QVERIFY(w.ScrollBox1->viewport()->geometry().right() > 750);
        program.key(Qt::Key_Escape);
        QVERIFY(!program.mode().on());

        // A new polygon leaves the mode; while it is captured the mode stays off.
        program.enter();
        QTest::mouseClick(w.btnNewPol, Qt::LeftButton);
        QVERIFY(!program.mode().on());
        QVERIFY(!label.isVisible());
        program.click({10, 10});
        QCOMPARE(program.editor().state().PointCount, 1);
        program.key(Qt::Key_E, Qt::ControlModifier);
        QVERIFY(!program.mode().on());
        QVERIFY(!label.isVisible());
    }

    // Outside the mode the mode's keys do nothing, and a press adds a corner.
    void outsideTheModeTheKeysAndPressesAreTheCaptures()
    {
        Program program;
        TreeNode* polygon = program.square();
        const std::string before = outline(program.tree);
        program.enter();
        program.click({20, 20});
        program.key(Qt::Key_Escape);
        for (const Qt::Key key : {Qt::Key_Delete, Qt::Key_Right, Qt::Key_Escape})
            program.key(key);
        QCOMPARE(outline(program.tree), before);
        QTest::mouseClick(program.window.btnNewPol, Qt::LeftButton);
        program.click({20, 20});
        QCOMPARE(program.editor().state().PointCount, 1);
        QCOMPARE(Program::corner(polygon, 0), QPoint(20, 20));
    }

    void labelsOverThePictureLetPressesThrough_data()
    {
        QTest::addColumn<QString>("label");
        QTest::newRow("the zoom") << "zoomLabel";
        QTest::newRow("the edit mode") << "editModeLabel";
    }

    void labelsOverThePictureLetPressesThrough()
    {
        QFETCH(QString, label);
        Program program({900, 700});
        TfrmPrincipal& w = program.window;
        if (label == u"zoomLabel")
            program.key(Qt::Key_0, Qt::ControlModifier);
        else
            program.enter();
        auto* shown = w.ScrollBox1->findChild<QLabel*>(label);
        QVERIFY(shown != nullptr);
        QVERIFY(shown->isVisible());
        PressCounter counter(*w.Image1);
        const QPoint at = shown->mapTo(&w, shown->rect().center());
        QTest::mouseClick(w.windowHandle(), Qt::LeftButton, {}, at);
        QCOMPARE(counter.presses, 1);
    }

    void clickSelectsAndHoverShowsWhatItWouldTake()
    {
        Program program;
        TreeNode* square = program.square();
        TreeNode* other = program.addPolygon("Polygon 1", {{100, 20}, {150, 20}, {150, 60}});
        program.enter();
        program.hover({50, 50});
        QCOMPARE(program.mode().hover().value().polygon, square);
        QVERIFY(!program.selection());
        program.click({50, 50});
        QCOMPARE(program.selection(), (Selection{square, -1}));
        program.click({80, 80});
        QCOMPARE(program.selection(), (Selection{square, 2}));
        program.click({125, 20});
        QCOMPARE(program.selection(), (Selection{other, -1}));
        program.click({190, 140});
        QVERIFY(!program.selection());
        QVERIFY(program.editor().state().DataSaved);
    }

    // The selection is painted over the picture, never into the raster, and
    // its handles and hit areas keep their screen size.
    void handlesKeepTheirScreenSize_data()
    {
        QTest::addColumn<int>("stepsIn");
        QTest::newRow("100%") << 0;
        QTest::newRow("400%") << 2;
        QTest::newRow("50%") << -1;
    }

    void handlesKeepTheirScreenSize()
    {
        QFETCH(int, stepsIn);
        Program program;
        TreeNode* square = program.square();
        for (int i = 0; i < std::abs(stepsIn); ++i)
            program.key(stepsIn > 0 ? Qt::Key_Plus : Qt::Key_Minus, Qt::ControlModifier);
        program.enter();
        const QImage raster = program.view().shownImage().copy();
        // Four screen pixels off the corner still take its handle.
        program.click({80, 20}, {4, 0});
        QCOMPARE(program.selection(), (Selection{square, 1}));
        const QImage painted = program.view().grab().toImage();
        const QPoint handle = program.onView({80, 20});
        QCOMPARE(painted.pixel(handle + QPoint(2, 2)), kSelectionColor);
        QCOMPARE(painted.pixel(handle + QPoint(6, 6)), kPictureColor);
        QCOMPARE(program.view().shownImage(), raster);
    }

    void draggingACornerMovesIt()
    {
        Program program;
        TreeNode* square = program.square();
        program.enter();
        const QImage before = program.view().shownImage().copy();
        program.press({80, 20});
        program.dragTo({90, 10});
        // Only the overlay follows the drag.
        QCOMPARE(Program::corner(square, 1), QPoint(80, 20));
        QCOMPARE(program.view().shownImage(), before);
        program.dragTo({95, 12});
        program.release({95, 12});
        QCOMPARE(Program::corner(square, 1), QPoint(95, 12));
        QVERIFY(!program.editor().state().DataSaved);
        QVERIFY(program.showsTheRedraw());
        program.key(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(Program::corner(square, 1), QPoint(80, 20));
        program.key(Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(Program::corner(square, 1), QPoint(95, 12));
    }

    // An undo by key while the button is held changes the tree under the
    // drag: the release then changes nothing.
    void aDragOverWhichTheTreeChangedIsGivenUp()
    {
        Program program;
        TreeNode* square = program.square();
        program.enter();
        program.click({80, 20});
        program.key(Qt::Key_Right);
        program.press({81, 20});
        program.dragTo({90, 30});
        program.key(Qt::Key_Z, Qt::ControlModifier);
        program.release({90, 30});
        QCOMPARE(Program::corner(square, 1), QPoint(80, 20));
    }

    void draggingInsideTheSelectedPolygonMovesIt()
    {
        Program program;
        TreeNode* square = program.square();
        program.enter();
        const std::string before = outline(program.tree);
        // The press that selects does not move.
        program.press({50, 50});
        program.dragTo({60, 60});
        program.release({60, 60});
        QCOMPARE(outline(program.tree), before);
        program.press({50, 50});
        program.dragTo({55, 53});
        program.release({55, 53});
        QCOMPARE(Program::corner(square, 0), QPoint(25, 23));
        QCOMPARE(Program::corner(square, 2), QPoint(85, 83));
        QVERIFY(program.showsTheRedraw());
        program.key(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(outline(program.tree), before);
    }

    void aDoubleClickOnAnEdgeInsertsACorner()
    {
        Program program;
        TreeNode* square = program.square();
        program.enter();
        const std::string before = outline(program.tree);
        program.click({50, 50});
        program.doubleClick({35, 20});
        QCOMPARE(square->childCount(), 5);
        QCOMPARE(square->child(1)->label(), "Point 4");
        QCOMPARE(Program::corner(square, 1), QPoint(35, 20));
        QCOMPARE(program.selection(), (Selection{square, 1}));
        QVERIFY(program.showsTheRedraw());
        program.key(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(outline(program.tree), before);
    }

    void draggingAMidpointInsertsAndMovesACorner()
    {
        Program program;
        TreeNode* square = program.square();
        program.enter();
        const std::string before = outline(program.tree);
        program.click({50, 50});
        program.press({50, 20});
        program.dragTo({50, 5});
        program.release({50, 5});
        QCOMPARE(square->childCount(), 5);
        QCOMPARE(Program::corner(square, 1), QPoint(50, 5));
        QVERIFY(program.showsTheRedraw());
        // One step takes back the insert and the move.
        program.key(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(outline(program.tree), before);
    }

    void deleteTakesTheCornerElseThePolygon()
    {
        Program program;
        TreeNode* square = program.square();
        program.enter();
        const std::string before = outline(program.tree);
        program.click({20, 80});
        program.key(Qt::Key_Delete);
        QCOMPARE(square->childCount(), 3);
        QCOMPARE(program.selection(), (Selection{square, -1}));
        QVERIFY(program.showsTheRedraw());
        program.key(Qt::Key_Delete);
        QCOMPARE(program.tree.rootNode()->childCount(), 0);
        QVERIFY(!program.selection());
        QVERIFY(program.showsTheRedraw());
        program.key(Qt::Key_Z, Qt::ControlModifier);
        program.key(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(outline(program.tree), before);
    }

    void arrowsNudgeTheSelection()
    {
        Program program;
        TreeNode* square = program.square();
        program.enter();
        program.click({20, 20});
        program.key(Qt::Key_Right);
        QCOMPARE(Program::corner(square, 0), QPoint(21, 20));
        program.key(Qt::Key_Down, Qt::ShiftModifier);
        QCOMPARE(Program::corner(square, 0), QPoint(21, 30));
        program.click({50, 50});
        program.key(Qt::Key_Left, Qt::ShiftModifier);
        program.key(Qt::Key_Up);
        QCOMPARE(Program::corner(square, 0), QPoint(11, 29));
        QCOMPARE(Program::corner(square, 2), QPoint(70, 79));
        QVERIFY(program.showsTheRedraw());
        program.key(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(Program::corner(square, 2), QPoint(70, 80));
    }

    void f2RenamesFromTheLabelsInUse()
    {
        Program program;
        TreeNode* square = program.square();
        program.addPolygon("Casa", {{100, 20}, {150, 20}, {150, 60}});
        program.enter();
        program.click({50, 50});
        QStringList offered;
        ModalScript script;
        script.then([&](QWidget* modal) {
            auto* combo = modal->findChild<QComboBox*>();
            QVERIFY(combo != nullptr);
            for (int i = 0; i < combo->count(); ++i)
                offered << combo->itemText(i);
            QVERIFY(combo->isEditable());
            combo->setCurrentIndex(1);
            static_cast<QDialog*>(modal)->accept();
        });
        program.key(Qt::Key_F2);
        QCOMPARE(script.captions, QStringList{QStringLiteral("Cambiar nombre")});
        QCOMPARE(offered, (QStringList{QStringLiteral("Polygon 0"), QStringLiteral("Casa")}));
        QCOMPARE(square->label(), "Casa");
        program.window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&program.window));
        program.key(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(square->label(), "Polygon 0");
    }

    // An edit that cannot be made changes nothing and says why in the
    // window's failure report; the window goes on working.
    void anEditThatCannotBeMadeIsReported_data()
    {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QString>("shown");
        QTest::newRow("a corner into a full polygon")
            << "insert" << QStringLiteral("Un polígono tiene como máximo 101 puntos.");
        QTest::newRow("a number too long for its label")
            << "nudge" << QStringLiteral("La coordenada -1000000000 no cabe en la etiqueta \"X=-999999999\"");
    }

    void anEditThatCannotBeMadeIsReported()
    {
        QFETCH(QString, edit);
        QFETCH(QString, shown);
        Program program;
        program.enter();
        if (edit == u"insert") {
            // 100 corners along the top, the 101st below the first.
            std::vector<QPoint> corners;
            for (int x = 10; x < 110; ++x)
                corners.emplace_back(x, 20);
            corners.emplace_back(10, 100);
            program.addPolygon("Polygon 0", corners);
            program.click({10, 60}, {0, 7});
        } else {
            TreeNode* far = program.addPolygon("Polygon 0", {{-999999999, 20}, {80, 20}, {80, 80}});
            program.mode().select(far, 0);
        }
        const std::string before = outline(program.tree);
        QString text;
        ModalScript script;
        script.then([&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            QVERIFY(box != nullptr);
            text = box->text();
            QTest::keyClick(box, Qt::Key_Return);
        });
        if (edit == u"insert")
            program.doubleClick({10, 40});
        else
            program.key(Qt::Key_Left);
        QCOMPARE(script.captions.size(), 1);
        QCOMPARE(text, shown);
        QCOMPARE(outline(program.tree), before);
        QVERIFY(program.editor().state().DataSaved);
        QVERIFY(program.mode().on());
    }

    // The tree window opens on the polygon selected on the picture, and a
    // node selected there is selected on the picture.
    void theTreeWindowFollowsTheSelection()
    {
        Program program;
        program.square();
        TreeNode* other = program.addPolygon("Polygon 1", {{100, 20}, {150, 20}, {150, 60}});
        program.enter();
        program.click({125, 30});
        Tfrmpolygons& tree = program.treeWindow;
        bool expanded = false;
        TreeNode* selectedThere = nullptr;
        ModalScript script;
        script.then([&](QWidget* modal) {
            selectedThere = tree.selectedNode();
            expanded = tree.polygons->isExpanded(tree.model().indexOf(other));
            tree.polygons->selectionModel()->setCurrentIndex(tree.model().indexOf(other->child(2)->child(0)),
                                                             QItemSelectionModel::ClearAndSelect);
            static_cast<QDialog*>(modal)->accept();
        });
        QTest::mouseClick(program.window.btnShowPol, Qt::LeftButton);
        QCOMPARE(selectedThere, other);
        QVERIFY(expanded);
        QCOMPARE(program.selection(), (Selection{other, 2}));
    }

    void deleteInTheTreeWindowIsBorrar()
    {
        Program program;
        TreeNode* square = program.square();
        Tfrmpolygons& tree = program.treeWindow;
        ModalScript script;
        script.then([&](QWidget* modal) {
            tree.polygons->selectionModel()->setCurrentIndex(tree.model().indexOf(square->child(1)),
                                                             QItemSelectionModel::ClearAndSelect);
            QTest::keyClick(tree.polygons, Qt::Key_Delete);
            // The root stays, as "Borrar" keeps it.
            tree.polygons->selectionModel()->setCurrentIndex(tree.model().indexOf(program.tree.rootNode()),
                                                             QItemSelectionModel::ClearAndSelect);
            QTest::keyClick(tree.polygons, Qt::Key_Delete);
            static_cast<QDialog*>(modal)->accept();
        });
        QTest::mouseClick(program.window.btnShowPol, Qt::LeftButton);
        QCOMPARE(square->childCount(), 3);
        QCOMPARE(program.tree.topLevelCount(), 1);
        QVERIFY(!program.editor().state().DataSaved);
    }
};

QTEST_MAIN(EditModeTest)
#include "EditModeTest.moc"
