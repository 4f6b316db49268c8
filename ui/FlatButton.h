#pragma once

#include "core/editor/EditorView.h"

#include <QAbstractButton>
#include <QPixmap>

namespace quorvel {

// A flat toolbar button with one picture and no caption: no frame until the
// pointer is over it (raised) or it is held down (sunken, the picture shifted
// by one pixel). Only the left button presses it, its command runs on release
// over it, and it never takes the keyboard focus. Disabled, it shows a greyed
// picture.
class FlatButton : public QAbstractButton {
    Q_OBJECT
public:
    FlatButton(ToolButton which, QWidget* parent);

    ToolButton which() const noexcept { return which_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    const QPixmap& picture(qreal devicePixelRatio);

    ToolButton which_;
    qreal pictureRatio_ = 0;
    QPixmap normal_;
    QPixmap greyed_;
};

} // namespace quorvel
