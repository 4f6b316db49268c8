// The polygon tree window driven through its widgets on the offscreen platform:
// the context menu and its delete rule, in-place edits, closing and reopening,
// undo and redo.
#include "core/editor/Editor.h"
#include "core/editor/registry/RegistryPictureFiles.h"
#include "store/Failure.h"
#include "store/format/PointReading.h"
#include "store/format/PolygonText.h"
#include "store/tree/PolygonTree.h"
#include "store/format/TreeShape.h"
#include "tests/core/editor/FakeView.h"
#include "tests/store/TreeOutline.h"
#include "tests/ui/ModalScript.h"
#include "ui/PolygonTreeModel.h"
#include "ui/poligonsunit.h"

#include <QAction>
#include <QApplication>
#include <QHelpEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <QTreeView>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace quorvel {
namespace {

// A tree as the capture leaves it: the root and polygons 0 to 2, two points each.
struct Fixture {
    // Declared before the window, which is given a reference to it: the tree is built first and
    // destroyed last.
    PolygonTree tree;
    Tfrmpolygons window{tree};

    Fixture()
    {
        // Gives the tree its root node, which appendPolygon then hangs the polygons on, so it has
        // to come before the loop.
        window.FormCreate();
        for (int p = 0; p < 3; ++p)
            appendPolygon(p);
    }

    // Appends the polygon behind the root's last child and returns it. X carries both numbers, 100
    // * number + i, so polygon 2 has X=200 and X=201; Y is the point's number alone.
    TreeNode* appendPolygon(int number)
    {
        TreeNode* polygon = tree.appendChild(tree.rootNode(), polygonLabel(number));
        for (int i = 0; i < 2; ++i) {
            TreeNode* point = tree.appendChild(polygon, pointLabel(i));
            tree.appendChild(point, xLabel(100 * number + i));
            tree.appendChild(point, yLabel(i));
        }
        return polygon;
    }

    // "0/2/1" is the root's child 2's child 1; "" is no node.
    TreeNode* node(const QString& path) const
    {
        // Null means that no step has been taken yet: the first number picks a top-level node, the
        // later ones pick children. Empty parts are skipped, so an empty path leaves it null.
        TreeNode* node = nullptr;
        for (const QString& step : path.split(QLatin1Char('/'), Qt::SkipEmptyParts))
            node = node == nullptr ? tree.topLevel(step.toInt()) : node->child(step.toInt());
        return node;
    }

    // Asked afresh at each call, because a path can name a different node once the tree has
    // changed.
    QModelIndex index(const QString& path) { return window.model().indexOf(node(path)); }

    void select(const QString& path)
    {
        const QModelIndex index = this->index(path);
        // Moves the current index together with the selection; keys such as F2 act on the current
        // one.
        window.polygons->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    }

    // A point on the node's label, as a user would aim.
    QPoint onLabel(const QString& path)
    {
        // In viewport coordinates. The node's ancestors have to be expanded, since visualRect is
        // empty for a row that is not laid out.
        const QRect rect = window.polygons->visualRect(index(path));
        return QPoint(rect.left() + 8, rect.center().y());
    }

    void showActive()
    {
        window.show();
        QApplication::setActiveWindow(&window);
        // Focus and key handling depend on an active window, so the tests wait here before they
        // send keys.
        QVERIFY(QTest::qWaitForWindowActive(&window));
    }
};

// The outline of the tree as it is after deleting skip with its subtree.
void outlineOf(const TreeNode* node, const TreeNode* skip, std::string& text)
{
    // Returning here drops the whole subtree, as the recursion does not get below skip.
    if (node == skip)
        return;
    text.append(std::size_t(node->depth()), '\t');
    text.append(node->label());
    text += '\n';
    for (int i = 0; i < node->childCount(); ++i)
        outlineOf(node->child(i), skip, text);
}

// Has to be called before the deletion, while skip still points to a living node. The result is
// compared with outline, so both must write the same form: one tab for each level, the label, a
// line feed.
std::string outlineWithout(const PolygonTree& tree, const TreeNode* skip)
{
    std::string text;
    for (int i = 0; i < tree.topLevelCount(); ++i)
        outlineOf(tree.topLevel(i), skip, text);
    return text;
}

// Runs action on the context menu once it is up, as the user would.
void whenMenuOpens(QMenu* menu, std::function<void(QMenu*)> action)
{
    // Shared, because the lambda needs the connection's handle to disconnect itself, and that
    // handle exists only after connect has returned. Both sides see the same object.
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = QObject::connect(menu, &QMenu::aboutToShow, menu, [menu, action, connection] {
        // Once only: opening the menu again does not run the action a second time.
        QObject::disconnect(*connection);
        // aboutToShow is sent before the menu is on the screen, so the action waits for the next
        // turn of the event loop.
        QTimer::singleShot(0, menu, [menu, action] {
            if (QApplication::activePopupWidget() != menu) {
                // Closed before the failure is reported, because QFAIL leaves the lambda and
                // nothing else would take the menu down.
                menu->close();
                QFAIL("the context menu is not the active popup");
            }
            action(menu);
        });
    });
}

// Typing, non-ASCII letters included.
void typeText(QWidget* widget, const QString& text)
{
    // The character travels as the event's text, which is what a line edit inserts, so a letter
    // such as í needs no key code of its own.
    for (const QChar character : text) {
        QTest::sendKeyEvent(QTest::Press, widget, Qt::Key_unknown, QString(character), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, widget, Qt::Key_unknown, QString(character), Qt::NoModifier);
    }
}

// A right click through the window system's path, which follows the press with
// a context-menu event.
void rightClick(QTreeView* view, QPoint position)
{
    QWidget* viewport = view->viewport();
    QWindow* window = viewport->window()->windowHandle();
    // The events go to the native window, so the viewport position is turned into the window's
    // coordinates first.
    const QPoint inWindow = viewport->mapTo(viewport->window(), position);
    QTest::mousePress(window, Qt::RightButton, {}, inWindow);
    QTest::mouseRelease(window, Qt::RightButton, {}, inWindow);
}

// Edits a label as the user does: F2, the new text, Enter.
void editLabel(Tfrmpolygons& w, const QString& text)
{
    // Works on the tree's current node, so select has to come first. The tree may take the new
    // text only when the event loop runs again, so callers wait for the focus to return to the
    // tree before they rely on the label.
    QTest::keyClick(w.polygons, Qt::Key_F2);
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    QVERIFY(editor != nullptr);
    editor->setText(text);
    QTest::keyClick(editor, Qt::Key_Return);
}

// The editor of the main window, its history keeping the window's edits.
struct WithEditor {
    Tfrmpolygons& window;
    // Declared before editor, which is constructed with it.
    FakeView view;
    Editor editor;

