#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>

class QWidget;

namespace quorvel {

// The toolbar's tooltips, timed by hand: a button's hint (its toolTip()) shows
// 500 ms after the pointer comes to rest on it, just below the pointer, and
// goes after 2.5 s or when the pointer leaves. Moving straight on to an
// adjacent button after a hint was shown shows that button's hint at once;
// crossing bare toolbar starts the wait again. Disabled buttons show their
// hints too, which Qt's own tooltips do not promise.
class ToolbarHints : public QObject {
    Q_OBJECT
public:
    static constexpr int kWaitMs = 500;
    static constexpr int kShownMs = 2500;

    // Watches toolbar for the pointer crossing its bare parts.
    explicit ToolbarHints(QWidget* toolbar);

    void addButton(QWidget* button);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool buttonEvent(QWidget* button, QEvent* event);
    void toolbarEvent(QEvent* event);
    void showPending();
    void show(QWidget* button);

    QWidget* toolbar_;
    QTimer wait_;
    // The button the pointer is on, and the one whose hint is waiting.
    QPointer<QWidget> hovered_;
    QPointer<QWidget> pending_;
    // A hint was shown for the button the pointer is on, or has just left for
    // an adjacent one.
    bool handOff_ = false;
};

} // namespace quorvel
