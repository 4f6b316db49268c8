// The item model over the polygon tree: its indexes, its text, and its signals
// while the tree changes under it.
#include "store/tree/DetachedSubtree.h"
#include "store/Failure.h"
#include "store/tree/PolygonTree.h"
#include "store/format/TreeShape.h"
#include "ui/PolygonTreeModel.h"

#include <QAbstractItemModelTester>
#include <QPersistentModelIndex>
#include <QSignalSpy>
#include <QTest>

#include <stdexcept>
#include <string>

namespace quorvel {
namespace {

// Builds a polygon of points with an X and a Y leaf each, under a root that must already exist.
// The labels tell the nodes apart: number 3 with two points gives X from 30 and 31 and Y from 0
// and -1. With points 0 the polygon has no children.
TreeNode* appendPolygon(PolygonTree& tree, TreeNode* root, int number, int points)
{
    TreeNode* polygon = tree.appendChild(root, polygonLabel(number));
    for (int i = 0; i < points; ++i) {
        TreeNode* point = tree.appendChild(polygon, pointLabel(i));
        tree.appendChild(point, xLabel(10 * number + i));
        tree.appendChild(point, yLabel(-i));
    }
    return polygon;
}

} // namespace

class TreeModelTest : public QObject {
    Q_OBJECT
private slots:
    void followsEveryChangeOfTheTree();
    void followsUndoAndRedo();
    void indexesAreTheTreeNodes();
    void persistentIndexesFollowRemovalsAndResets();
    void labelsAreWindows1252Text_data();
    void labelsAreWindows1252Text();
    void longLabelsAreShownCutButEditedWhole();
    void textOutsideTheCodePageIsRefused();
};

// The tester checks the model's answers after every signal; the changes are
// those the program makes: stores, edits, deletions, loads.
void TreeModelTest::followsEveryChangeOfTheTree()
{
    PolygonTree tree;
    PolygonTreeModel model(tree);
    // Attached while the tree is still empty, so that it hears the first insertion too. In QtTest
    // mode a broken model rule fails the running test.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);

    createRoot(tree);
    TreeNode* root = tree.rootNode();
    TreeNode* first = appendPolygon(tree, root, 0, 3);
    TreeNode* second = appendPolygon(tree, root, 1, 2);
    appendPolygon(tree, root, 2, 0);
    tree.appendTopLevel("second top-level");
    QCOMPARE(model.rowCount(), 2);
    QCOMPARE(model.rowCount(model.indexOf(root)), 3);

    // Edits through the model and straight into the tree.
    QVERIFY(model.setData(model.indexOf(first), QStringLiteral("Polígono 0")));
    // The model encodes typed text to one byte a character: í, U+00ED, becomes the byte 0xED.
    QCOMPARE(first->label(), std::string_view("Pol\xEDgono 0"));
    tree.setLabel(second->child(0)->child(0), "X=99");
    // One signal came from setData and one from the direct setLabel, so an edit through the model
    // must not be announced twice.
    QCOMPARE(changed.count(), 2);
    QCOMPARE(changed.at(1).at(0).value<QModelIndex>(), model.indexOf(second->child(0)->child(0)));
    QVERIFY(model.setData(model.indexOf(root), QString()));
    // A null QString is accepted as an empty label; it is not refused as missing text.
    QCOMPARE(root->label(), std::string_view());

    // Deletions of a point, of a polygon in the middle, of the first top-level node.
    tree.remove(first->child(1));
    tree.remove(first);
    // With polygon 0 gone, second has moved from row 1 to row 0. The index carries the node's own
    // address, which the move does not change.
    QCOMPARE(model.index(0, 0, model.indexOf(root)).internalPointer(), second);
    tree.remove(root);
    QCOMPARE(model.rowCount(), 1);

    // A load: the tree cleared and built again inside one bulk update.
    {
        // The inner scope ends the bulk update before the model is asked anything.
        PolygonTree::BulkUpdate bulk(tree);
        tree.clear();
        createRoot(tree);
        appendPolygon(tree, tree.rootNode(), 7, 4);
    }
    QCOMPARE(model.rowCount(), 1);
    QCOMPARE(model.rowCount(model.index(0, 0)), 1);
    // A load that stops on an error keeps what it had read.
    try {
        // The exception unwinds through bulk, so the update is closed before the catch block is
        // entered and the model has to show the nodes appended up to then.
        PolygonTree::BulkUpdate bulk(tree);
        tree.clear();
        appendPolygon(tree, tree.appendTopLevel("Polygons"), 8, 1);
        throw std::runtime_error("stopped");
    } catch (const std::runtime_error&) {
    }
    QCOMPARE(model.rowCount(model.index(0, 0)), 1);
    QCOMPARE(model.data(model.index(0, 0, model.index(0, 0))).toString(), QStringLiteral("Polygon 8"));
    tree.clear();
    QCOMPARE(model.rowCount(), 0);
    // Appends after the tree emptied.
    createRoot(tree);
    appendPolygon(tree, tree.rootNode(), 9, 1);
    QCOMPARE(model.rowCount(model.index(0, 0)), 1);
}

// Undo and redo detach subtrees, put them back and trade the tree's
// contents: the model hears removals, insertions and a reset, and its indexes
// are the same nodes again.
void TreeModelTest::followsUndoAndRedo()
{
    PolygonTree tree;
    createRoot(tree);
    TreeNode* root = tree.rootNode();
    TreeNode* first = appendPolygon(tree, root, 0, 2);
    appendPolygon(tree, root, 1, 1);
    // Made after the tree is filled, so the spies below count nothing but the undo and redo steps.
    PolygonTreeModel model(tree);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);