    explicit WithEditor(Fixture& f) : window(f.window), editor(view, f.tree, registryPictureFiles())
    {
        window.setEditor(&editor);
    }
    ~WithEditor() { window.setEditor(nullptr); }
};

// What the window shows of the tree, and the file a save would write.
struct WindowLook {
    std::string outline;
    std::string file;
    // Node addresses, not labels: a look is equal only if the same nodes are back, not copies with
    // the same text.
    std::vector<const TreeNode*> expanded;
    const TreeNode* selected = nullptr;
    const TreeNode* current = nullptr;

    bool operator==(const WindowLook&) const = default;

    // Text for a failed comparison. It names nodes by their labels, as addresses would tell the
    // reader nothing.
    QByteArray describe() const
    {
        QByteArray text = QByteArray::fromStdString(outline) + "expanded:";
        for (const TreeNode* node : expanded)
            text += ' ' + QByteArray::fromStdString(std::string(node->label()));
        const auto name = [](const TreeNode* node) {
            return node != nullptr ? QByteArray::fromStdString(std::string(node->label())) : QByteArray("none");
        };
        return text + "\nselected: " + name(selected) + ", current: " + name(current);
    }
};

WindowLook lookOf(Tfrmpolygons& w)
{
    // The braces follow the order of the members; expanded starts empty and is filled by the walk
    // below.
    WindowLook look{outline(w.tree()),
                    formatPolygonText(w.tree()),
                    {},
                    w.selectedNode(),
                    w.model().node(w.polygons->currentIndex())};
    // The walk's fixed order makes two vectors of the same nodes comparable. Nodes without
    // children are left out, since their expansion cannot be seen; a node expanded under a
    // collapsed parent does count.
    w.tree().visitInPreorder([&](const TreeNode& node, std::size_t) {
        if (node.childCount() > 0 && w.polygons->isExpanded(w.model().indexOf(&node)))
            look.expanded.push_back(&node);
    });
    return look;
}

// A macro, so that a failed QVERIFY2 leaves the test itself and gives the test's line. Both
// arguments are expanded more than once, so they must be free of side effects; lookOf only reads.
#define COMPARE_LOOK(actual, expected)                                                                                 \
    QVERIFY2((actual) == (expected), ((actual).describe() + "\n--- expected:\n" + (expected).describe()).constData())

void pressKeys(Tfrmpolygons& w, Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    // The keys go where the user's would, to the focused widget, which may be an open label
    // editor. The tree gets them when nothing has the focus.
    QTest::keyClick(QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : w.polygons, key, modifiers);
}

} // namespace

class TreeWindowTest : public QObject {
    Q_OBJECT
private slots:
    // QtTest calls init before and cleanup after each test function and each of its data rows, so
    // no row sees a tree or window that another has changed.
    void init() { f = std::make_unique<Fixture>(); }
    void cleanup() { f.reset(); }

    void hasItsControlsInPlace();
    void opensCentredThenWhereItWasLeft();
    void closes_data();
    void closes();
    void menuDeletesTheSelectedNodeNotTheClickedOne_data();
    void menuDeletesTheSelectedNodeNotTheClickedOne();
    void menuKeysOpenItAtTheSelectedLabel_data();
    void menuKeysOpenItAtTheSelectedLabel();
    void editsLabelsInPlace_data();
    void editsLabelsInPlace();
    void editKeepsALongLabelWhole();
    void editedLabelIsJudgedByTheDeleteRule();
    void reopeningKeepsExpansionsAndSelection();
    void storeWhileHiddenShowsWhenOpened();
    void loadWhileShownReplacesTheView();
    void collapsingSelectsTheCollapsedAncestor();
    void tooltipShowsOnlyLabelsCutShort();
    void selectionIsHiddenWithoutFocus();
    void editsThatChangeTheTreeAreSignalled();
    void labelsOutsideTheCodePageAreRefused_data();
    void labelsOutsideTheCodePageAreRefused();
    void failuresAreReportedAndTheWindowGoesOn_data();
    void failuresAreReportedAndTheWindowGoesOn();
    void undoAndRedoBringBackTheTreeAndItsLook_data();
    void undoAndRedoBringBackTheTreeAndItsLook();
    void undoOfALoadBringsBackTheWholeLook();
    void openLabelEditorKeepsItsOwnUndo();
    void viewReadsTheTreeAgainAfterAChangeItMissed();

private:
    std::unique_ptr<Fixture> f;
};

// Checks the window before it is shown, then the focus order, then that the layout is fixed.
void TreeWindowTest::hasItsControlsInPlace()
{
    Tfrmpolygons& w = f->window;
    QVERIFY(!w.isVisible());
    QCOMPARE(w.windowTitle(), QStringLiteral("Polígonos"));
    QCOMPARE(w.size(), QSize(254, 513));
    // The first nine characters are the eight letters of the root's label and its line feed.
    QCOMPARE(outline(f->tree).substr(0, 9), "Polygons\n");
    QCOMPARE(w.polygons->indentation(), 19);
    QVERIFY(w.polygons->uniformRowHeights());
    QVERIFY(w.polygons->rootIsDecorated());
    QVERIFY(w.polygons->isHeaderHidden());
    QCOMPARE(w.polygons->selectionMode(), QAbstractItemView::SingleSelection);
    QCOMPARE(w.BitBtn1->text(), QStringLiteral("OK"));
    QVERIFY(!w.BitBtn1->icon().isNull());
    QVERIFY(w.BitBtn1->isDefault());
    QCOMPARE(w.PopupMenu1->actions().size(), 1);
    QCOMPARE(w.Borrar1->text(), QStringLiteral("&Borrar"));
    QVERIFY(w.windowFlags() & Qt::WindowMinMaxButtonsHint);
    QVERIFY(w.windowFlags() & Qt::WindowCloseButtonHint);

    f->showActive();
    QCOMPARE(QApplication::focusWidget(), w.polygons);
    // polygons first in the tab order, then BitBtn1.
    QTest::keyClick(w.polygons, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), w.BitBtn1);
    // One size above and one below the window's own. The controls keep their places in both, even
    // where 120 by 100 no longer holds them.
    for (const QSize size : {QSize(600, 700), QSize(120, 100)}) {
        w.resize(size);
        QCOMPARE(w.polygons->geometry(), QRect(8, 8, 233, 457));
        QCOMPARE(w.BitBtn1->geometry(), QRect(96, 472, 75, 25));
    }
}

