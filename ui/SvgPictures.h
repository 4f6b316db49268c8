#pragma once

#include <QImage>
#include <QSize>
#include <QString>

namespace quorvel {

// The pictures drawn from the SVG files of ui/pictures/, which the program
// carries as Qt resources.

// The resource path of ui/pictures/NAME; registers the resources on first use.
QString svgPicturePath(const QString& name);

// The SVG at the given path drawn to fill the given logical size, sharp on a
// screen of the given pixel ratio, on a transparent background. A file that
// cannot be read gives a transparent image.
QImage renderSvgPicture(const QString& path, QSize size, qreal devicePixelRatio);

} // namespace quorvel
