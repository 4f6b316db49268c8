#pragma once

#include <QPointer>
#include <QWidget>

#include <vector>

namespace quorvel {

// The toolbar panel: a sunken border, then inside it a raised outer bevel, a
// one-pixel gap and a lowered inner bevel, on the button-face colour. Child
// positions count from the inner area, inside the sunken border.
class BevelPanel : public QWidget {
    Q_OBJECT
public:
    static constexpr int kBorder = 2;   // the sunken border
    static constexpr int kBevel = 2;    // each bevel
    static constexpr int kBevelGap = 1; // between the two bevels

    explicit BevelPanel(QWidget* parent);

    // The area inside the sunken border.
    QRect innerRect() const;
    // Places child at geometry, given in inner-area coordinates.
    void place(QWidget* child, const QRect& geometry);
    // Keeps child's right edge gap pixels from the inner area's right edge.
    void anchorRight(QWidget* child, int gap);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct RightAnchor {
        QPointer<QWidget> child;
        int gap;
    };
    void applyAnchor(const RightAnchor& anchor);

    std::vector<RightAnchor> rightAnchors_;
};

} // namespace quorvel
