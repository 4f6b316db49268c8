#include "ui/poligonsunit.h"

#include "store/PolygonTree.h"
#include "store/TreeShape.h"

namespace quorvel {

Tfrmpolygons::Tfrmpolygons(PolygonTree& tree, QWidget* parent) : QDialog(parent), tree_(tree)
{
    setWindowTitle(QStringLiteral("Polígonos"));
}

void Tfrmpolygons::FormCreate() { createRoot(tree_); }

} // namespace quorvel
