// The program entry: the main window, then the tree window, then the event
// loop until the main window closes; the windows go in the reverse order.
//
//   QuorvelEditor [OPTION]... [PICTURE] [POLYGONS.plg]
//
// Files named on the command line open once the window shows, as if chosen in
// their open dialogs: the picture first, then the polygon file.
#include "EditorArguments.h"
#include "JournalSession.h"
#include "ProgramVersion.h"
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
#include <optional>
#include <utility>

namespace {

const char* const kUsageText = "usage: QuorvelEditor [OPTION]... [PICTURE] [POLYGONS.plg]\n";

// The rest of --help, after the usage; help2man makes the manual page of it.
const char* const kHelpText = "\n"
                              "Traces polygons over a picture and keeps them in a tree, saved as a polygon\n"
                              "file (*.plg). The files named open once the window shows, as if chosen in\n"
                              "their open dialogs: the picture (BMP, DIB, ICO, EMF, WMF or JPEG), then the\n"
                              "polygon file. A name ending in .plg (any case) is a polygon file, any other\n"
                              "a picture; of several of one kind, the first is taken.\n"
                              "\n"
                              "Options:\n"
                              "  --help       show this help and exit\n"
                              "  --version    show the version and exit\n"
                              "  --recover    list the unsaved work the recovery journal kept, newest first\n"
                              "  --recover N  open the editor with work N of that list, as unsaved work\n"
                              "  --           take every argument after it as a file name\n"
                              "\n"
                              "Qt's own options, such as -platform NAME, -style NAME or -display DISPLAY,\n"
                              "are taken as every Qt program takes them.\n"
                              "\n"
                              "The recovery journal is in $XDG_STATE_HOME/quorvel-editor/journals\n"
                              "(~/.local/state/quorvel-editor/journals); QUORVEL_JOURNAL=off turns it off.\n"
                              "\n"
                              "Exit status:\n"
                              "  0  the window was closed\n"
                              "  1  --recover N named no journal that could be read\n"
                              "  2  an option the program does not know; the usage is printed\n";

// The files the arguments name, made absolute as a dialog gives them; nothing
// when an argument is an option this program does not know.
std::optional<quorvel::FilesToOpen> filesFromArguments(QStringList arguments)
{
    arguments.removeFirst(); // the program itself
    QStringList names;
    bool optionsEnd = false;
    bool recoverNumber = false;
    for (const QString& argument : arguments) {
        if (!optionsEnd && argument == QStringLiteral("--")) {
            optionsEnd = true;
            continue;
        }
        if (!optionsEnd && argument == QStringLiteral("--recover")) {
            recoverNumber = true;
            continue;
        }
        if (std::exchange(recoverNumber, false) && quorvel::isJournalNumber(argument.toStdString()))
            continue;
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
    switch (earlyAnswer(argc, argv)) {
    case EarlyAnswer::kHelp:
        std::fputs(kUsageText, stdout);
        std::fputs(kHelpText, stdout);
        return 0;
    case EarlyAnswer::kVersion: printVersion("QuorvelEditor"); return 0;
    case EarlyAnswer::kUsage: std::fputs(kUsageText, stderr); return 2;
    case EarlyAnswer::kRecoverList: return listRecoverableWork(stdout);
    case EarlyAnswer::kNone: break;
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

    // Work kept by a journal comes back only when asked for: never a question at start.
    RecoveryOutcome recovery;
    FilesToOpen toOpen = *files;
    if (const int number = journalToRecover(argc, argv); number > 0) {
        recovery = recoverWork(number, tree, frmPrincipal->editor());
        if (!recovery.message.empty())
            std::fprintf(stderr, "QuorvelEditor: %s\n", recovery.message.c_str());
        if (!recovery.recovered) {
            delete frmpolygons;
            delete frmPrincipal;
            frmPrincipal = nullptr;
            return 1;
        }
        if (recovery.picture && toOpen.picture.isEmpty())
            toOpen.picture = QString::fromStdString(*recovery.picture);
    }
    std::optional<JournalSession> journal;
    if (journalWanted())
        journal.emplace(tree, frmPrincipal->editor());
    if (recovery.recovered && journal) {
        journal->flush();
        forgetRecoveredJournal(recovery.journal);
    }
    QTimer faultCheck;
    if (journal) {
        QObject::connect(&faultCheck, &QTimer::timeout, [&journal] { journal->reportFault(); });
        faultCheck.start(2000);
    }

    frmPrincipal->showCentred();
    if (!toOpen.empty())
        QTimer::singleShot(0, frmPrincipal, [&toOpen] { frmPrincipal->openFiles(toOpen); });
    const int result = QApplication::exec();
    if (journal)
        journal->end(!frmPrincipal->editor().state().DataSaved);

    delete frmpolygons;
    delete frmPrincipal; // runs FormDestroy
    frmPrincipal = nullptr;
    return result;
}
