#pragma once

#include <QDialog>

namespace quorvel {

class PolygonTree;

// The polygon tree window, shown modally by the main window's btnShowPol.
class Tfrmpolygons : public QDialog {
    Q_OBJECT
public:
    explicit Tfrmpolygons(PolygonTree& tree, QWidget* parent = nullptr);

    // Puts the root "Polygons" into the tree.
    void FormCreate();

    PolygonTree& tree() noexcept { return tree_; }

private:
    PolygonTree& tree_;
};

} // namespace quorvel
