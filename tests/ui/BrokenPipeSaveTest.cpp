// A save into a pipe whose reader leaves half way, in a process set up as the
// editor's main sets it up: the save fails with a report and the tree stays,
// rather than the process ending by SIGPIPE with the unsaved tree.
#include "core/file/BrokenPipes.h"
#include "store/tree/PolygonTree.h"
#include "store/format/TreeShape.h"
#include "tests/store/TreeOutline.h"
#include "tests/ui/ModalScript.h"
#include "ui/FlatButton.h"
#include "ui/Unit1.h"

#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <string>
#include <thread>

using namespace quorvel;

namespace {

// Takes a few bytes from a pipe as soon as there are any, then closes it.
void readAFewBytesAndLeave(int reader)
{
    pollfd ready{reader, POLLIN, 0};
    if (::poll(&ready, 1, 10000) == 1) {
        std::array<char, 16> some{};
        [[maybe_unused]] const ssize_t got = ::read(reader, some.data(), some.size());
    }
    ::close(reader);
}

} // namespace

class BrokenPipeSaveTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { ignoreBrokenPipes(); }

    void saveIntoAPipeItsReaderLeftIsReported()
    {
        PolygonTree tree;
        TfrmPrincipal window(tree);
        window.FormCreate();
        createRoot(tree);
        // Well over the 64 KiB a pipe holds, so the write meets the closed end.
        for (int i = 0; i < 10000; ++i)
            tree.appendChild(tree.topLevel(0), polygonLabel(i));
        const std::string before = outline(tree);
        const bool savedBefore = window.editor().state().DataSaved;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        QTemporaryDir folder;
        const QString fifo = folder.filePath(QStringLiteral("pipe.plg"));
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        const int reader = ::open(QFile::encodeName(fifo).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        QVERIFY(reader >= 0);
        std::thread leaving(readAFewBytesAndLeave, reader);

        QString shown;
        ModalScript script;
        script.then([&fifo](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            QVERIFY(dialog != nullptr);
            dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(fifo);
            static_cast<QDialog*>(dialog)->accept();
        });
        script.then([&shown](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            QVERIFY(box != nullptr);
            shown = box->text();
            box->accept();
        });
        QTest::mouseClick(window.btnGuardar, Qt::LeftButton);
        leaving.join();

        QVERIFY(script.done());
        QCOMPARE(shown, QStringLiteral("Cannot write file %1: Broken pipe.").arg(fifo));
        QCOMPARE(outline(tree), before);
        QCOMPARE(window.editor().state().DataSaved, savedBefore);
    }
};

QTEST_MAIN(BrokenPipeSaveTest)
#include "BrokenPipeSaveTest.moc"
