#include "ui/SvgPictures.h"

#include <QPainter>
#include <QSvgRenderer>

// The resources live in the ui library, and a static library's resources are
// only linked in when something refers to them. The macro cannot be used
// inside a namespace.
static void registerPictureResources() { Q_INIT_RESOURCE(pictures); }

namespace quorvel {

QString svgPicturePath(const QString& name)
{
    [[maybe_unused]] static const bool registered = (registerPictureResources(), true);
    return QStringLiteral(":/pictures/") + name;
}

QImage renderSvgPicture(const QString& path, QSize size, qreal devicePixelRatio)
{
    QImage image(size * devicePixelRatio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(devicePixelRatio);
    image.fill(Qt::transparent);
    QSvgRenderer renderer(path);
    if (!renderer.isValid())
        return image;
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter, QRectF(QPointF(0, 0), size));
    return image;
}

} // namespace quorvel
