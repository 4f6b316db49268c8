// The program entry: the main window, then the tree window, then the event
// loop until the main window closes; the windows go in the reverse order.
#include "store/PolygonTree.h"
#include "ui/FailureReport.h"
#include "ui/ProgramLook.h"
#include "ui/QtTranslations.h"
#include "ui/Unit1.h"
#include "ui/poligonsunit.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    using namespace quorvel;

    QApplication application(argc, argv);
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
    const int result = QApplication::exec();

    delete frmpolygons;
    delete frmPrincipal; // runs FormDestroy
    frmPrincipal = nullptr;
    return result;
}
