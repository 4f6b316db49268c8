// The program entry: the main window, then the tree window, then the event
// loop until the main window closes; the windows go in the reverse order.
//
//   QuorvelEditor [PICTURE] [POLYGONS.plg]
//
// Files named on the command line open once the window shows, as if chosen in
// their open dialogs: the picture first, then the polygon file.
#include "core/file/BrokenPipes.h"
#include "store/tree/PolygonTree.h"
#include "ui/FailureReport.h"
#include "ui/FilesToOpen.h"
#include "ui/ProgramLook.h"
#include "ui/QtTranslations.h"
#include "ui/Unit1.h"
#include "ui/poligonsunit.h"

#include <QApplication>
#include <QFileInfo>
#include <QTimer>

#include <cstdio>
#include <cstring>
#include <optional>

namespace {

const char* const kUsageText = "usage: QuorvelEditor [PICTURE] [POLYGONS.plg]\n";

// The files the arguments name, made absolute as a dialog gives them; nothing
// when an argument is an option this program does not know.
std::optional<quorvel::FilesToOpen> filesFromArguments(QStringList arguments)
{
    arguments.removeFirst(); // the program itself
    QStringList names;
    bool optionsEnd = false;
    for (const QString& argument : arguments) {
        if (!optionsEnd && argument == QStringLiteral("--")) {
            optionsEnd = true;
            continue;
        }
        if (!optionsEnd && argument.startsWith(u'-') && argument.size() > 1)
            return std::nullopt;
        names << QFileInfo(argument).absoluteFilePath();
    }
    return quorvel::filesToOpen(names);
}

} // namespace

int main(int argc, char* argv[])
{
    using namespace quorvel;

    // Before Qt starts its threads, so that it holds for all of them.
    ignoreBrokenPipes();
    // Answered before Qt starts, so that it needs no display.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0) {
            std::fputs(kUsageText, stdout);
            return 0;
        }
    }
    // Qt takes its own options (-platform, -style...) out of the arguments.
    QApplication application(argc, argv);
    const std::optional<FilesToOpen> files = filesFromArguments(QApplication::arguments());
    if (!files) {
        std::fputs(kUsageText, stderr);
        return 2;
    }
    applyProgramLook(application);
    // Qt's own texts in the user's language; the program's own stay as they are.
    installQtTranslations(application);

    PolygonTree tree;
    frmPrincipal = new TfrmPrincipal(tree);
    frmPrincipal->FormCreate();
    auto* frmpolygons = new Tfrmpolygons(tree, frmPrincipal);
    runReportingFailure(nullptr, [frmpolygons] { frmpolygons->FormCreate(); });
    frmPrincipal->setPolygonWindow(frmpolygons);

    frmPrincipal->showCentred();
    if (!files->empty())
        QTimer::singleShot(0, frmPrincipal, [&files] { frmPrincipal->openFiles(*files); });
    const int result = QApplication::exec();

    delete frmpolygons;
    delete frmPrincipal; // runs FormDestroy
    frmPrincipal = nullptr;
    return result;
}
