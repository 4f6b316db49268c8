#pragma once

#include <QCommonStyle>
#include <QProxyStyle>

namespace quorvel {

// Dotted lines between nodes and boxed +/- buttons, at every level, as desktop
// tree views draw them; the selection covers the label, not the lines.
class TreeLinesStyle final : public QProxyStyle {
public:
    TreeLinesStyle();

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override;
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override;

private:
    QCommonStyle lines_;
};

} // namespace quorvel
