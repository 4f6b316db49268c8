#pragma once

#include "core/editor/EditorView.h"

#include <QPalette>
#include <QPixmap>
#include <QSize>

namespace quorvel {

// The toolbar's pictures, drawn in code. Each has its own design size in
// logical pixels and a transparent background.
QSize buttonPictureSize(ToolButton button);

// The picture at its design size, sharp on a screen of the given pixel ratio.
QPixmap buttonPicture(ToolButton button, qreal devicePixelRatio);

// The greyed form shown on a disabled button: the picture's darker strokes
// embossed in the palette's shadow colour over a light offset copy.
QPixmap greyedPicture(const QPixmap& picture, const QPalette& palette);

} // namespace quorvel