void TreeWindowTest::opensCentredThenWhereItWasLeft()
{
    Tfrmpolygons& w = f->window;
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // exec blocks until the window closes, so the steps are queued beforehand and run from its
    // event loop.
    QTimer::singleShot(0, &w, [&] {
        // The centring reckons with 262 by 540, not with the 254 by 513 of size(). On an 800 by
        // 800 screen at the origin the window would open at 269, 130.
        QCOMPARE(w.pos(), QPoint(screen.left() + (screen.width() - 262) / 2, screen.top() + (screen.height() - 540) / 2));
        w.setGeometry(40, 50, 300, 420);
        w.BitBtn1->click();
    });
    w.exec();
    const QRect left = w.geometry();
    QTimer::singleShot(0, &w, [&] {
        // The second opening has to keep the geometry set above and not centre the window again.
        QCOMPARE(w.geometry(), left);
        w.close();
    });
    w.exec();
    QCOMPARE(w.geometry(), left);
}

void TreeWindowTest::closes_data()
{
    // Each row brings its way of closing as a function, so closes() runs the same steps around it.
    // The rows' type must be exactly the column's, which std::function deduces from the lambda.
    QTest::addColumn<std::function<void(Tfrmpolygons&)>>("gesture");
    QTest::addColumn<int>("result");
    QTest::newRow("OK") << std::function([](Tfrmpolygons& w) { QTest::mouseClick(w.BitBtn1, Qt::LeftButton); })
                        << int(QDialog::Accepted);
    QTest::newRow("Enter in the tree")
        << std::function([](Tfrmpolygons& w) { QTest::keyClick(w.polygons, Qt::Key_Return); }) << int(QDialog::Accepted);
    QTest::newRow("close box, Alt+F4") << std::function([](Tfrmpolygons& w) { w.close(); }) << int(QDialog::Rejected);
}

void TreeWindowTest::closes()
{
    QFETCH(std::function<void(Tfrmpolygons&)>, gesture);
    QFETCH(int, result);
    Tfrmpolygons& w = f->window;
    // Becomes null if closing deletes the window, which has to survive to be opened again.
    const QPointer<Tfrmpolygons> alive(&w);
    bool escapeKeptItOpen = false;
    QTimer::singleShot(0, &w, [&] {
        // A plain QDialog is rejected by Escape. This one must stay open whether the key reaches
        // the tree or the window itself.
        QTest::keyClick(w.polygons, Qt::Key_Escape);
        QTest::keyClick(&w, Qt::Key_Escape);
        // Only noted here and checked after exec: a failed check inside the lambda would skip the
        // gesture, and exec would go on waiting.
        escapeKeptItOpen = w.isVisible();
        gesture(w);
    });
    QCOMPARE(w.exec(), result);
    QVERIFY(escapeKeptItOpen);
    QVERIFY(alive);
    QVERIFY(w.isHidden());
}

void TreeWindowTest::menuDeletesTheSelectedNodeNotTheClickedOne_data()
{
    QTest::addColumn<QString>("selected");
    QTest::addColumn<QString>("clicked");
    QTest::addColumn<bool>("deletes"); // the selected node with its subtree
    // Looked up after the deletion, when the paths have shifted: with 0/0 deleted, the path 0/0
    // names the former 0/1.
    QTest::addColumn<QString>("selectedAfter");
    QTest::newRow("root selected, polygon clicked") << "0" << "0/1" << false << "0";
    QTest::newRow("polygon selected, other polygon clicked") << "0/0" << "0/1" << true << "0/0";
    // No sibling follows the last polygon, so the selection goes to the one before it.
    QTest::newRow("last polygon selected, root clicked") << "0/2" << "0" << true << "0/1";
    QTest::newRow("point selected, its X clicked") << "0/1/0" << "0/1/0/0" << true << "0/1/0";
    // The delete rule keeps a coordinate, so tree and selection stay as they are.
    QTest::newRow("coordinate selected, polygon clicked") << "0/2/1/1" << "0/2" << false << "0/2/1/1";
    QTest::newRow("nothing selected") << "" << "0/1" << false << "";
    QTest::newRow("click below the nodes") << "0/1/1" << "" << true << "0/1/0";
}

void TreeWindowTest::menuDeletesTheSelectedNodeNotTheClickedOne()
{
    QFETCH(QString, selected);
    QFETCH(QString, clicked);
    QFETCH(bool, deletes);
    QFETCH(QString, selectedAfter);
    Tfrmpolygons& w = f->window;
    w.polygons->expandAll();
    f->select(selected);
    const TreeNode* selectedNode = f->node(selected);
    QCOMPARE(w.selectedNode(), selectedNode);
    // The focus starts on the button, so that finding it on the tree later shows that the right
    // click moved it.
    w.BitBtn1->setFocus();
    f->showActive();

    // Worked out first, because selectedNode may be gone once the menu has done its work.
    const std::string expected = deletes ? outlineWithout(f->tree, selectedNode) : outline(f->tree);

    // Without a clicked path the click goes near the lower edge of the viewport, where no node
    // lies.
    const QPoint position = clicked.isEmpty() ? QPoint(20, w.polygons->viewport()->height() - 5) : f->onLabel(clicked);
    const QPoint global = w.polygons->viewport()->mapToGlobal(position);
    QPoint menuAt;
    const TreeNode* selectedWhileOpen = nullptr;
    whenMenuOpens(w.PopupMenu1, [&](QMenu* menu) {
        menuAt = menu->pos();
        // Noted while the menu is up: the right click must not have moved the selection to the
        // clicked node.
        selectedWhileOpen = w.selectedNode();
        // B is the mnemonic of "&Borrar" and triggers it from the keyboard.
        QTest::keyClick(menu, Qt::Key_B);
    });
    rightClick(w.polygons, position);

    QCOMPARE(menuAt, global);
    QCOMPARE(selectedWhileOpen, selectedNode);
    QCOMPARE(w.focusWidget(), w.polygons);
    QCOMPARE(outline(f->tree), expected);
    QCOMPARE(w.selectedNode(), f->node(selectedAfter));
}