    DetachedSubtree point;
    DetachedSubtree polygon;
    // The point leaves before the polygon that held it, so reattaching goes the other way round:
    // the point's parent has to be back in the tree first.
    tree.detach(first->child(1), point);
    tree.detach(first, polygon);
    QCOMPARE(removed.count(), 2);
    // Argument 0 of rowsRemoved is the parent. The second removal was the polygon's, so it names
    // the root.
    QCOMPARE(removed.at(1).at(0).value<QModelIndex>(), model.indexOf(root));
    QCOMPARE(model.rowCount(model.indexOf(root)), 1);
    tree.reattach(polygon);
    tree.reattach(point);
    QCOMPARE(inserted.count(), 2);
    // Argument 1 of rowsInserted is the first new row: the polygon returns to row 0, where it was,
    // and not behind polygon 1.
    QCOMPARE(inserted.at(0).at(1).toInt(), 0);
    QCOMPARE(model.index(0, 0, model.indexOf(root)).internalPointer(), first);
    QCOMPARE(model.rowCount(model.indexOf(first)), 2);

    PolygonTree aside;
    aside.appendTopLevel("Loaded");
    // The contents change places while the model stays with its tree object, so it now shows what
    // aside held. It hears one reset instead of a signal for each node.
    tree.swapContents(aside);
    QCOMPARE(reset.count(), 1);
    QCOMPARE(model.data(model.index(0, 0)).toString(), QStringLiteral("Loaded"));
    tree.swapContents(aside);
    QCOMPARE(reset.count(), 2);
    QCOMPARE(model.index(0, 0).internalPointer(), root);
    QCOMPARE(model.rowCount(model.indexOf(root)), 2);
}

// Walks down by row numbers and back up through parent, and checks that both ways meet the same
// nodes.
void TreeModelTest::indexesAreTheTreeNodes()
{
    PolygonTree tree;
    createRoot(tree);
    TreeNode* polygon = appendPolygon(tree, tree.rootNode(), 3, 2);
    PolygonTreeModel model(tree);

    const QModelIndex root = model.index(0, 0);
    QCOMPARE(model.node(root), tree.rootNode());
    QVERIFY(!model.parent(root).isValid());
    // Read from the inside out: row 0 under the root is the polygon, its row 1 is the second
    // point, and that point's row 1 is its Y leaf, made from -1.
    const QModelIndex y = model.index(1, 0, model.index(1, 0, model.index(0, 0, root)));
    QCOMPARE(model.node(y), polygon->child(1)->child(1));
    QCOMPARE(model.parent(y), model.indexOf(polygon->child(1)));
    QCOMPARE(model.parent(model.parent(model.parent(y))), root);
    QCOMPARE(model.data(y).toString(), QStringLiteral("Y=-1"));
    QCOMPARE(model.data(y, Qt::EditRole).toString(), QStringLiteral("Y=-1"));
    QCOMPARE(model.flags(y), Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
    QVERIFY(!model.hasChildren(y));
    QVERIFY(model.hasChildren(root));
    // The two points take rows 0 and 1, so row 2 is out of range. The next line asks for a second
    // column, which the model does not have.
    QVERIFY(!model.index(2, 0, model.indexOf(polygon)).isValid());
    QVERIFY(!model.index(0, 1, root).isValid());
    QVERIFY(model.node(QModelIndex()) == nullptr);
    QVERIFY(!model.indexOf(nullptr).isValid());
}

void TreeModelTest::persistentIndexesFollowRemovalsAndResets()
{
    PolygonTree tree;
    createRoot(tree);
    TreeNode* root = tree.rootNode();
    TreeNode* first = appendPolygon(tree, root, 0, 1);
    // The comma operator appends polygon 1 first and drops its result; third is polygon 2.
    TreeNode* third = (appendPolygon(tree, root, 1, 1), appendPolygon(tree, root, 2, 1));
    PolygonTreeModel model(tree);

    const QPersistentModelIndex inFirst = model.indexOf(first->child(0)->child(1));
    const QPersistentModelIndex thirdIndex = model.indexOf(third);
    const QPersistentModelIndex thirdPoint = model.indexOf(third->child(0));
    tree.remove(first);
    // This index lay inside the removed subtree, so it becomes invalid, while polygon 2 only
    // slides from row 2 to row 1 and keeps its node.
    QVERIFY(!inFirst.isValid());
    QCOMPARE(thirdIndex.row(), 1);
    QCOMPARE(model.node(thirdIndex), third);
    QCOMPARE(model.parent(thirdPoint), QModelIndex(thirdIndex));

    tree.clear();
    QVERIFY(!thirdIndex.isValid());
    QVERIFY(!thirdPoint.isValid());
}

void TreeModelTest::labelsAreWindows1252Text_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("typed"); // typed text that stores the same bytes
    QTest::newRow("ascii") << QByteArray("Point 3") << QStringLiteral("Point 3") << QStringLiteral("Point 3");
    QTest::newRow("empty") << QByteArray() << QString() << QString();
    QTest::newRow("latin") << QByteArray("Pol\xEDgono \xF1") << QStringLiteral("Polígono ñ") << QStringLiteral("Polígono ñ");
    QTest::newRow("euro and quotes") << QByteArray("\x80\x93x\x94") << QStringLiteral("€“x”") << QStringLiteral("€“x”");
    QTest::newRow("undefined byte") << QByteArray("a\x81z") << QStringLiteral("a\u0081z") << QStringLiteral("a\u0081z");
}

