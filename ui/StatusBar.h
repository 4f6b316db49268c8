#pragma once

#include <QString>
#include <QWidget>

#include <array>

class QSizeGrip;

namespace quorvel {

// The status bar: seven text panels in sunken frames, of fixed widths but the
// last, which reaches to the right end, and a size grip at that end.
class StatusBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int kPanelCount = 7;
    static constexpr std::array<int, kPanelCount - 1> kWidths{100, 100, 150, 50, 50, 125};

    explicit StatusBar(QWidget* parent);

    void setPanelText(int panel, const QString& text);
    QString panelText(int panel) const { return texts_.at(std::size_t(panel)); }
    void setPanelAlignment(int panel, Qt::Alignment alignment);
    // The panel's frame in the bar's coordinates.
    QRect panelRect(int panel) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    std::array<QString, kPanelCount> texts_;
    std::array<Qt::Alignment, kPanelCount> alignments_;
    QSizeGrip* grip_;
};

} // namespace quorvel
