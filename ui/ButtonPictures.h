#pragma once

#include "core/editor/EditorView.h"

#include <QPalette>
#include <QPixmap>
#include <QSize>
#include <QString>

namespace quorvel {

// The toolbar's pictures, drawn from the SVG files of ui/pictures/. Each has
// its own design size in logical pixels, which its file declares too, and a
// transparent background.
QString buttonPictureFile(ToolButton button);
QSize buttonPictureSize(ToolButton button);

// The picture at its design size, sharp on a screen of the given pixel ratio.
QPixmap buttonPicture(ToolButton button, qreal devicePixelRatio);

// The greyed form shown on a disabled button: the picture's darker strokes
// embossed in the palette's shadow colour over a light offset copy.
QPixmap greyedPicture(const QPixmap& picture, const QPalette& palette);

} // namespace quorvel