void TreeWindowTest::menuKeysOpenItAtTheSelectedLabel_data()
{
    QTest::addColumn<QString>("selected");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("menu key, polygon") << "0/1" << int(Qt::Key_Menu) << int(Qt::NoModifier);
    QTest::newRow("Shift+F10, point") << "0/1/0" << int(Qt::Key_F10) << int(Qt::ShiftModifier);
    QTest::newRow("Shift+F10, nothing selected") << "" << int(Qt::Key_F10) << int(Qt::ShiftModifier);
}

void TreeWindowTest::menuKeysOpenItAtTheSelectedLabel()
{
    QFETCH(QString, selected);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    Tfrmpolygons& w = f->window;
    w.polygons->expandAll();
    f->select(selected);
    f->showActive();

    QPoint menuAt;
    // Set up before the key is sent. Escape closes the menu without choosing, so the tree must be
    // the same afterwards.
    whenMenuOpens(w.PopupMenu1, [&](QMenu* menu) {
        menuAt = menu->pos();
        QTest::keyClick(menu, Qt::Key_Escape);
    });
    const std::string before = outline(f->tree);
    int menus = 0;
    // A counter of its own, because whenMenuOpens stops listening after the first opening. If the
    // key press and a context-menu event both opened the menu, it would reach 2.
    connect(w.PopupMenu1, &QMenu::aboutToShow, this, [&] { ++menus; });
    // Through the window system's path, so that a context-menu event made of the key would show.
    QTest::keyClick(w.windowHandle(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    // Gives a second menu the time to appear before the count is checked.
    QTest::qWait(20);
    QCOMPARE(menus, 1);
    QVERIFY(!menuAt.isNull());
    QCOMPARE(outline(f->tree), before);
    if (selected.isEmpty()) {
        // With no label to aim at, the menu opens at the tree's top left corner.
        QCOMPARE(menuAt, w.polygons->mapToGlobal(QPoint(0, 0)));
        return;
    }
    const QModelIndex index = f->index(selected);
    const QRect cell = w.polygons->visualRect(index);
    const QPoint cellLeft = w.polygons->viewport()->mapToGlobal(cell.topLeft());
    const int textWidth = w.polygons->fontMetrics().horizontalAdvance(index.data().toString());
    QCOMPARE(menuAt.y(), w.polygons->viewport()->mapToGlobal(cell.center()).y());
    // The menu has to open near the middle of the text, from 5 pixels before it to 8 after it.
    // With the cell's left edge at 100 and a text 60 wide, x must lie between 125 and 138.
    QVERIFY2(menuAt.x() > cellLeft.x() + textWidth / 2 - 5 && menuAt.x() < cellLeft.x() + textWidth / 2 + 8,
             "not at the middle of the label");
}

void TreeWindowTest::editsLabelsInPlace_data()
{
    QTest::addColumn<QString>("gesture");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("confirm");
    QTest::addColumn<QByteArray>("label");
    QTest::addColumn<QVariant>("x"); // what readPoint gives; null when it fails
    QTest::newRow("F2, Enter") << "F2" << "X=77" << true << QByteArray("X=77") << QVariant(77);
    // A click on a node that is already selected starts an edit, as F2 does.
    QTest::newRow("click on the selected node") << "click" << "X=-5" << true << QByteArray("X=-5") << QVariant(-5);
    QTest::newRow("non-ASCII text") << "F2" << "Polígono" << true << QByteArray("Pol\xEDgono") << QVariant();
    QTest::newRow("empty text") << "F2" << "" << true << QByteArray() << QVariant();
    // The typed text is dropped, so the label and the point read from it are the old ones.
    QTest::newRow("Esc cancels") << "F2" << "X=77" << false << QByteArray("X=200") << QVariant(200);
}

// An edited coordinate is what readPoint, and so the redraw and the save, find.
void TreeWindowTest::editsLabelsInPlace()
{
    QFETCH(QString, gesture);
    QFETCH(QString, typed);
    QFETCH(bool, confirm);
    QFETCH(QByteArray, label);
    QFETCH(QVariant, x);
    Tfrmpolygons& w = f->window;
    w.polygons->expandAll();
    // The X leaf of polygon 2's point 0, whose label is X=200.
    f->select("0/2/0/0");
    f->showActive();

    if (gesture == "F2")
        QTest::keyClick(w.polygons, Qt::Key_F2);
    else
        QTest::mouseClick(w.polygons->viewport(), Qt::LeftButton, {}, f->onLabel("0/2/0/0"));
    QLineEdit* editor = nullptr;
    // After a click the view waits a moment before it opens the editor, to tell it from a double
    // click, so the test polls for it.
    QTRY_VERIFY((editor = qobject_cast<QLineEdit*>(QApplication::focusWidget())) != nullptr);
    QCOMPARE(editor->text(), QStringLiteral("X=200"));
    // The old text is removed by key, so that the row with empty text confirms a field that was
    // really emptied.
    editor->selectAll();
    QTest::keyClick(editor, Qt::Key_Backspace);
    typeText(editor, typed);
    QTest::keyClick(editor, confirm ? Qt::Key_Return : Qt::Key_Escape);
    QTRY_COMPARE(QApplication::focusWidget(), w.polygons);
    // Enter in the tree accepts the window, as closes() checks, so the key that ends the edit must
    // not get through to it.
    QVERIFY2(w.isVisible(), "the key that ended the edit closed the window");

    const TreeNode* edited = f->node("0/2/0/0");
    QCOMPARE(QByteArray(edited->label().data(), qsizetype(edited->label().size())), label);
    // A null x marks a label that readPoint refuses. In the other rows Y is still 0, the Y of
    // point 0.
    if (x.isNull())
        QVERIFY_THROWS_EXCEPTION(Failure, readPoint(*f->node("0/2/0")));
    else
        QCOMPARE(readPoint(*f->node("0/2/0")), (TPoint{x.toInt(), 0}));
}

// A label read from a file can be longer than a line edit takes by default.
void TreeWindowTest::editKeepsALongLabelWhole()
{
    Tfrmpolygons& w = f->window;
    // QLineEdit takes 32767 characters unless told otherwise, so 40000 would be cut under the
    // default limit.
    const std::string longLabel(40000, 'a');
    f->tree.setLabel(f->node("0/1"), longLabel);
    w.polygons->expand(f->index("0"));
    f->select("0/1");
    f->showActive();
    QTest::keyClick(w.polygons, Qt::Key_F2);
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    QVERIFY(editor != nullptr);
    // The editor opens with its text selected, and typing would replace it. End drops the
    // selection and puts the cursor behind the last character.
    QTest::keyClick(editor, Qt::Key_End);
    QTest::keyClick(editor, Qt::Key_B);
    QTest::keyClick(editor, Qt::Key_Return);
    QTRY_COMPARE(QApplication::focusWidget(), w.polygons);
    QCOMPARE(f->node("0/1")->label(), longLabel + 'b');
}

// The rule looks at the label as it stands now, not at the node's level or its first label, so a
// rename can protect a node or make it deletable.
void TreeWindowTest::editedLabelIsJudgedByTheDeleteRule()
{
    Tfrmpolygons& w = f->window;
    w.polygons->expandAll();
    f->showActive();
    const auto editTo = [&](const QString& path, const QString& text) {
        f->select(path);
        QTest::keyClick(w.polygons, Qt::Key_F2);
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        QVERIFY(editor != nullptr);
        editor->setText(text);
        QTest::keyClick(editor, Qt::Key_Enter);
        QTRY_COMPARE(QApplication::focusWidget(), w.polygons);
    };
    // With a small p the polygon is no longer deleted, and the root keeps its three children.
    editTo("0/0", "polygon 0");
    w.Borrar1Click();
    QCOMPARE(f->tree.rootNode()->childCount(), 3);
    // An X leaf is normally kept; renamed to begin with a capital P it goes, and the point is left
    // with its Y alone.
    editTo("0/0/0/0", "Px=1");
    w.Borrar1Click();
    QCOMPARE(f->node("0/0/0")->childCount(), 1);
    // The root can be deleted under this name, and the whole tree goes with it.
    editTo("0", "Pol");
    w.Borrar1Click();
    QVERIFY(f->tree.empty());
    QVERIFY(w.selectedNode() == nullptr);
    // With an empty tree and nothing selected the call must simply return.
    w.Borrar1Click();
}

void TreeWindowTest::reopeningKeepsExpansionsAndSelection()
{
    Tfrmpolygons& w = f->window;
    // Packs the look into one string: a plus or minus for each of the five paths, then the
    // selected node's address. After the steps below it begins with "+-++-".
    const auto state = [&] {
        QString text;
        for (const char* path : {"0", "0/0", "0/1", "0/1/0", "0/2"})
            text += w.polygons->isExpanded(f->index(path)) ? QLatin1Char('+') : QLatin1Char('-');
        return text + QString::number(qintptr(w.selectedNode()));
    };
    QString left;
    QTimer::singleShot(0, &w, [&] {
        QTest::keyClick(w.polygons, Qt::Key_Down); // onto the root
        QTest::keyClick(w.polygons, Qt::Key_Right); // expand it
        w.polygons->expand(f->index("0/1"));
        w.polygons->expand(f->index("0/1/0"));
        // Three steps down from the root: polygon 0, which is collapsed, polygon 1, and then its
        // expanded point 0.
        QTest::keyClick(w.polygons, Qt::Key_Down);
        QTest::keyClick(w.polygons, Qt::Key_Down);
        QTest::keyClick(w.polygons, Qt::Key_Down);
        left = state();
        w.BitBtn1->click();
    });
    w.exec();
    QCOMPARE(w.selectedNode(), f->node("0/1/0"));
    QCOMPARE(left, state());
    // Twice, so that neither an opening nor a closing may change the state.
    for (int showing = 0; showing < 2; ++showing) {
        QString shown;
        QTimer::singleShot(0, &w, [&] {
            shown = state();
            w.close();
        });
        w.exec();
        QCOMPARE(shown, left);
    }
}

void TreeWindowTest::storeWhileHiddenShowsWhenOpened()
{
    Tfrmpolygons& w = f->window;
    w.polygons->expand(f->index("0"));
    f->showActive();
    // Hides the window, so the polygon below is stored while the view is not on the screen.
    w.accept();
    const TreeNode* stored = f->appendPolygon(7);
    f->showActive();
    const QModelIndex index = w.model().indexOf(stored);
    // Polygons 0 to 2 hold the first three rows, so the new one is at row 3.
    QCOMPARE(index.row(), 3);
    QVERIFY(w.polygons->visualRect(index).isValid());
    // Asks the view both ways, from node to place and back, which shows that the new row has been
    // laid out.
    QCOMPARE(w.polygons->indexAt(w.polygons->visualRect(index).center()), index);
    QVERIFY(!w.polygons->isExpanded(index));
    QCOMPARE(index.data().toString(), QStringLiteral("Polygon 7"));
}

void TreeWindowTest::loadWhileShownReplacesTheView()
{
    Tfrmpolygons& w = f->window;
    w.polygons->expandAll();
    f->select("0/1/0/1");
    f->showActive();
    {
        // The inner scope ends the load before the view is examined.
        PolygonTree::BulkUpdate load(f->tree);
        f->tree.clear();
        TreeNode* top = f->tree.appendTopLevel("Loaded");
        f->tree.appendChild(top, "Polygon 5");
    }
    QVERIFY(w.selectedNode() == nullptr);
    // A point in the first row and to the right of the 19 pixels of indentation, so it falls on
    // the top node.
    QCOMPARE(w.polygons->indexAt(QPoint(30, 5)).data().toString(), QStringLiteral("Loaded"));
    QVERIFY(!w.polygons->isExpanded(f->index("0")));
    // Nothing is selected after the load, so the deletion must leave the new tree alone.
    w.Borrar1Click();
    QCOMPARE(outline(f->tree), "Loaded\n\tPolygon 5\n");
}

void TreeWindowTest::collapsingSelectsTheCollapsedAncestor()
{
    Tfrmpolygons& w = f->window;
    w.polygons->expandAll();
    f->select("0/1/1/0");
    f->showActive();
    // A collapse in another branch leaves the selection where it is.
    w.polygons->collapse(f->index("0/2"));
    QCOMPARE(w.selectedNode(), f->node("0/1/1/0"));
    // The selected leaf lies two levels below the collapsed polygon. The selection goes to the
    // polygon, not to the leaf's parent, which is hidden as well.
    w.polygons->collapse(f->index("0/1"));
    QCOMPARE(w.selectedNode(), f->node("0/1"));
}

void TreeWindowTest::tooltipShowsOnlyLabelsCutShort()
{
    Tfrmpolygons& w = f->window;
    // 88 characters, far more than the tree's 233 pixels can show.
    const QString longText = QStringLiteral("Polygon ") + QString(80, QLatin1Char('9'));
    f->tree.setLabel(f->node("0/1"), longText.toStdString());
    w.polygons->expand(f->index("0"));
    f->showActive();
    // Sends the tooltip event directly instead of waiting for the mouse to rest, and returns an
    // empty text when no tip comes up.
    const auto tipAt = [&](const QString& path) {
        const QPoint position = f->onLabel(path);
        QHelpEvent event(QEvent::ToolTip, position, w.polygons->viewport()->mapToGlobal(position));
        QApplication::sendEvent(w.polygons->viewport(), &event);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    QCOMPARE(tipAt("0/1"), longText);
    QToolTip::hideText();
    // A tip disappears with a short delay. Without the wait, the next call could read the text of
    // the old one.
    QTRY_VERIFY(!QToolTip::isVisible());
    QCOMPARE(tipAt("0/0"), QString());
}

void TreeWindowTest::selectionIsHiddenWithoutFocus()
{
    Tfrmpolygons& w = f->window;
    f->select("0");
    f->showActive();
    // The style may shade the highlight a little.
    const QColor highlight = w.polygons->palette().color(QPalette::Highlight);
    // Adds up the differences of the three channels: 10, 8 and 5 make 23 and still count as the
    // highlight, 24 does not.
    const auto nearHighlight = [&](QColor c) {
        return std::abs(c.red() - highlight.red()) + std::abs(c.green() - highlight.green())
            + std::abs(c.blue() - highlight.blue()) < 24;
    };
    const auto highlighted = [&] {
        // Counts the pixels as painted, because the node stays selected without the focus and the
        // selection model would not show the difference.
        const QImage image = w.polygons->viewport()->grab().toImage();
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                count += nearHighlight(image.pixelColor(x, y));
        return count;
    };
    QCOMPARE(QApplication::focusWidget(), w.polygons);
    QVERIFY(highlighted() > 50);
    w.BitBtn1->setFocus();
    QCOMPARE(highlighted(), 0);
}

// treeEdited tells the main window of unsaved work: only edits that change
// the tree send it.
void TreeWindowTest::editsThatChangeTheTreeAreSignalled()
{
    Tfrmpolygons& w = f->window;
    w.polygons->expandAll();
    f->showActive();
    QSignalSpy edited(&w, &Tfrmpolygons::treeEdited);
    const auto step = [&](const char* what, const std::function<void()>& action, int sent) {
        action();
        QTRY_COMPARE(QApplication::focusWidget(), w.polygons);
        QVERIFY2(edited.count() == sent, what);
    };
    // The report of a refused edit is closed as it comes.
    ModalScript reports;
    f->select("0/1");
    step("an edit to new text", [&] { editLabel(w, QStringLiteral("Zone 1")); }, 1);
    step("an edit to the same text", [&] { editLabel(w, QStringLiteral("Zone 1")); }, 1);
    // "✓" is not in the code page: the edit is refused, and once the report is
    // gone the window system gives the window back its activation.
    step("a character outside the code page", [&] {
        editLabel(w, QStringLiteral("Zone ✓"));
        QTRY_COMPARE(reports.captions.size(), 1);
        QTRY_VERIFY(QApplication::activeModalWidget() == nullptr);
        f->showActive();
    }, 1);
    step("a node the delete rule keeps", [&] { w.Borrar1Click(); }, 1);
    f->select("0/2");
    step("a deletion", [&] { w.Borrar1Click(); }, 2);
    step("a load", [&] {
        PolygonTree::BulkUpdate load(f->tree);
        f->tree.clear();
        createRoot(f->tree);
    }, 2);
}

void TreeWindowTest::labelsOutsideTheCodePageAreRefused_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown"); // the report; empty when the edit is stored
    QTest::addColumn<QByteArray>("label");
    const QString refusal = QStringLiteral("La etiqueta no puede llevar el carácter %1: los archivos de polígonos "
                                           "guardan sus etiquetas en Windows-1252, que no lo tiene.");
    const QByteArray unchanged("Polygon 1");
    QTest::newRow("omega") << QStringLiteral("Zona Ω") << refusal.arg(QStringLiteral("«Ω» (U+03A9)")) << unchanged;
    QTest::newRow("beyond the BMP") << QStringLiteral("\U0001F600")
                                    << refusal.arg(QStringLiteral("«\U0001F600» (U+1F600)")) << unchanged;
    QTest::newRow("first of several, after valid text")
        << QStringLiteral("Zona – 中 Ω") << refusal.arg(QStringLiteral("«中» (U+4E2D)")) << unchanged;
    QTest::newRow("a control, by its code point alone")
        << QStringLiteral("a\u0080b") << refusal.arg(QStringLiteral("U+0080")) << unchanged;
    QTest::newRow("lone surrogate") << QString(QChar(0xD83D)) << refusal.arg(QStringLiteral("U+D83D")) << unchanged;
    QTest::newRow("in the code page") << QStringLiteral("é €") << QString() << QByteArray("\xE9 \x80");
}

// A label the polygon file cannot hold is refused with a report naming the
// character, rather than stored with a '?' in its place: the label stays, and
// the edit is neither unsaved work nor a step of the history.
void TreeWindowTest::labelsOutsideTheCodePageAreRefused()
{
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(QByteArray, label);
    Tfrmpolygons& w = f->window;
    WithEditor e(*f);
    w.polygons->expandAll();
    f->showActive();
    QSignalSpy edited(&w, &Tfrmpolygons::treeEdited);
    QString text;
    ModalScript script;
    script.then([&text](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        QVERIFY(box != nullptr);
        text = box->text();
        QTest::keyClick(box, Qt::Key_Return);
    });

    f->select("0/1");
    editLabel(w, typed);
    if (!shown.isEmpty())
        QTRY_COMPARE(script.captions.size(), 1);
    QTRY_VERIFY(QApplication::activeModalWidget() == nullptr);
    f->showActive();
    QTRY_COMPARE(QApplication::focusWidget(), w.polygons);

    QCOMPARE(text, shown);
    const std::string_view stored = f->node("0/1")->label();
    QCOMPARE(QByteArray(stored.data(), qsizetype(stored.size())), label);
    QCOMPARE(edited.count(), shown.isEmpty() ? 1 : 0);
    QCOMPARE(e.editor.history().canUndo(), shown.isEmpty());
}

void TreeWindowTest::failuresAreReportedAndTheWindowGoesOn_data()
{
    QTest::addColumn<bool>("outOfMemory");
    QTest::addColumn<QString>("shown");
    QTest::newRow("label edit, failure") << false << "Cannot set the label.";
    QTest::newRow("label edit, out of memory") << true << "std::bad_alloc.";
}

// A label edit that fails before the label changes is reported over the
// window, as the main window reports its own failures; the label stays, it is
// no unsaved work, and the window goes on working. (A change notice cannot
// fail: once the tree has changed, the edit stands.)
void TreeWindowTest::failuresAreReportedAndTheWindowGoesOn()
{
    QFETCH(bool, outOfMemory);
    QFETCH(QString, shown);
    Tfrmpolygons& w = f->window;
    w.polygons->expandAll();
    f->showActive();
    QSignalSpy edited(&w, &Tfrmpolygons::treeEdited);
    bool failed = false;
    w.model().setLabelSetter([&](TreeNode* node, std::string_view label) {
        if (!std::exchange(failed, true)) {
            if (outOfMemory)
                throw std::bad_alloc();
            throw Failure("Cannot set the label");
        }
        f->tree.setLabel(node, label);
    });
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    ModalScript script;
    script.then([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        QVERIFY(box != nullptr);
        text = box->text();
        icon = box->icon();
        QTest::keyClick(box, Qt::Key_Return);
    });

    f->select("0/1");
    const std::string before(f->node("0/1")->label());
    editLabel(w, QStringLiteral("Zone 1"));

    // (Enter confirms an edit from the event loop.) Once the report is gone,
    // the window system gives the window back its activation.
    QTRY_COMPARE(script.captions.size(), 1);
    QTRY_VERIFY(QApplication::activeModalWidget() == nullptr);
    f->showActive();
    QTRY_COMPARE(QApplication::focusWidget(), w.polygons);
    QCOMPARE(script.captions, QStringList{QStringLiteral("Treewindowtest")});
    QCOMPARE(text, shown);
    QCOMPARE(icon, QMessageBox::Critical);
    QVERIFY(w.isVisible());
    QCOMPARE(f->node("0/1")->label(), before);
    QCOMPARE(edited.count(), 0);

    // The window goes on: the next edit and deletion go through.
    f->select("0/0");
    editLabel(w, QStringLiteral("Polygon 9"));
    QTRY_COMPARE(QApplication::focusWidget(), w.polygons);
    QCOMPARE(f->node("0/0")->label(), "Polygon 9");
    const std::string withoutFirst = outlineWithout(f->tree, f->node("0/0"));
    w.Borrar1->trigger();
    QCOMPARE(outline(f->tree), withoutFirst);
    QCOMPARE(edited.count(), 2);
    QCOMPARE(script.captions.size(), 1);
    w.model().setLabelSetter({});
}

void TreeWindowTest::undoAndRedoBringBackTheTreeAndItsLook_data()
{
    QTest::addColumn<QString>("selected");
    QTest::addColumn<std::function<void(Tfrmpolygons&, Editor&)>>("change");
    // Written with the column's full type, so that the rows can share it; the deletion has no use
    // for the editor.
    const std::function<void(Tfrmpolygons&, Editor&)> borrar = [](Tfrmpolygons& w, Editor&) { w.Borrar1Click(); };
    QTest::newRow("an expanded polygon deleted") << "0/1" << borrar;
    QTest::newRow("an expanded point deleted") << "0/1/0" << borrar;
    QTest::newRow("the last polygon deleted") << "0/2" << borrar;
    // Polygon 3 is added by the test itself. Losing its only point leaves it without children, and
    // undo has to bring back its expansion too.
    QTest::newRow("the only point deleted") << "0/3/0" << borrar;
    QTest::newRow("a label edited") << "0/1/0/1" << std::function([](Tfrmpolygons& w, Editor&) {
        editLabel(w, QStringLiteral("Y=9"));
    });
    // Here the change comes from the editor's side and not through the tree window.
    QTest::newRow("a polygon stored") << "0/2/1" << std::function([](Tfrmpolygons&, Editor& e) { e.btnToTreeClick(); });
}

// Ctrl+Z gives back the tree as it was, and the view as it showed it: every
// node's expansion, the selection and the current node; Ctrl+Y and
// Ctrl+Shift+Z give back the change and its look.
void TreeWindowTest::undoAndRedoBringBackTheTreeAndItsLook()
{
    QFETCH(QString, selected);
    QFETCH(std::function<void(Tfrmpolygons&, Editor&)>, change);
    Tfrmpolygons& w = f->window;
    WithEditor e(*f);
    // A fourth polygon whose only point has no coordinates, for the row that deletes it.
    f->tree.appendChild(f->tree.appendChild(f->tree.rootNode(), polygonLabel(3)), pointLabel(0));
    // Some nodes are left collapsed, such as 0/0, so that a restored view with everything expanded
    // or collapsed would not pass.
    for (const char* path : {"0", "0/1", "0/1/0", "0/2", "0/2/1", "0/3", "0/3/0"})
        w.polygons->expand(f->index(path));
    f->select(selected);
    f->showActive();
    const WindowLook before = lookOf(w);
    change(w, e.editor);
    QTRY_COMPARE(QApplication::focusWidget(), w.polygons);
    const WindowLook after = lookOf(w);
    // A change that did nothing would let the undo checks below pass without proving anything.
    QVERIFY(after.outline != before.outline);

    pressKeys(w, Qt::Key_Z, Qt::ControlModifier);
    COMPARE_LOOK(lookOf(w), before);
    // The tree given back by undo counts as unsaved work.
    QVERIFY(!e.editor.state().DataSaved);
    pressKeys(w, Qt::Key_Y, Qt::ControlModifier);
    COMPARE_LOOK(lookOf(w), after);
    // Undone a second time so that the other redo shortcut has something to bring back.
    pressKeys(w, Qt::Key_Z, Qt::ControlModifier);
    COMPARE_LOOK(lookOf(w), before);
    pressKeys(w, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    COMPARE_LOOK(lookOf(w), after);
}

// A load resets the view; its undo gives back the old tree with its look, and
// the redo the loaded one with the look it had when it was undone.
void TreeWindowTest::undoOfALoadBringsBackTheWholeLook()
{
    Tfrmpolygons& w = f->window;
    WithEditor e(*f);
    QTemporaryDir folder;
    const std::string path = folder.filePath(QStringLiteral("loaded.plg")).toStdString();
    // The file has a tab for each level and CRLF line ends; the outline compared below has plain
    // line feeds.
    std::ofstream(path, std::ios::binary) << "Loaded\r\n\tPolygon 5\r\n\t\tPoint 0\r\n\t\t\tX=1\r\n\t\t\tY=2\r\n";
    for (const char* path : {"0", "0/0", "0/0/1", "0/2"})
        w.polygons->expand(f->index(path));
    f->select("0/0/1/0");
    f->showActive();
    const WindowLook before = lookOf(w);

    // The name the fake view answers with when the editor asks for a file to load.
    e.view.fileAnswers = {path};
    e.editor.SpeedButton1Click();
    QCOMPARE(outline(f->tree), "Loaded\n\tPolygon 5\n\t\tPoint 0\n\t\t\tX=1\n\t\t\tY=2\n");
    QVERIFY(w.selectedNode() == nullptr);
    w.polygons->expand(f->index("0"));
    // Its parent 0/0 stays collapsed, so the look also holds an expansion hidden from the user,
    // which redo has to restore.
    w.polygons->expand(f->index("0/0/0"));
    f->select("0/0");
    const WindowLook loaded = lookOf(w);

    pressKeys(w, Qt::Key_Z, Qt::ControlModifier);
    COMPARE_LOOK(lookOf(w), before);
    pressKeys(w, Qt::Key_Y, Qt::ControlModifier);
    COMPARE_LOOK(lookOf(w), loaded);
}

// While a label is edited in place, Ctrl+Z and Ctrl+Y work on its text, not
// on the tree.
void TreeWindowTest::openLabelEditorKeepsItsOwnUndo()
{
    Tfrmpolygons& w = f->window;
    WithEditor e(*f);
    w.polygons->expandAll();
    f->select("0/2");
    f->showActive();
    // Puts one step into the history, so a Ctrl+Z that slipped through to the tree would bring
    // polygon 2 back and be noticed.
    w.Borrar1Click();
    const std::string afterDeletion = outline(f->tree);
    f->select("0/1");
    QTest::keyClick(w.polygons, Qt::Key_F2);
    auto* line = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    QVERIFY(line != nullptr);
    // The open editor has its text selected, so the first letter replaces "Polygon 1".
    QTest::keyClicks(line, QStringLiteral("Zone"));
    QCOMPARE(line->text(), QStringLiteral("Zone"));

    QTest::keyClick(line, Qt::Key_Z, Qt::ControlModifier);
    // One Ctrl+Z takes back the four letters together with the replacement of the old text.
    QCOMPARE(line->text(), QStringLiteral("Polygon 1"));
    QTest::keyClick(line, Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(line->text(), QStringLiteral("Zone"));
    QTest::keyClick(line, Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(line, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(line->text(), QStringLiteral("Zone"));
    QCOMPARE(outline(f->tree), afterDeletion);
    // The deletion is still the one step done: none of the keys above reached the tree's history.
    QCOMPARE(e.editor.history().stepsDone(), 1);

    // Gives up the edit, so that the label does not become a step of its own and the next Ctrl+Z
    // meets the deletion.
    QTest::keyClick(line, Qt::Key_Escape);
    QTRY_COMPARE(QApplication::focusWidget(), w.polygons);
    pressKeys(w, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(e.editor.history().stepsDone(), 0);
    // Polygon 2 is back in its old place behind polygon 1.
    QCOMPARE(f->node("0/2")->label(), "Polygon 2");
}

// The labels the view shows, every node expanded, from the top down.
QStringList shownLabels(QTreeView* view)
{
    view->expandAll();
    QStringList labels;
    for (QModelIndex index = view->model()->index(0, 0); index.isValid(); index = view->indexBelow(index))
        labels << index.data().toString();
    return labels;
}

// A view that runs out of memory while told of a change: the model stops
// telling the views, lets the tree go on changing, and once the change is over
// has them read the whole tree again; from then on it follows in step.
void TreeWindowTest::viewReadsTheTreeAgainAfterAChangeItMissed()
{
    f->window.show();
    PolygonTreeModel& model = f->window.model();
    bool failNext = true;
    QObject::connect(&model, &QAbstractItemModel::rowsAboutToBeInserted, &f->window, [&failNext] {
        if (std::exchange(failNext, false))
            throw std::bad_alloc();
    });
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy relabelled(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);

    f->appendPolygon(3); // seven insertions, the first one failing
    f->tree.setLabel(f->node("0/0"), "Polygon zero");
    f->tree.remove(f->node("0/1"));
    QCOMPARE(inserted.count(), 0);
    QCOMPARE(removed.count(), 0);
    QCOMPARE(relabelled.count(), 0);
    QCOMPARE(resets.count(), 0);

    QTRY_COMPARE(resets.count(), 1);
    QStringList labels;
    f->tree.visitInPreorder([&](const TreeNode& node, std::size_t) { labels << PolygonTreeModel::labelText(node); });
    QCOMPARE(shownLabels(f->window.polygons), labels);
    QVERIFY(labels.contains(QStringLiteral("Polygon zero")));
    QVERIFY(!labels.contains(QString::fromStdString(polygonLabel(1))));

    f->appendPolygon(4);
    QCOMPARE(inserted.count(), 7);
    QCOMPARE(resets.count(), 1);
    QCOMPARE(model.rowCount(model.indexOf(f->node("0"))), 4);
    QCOMPARE(shownLabels(f->window.polygons).size(), labels.size() + 7);
}

} // namespace quorvel

QTEST_MAIN(quorvel::TreeWindowTest)
#include "TreeWindowTest.moc"
