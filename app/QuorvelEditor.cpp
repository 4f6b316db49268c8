// The program entry: the main window and the tree window, then the event loop.
#include "store/PolygonTree.h"
#include "ui/poligonsunit.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    quorvel::PolygonTree tree;
    quorvel::Tfrmpolygons frmpolygons(tree);
    frmpolygons.FormCreate();
    return 0;
}