void TreeModelTest::labelsAreWindows1252Text()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QFETCH(QString, typed);
    PolygonTree tree;
    TreeNode* node = tree.appendTopLevel(std::string_view(bytes.constData(), std::size_t(bytes.size())));
    PolygonTreeModel model(tree);
    QCOMPARE(model.data(model.index(0, 0)).toString(), text);

    // Puts another label in place first, so that the comparison below can pass only if setData
    // wrote the bytes.
    tree.setLabel(node, "something else");
    QVERIFY(model.setData(model.index(0, 0), typed));
    QCOMPARE(QByteArray(node->label().data(), qsizetype(node->label().size())), bytes);
}

// A line of a million bytes is one label; the view lays out only its start.
void TreeModelTest::longLabelsAreShownCutButEditedWhole()
{
    PolygonTree tree;
    const std::string longLabel(1000000, 'x');
    tree.appendTopLevel(longLabel);
    // A label of exactly the limit, to check the boundary: it is shown whole and without the
    // ellipsis.
    tree.appendTopLevel(std::string(PolygonTreeModel::kLongestShownLabel, 'y'));
    PolygonTreeModel model(tree);
    const QString shown = model.data(model.index(0, 0)).toString();
    QCOMPARE(shown, QString(PolygonTreeModel::kLongestShownLabel, QChar('x')) + QChar(0x2026));
    QCOMPARE(model.data(model.index(0, 0), Qt::ToolTipRole).toString(), shown);
    // The editor has to be given the full text, or confirming an edit would store the shortened
    // label.
    QCOMPARE(model.data(model.index(0, 0), Qt::EditRole).toString().size(), qsizetype(longLabel.size()));
    QCOMPARE(model.data(model.index(1, 0)).toString(), QString(PolygonTreeModel::kLongestShownLabel, QChar('y')));
}

// Text the code page cannot hold fails the edit before anything is set: the
// label stays, the setter is not called, no labelEdited.
void TreeModelTest::textOutsideTheCodePageIsRefused()
{
    PolygonTree tree;
    TreeNode* node = tree.appendTopLevel("X=1");
    PolygonTreeModel model(tree);
    int setterCalls = 0;
    model.setLabelSetter([&setterCalls](TreeNode*, std::string_view) { ++setterCalls; });
    QSignalSpy edited(&model, &PolygonTreeModel::labelEdited);
    for (const QString& typed : {QStringLiteral("Ā-中"), QStringLiteral("X=\U0001F600")}) {
        QVERIFY_THROWS_EXCEPTION(Failure, model.setData(model.index(0, 0), typed));
        QCOMPARE(node->label(), "X=1");
    }
    QCOMPARE(setterCalls, 0);
    QCOMPARE(edited.count(), 0);
}

} // namespace quorvel

QTEST_GUILESS_MAIN(quorvel::TreeModelTest)
#include "TreeModelTest.moc"
