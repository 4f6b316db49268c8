/*
 * Looks up a file and a size for a toolbar button, renders them to a pixmap, and can turn a
 * finished pixmap into its greyed form. The greying builds one alpha mask from the picture's
 * darkness and opacity, then stamps it in two palette colours, slightly apart. No result is kept
 * between calls, so a changed pixel ratio or palette needs a new call.
 */
#include "ui/ButtonPictures.h"

#include "ui/SvgPictures.h"

#include <QImage>
#include <QPainter>

#include <algorithm>

namespace quorvel {

QString buttonPictureFile(ToolButton button)
{
    // Without a default label, compilers can warn about a button that has no case here; such a
    // value gets the empty string below.
    switch (button) {
    case ToolButton::btnLoadBitmap: return svgPicturePath(QStringLiteral("open-folder.svg"));
    case ToolButton::btnGuardar: return svgPicturePath(QStringLiteral("save-to-file.svg"));
    case ToolButton::SpeedButton1: return svgPicturePath(QStringLiteral("load-polygons.svg"));
    case ToolButton::SpeedButton2: return svgPicturePath(QStringLiteral("clear-picture.svg"));
    case ToolButton::btnNewPol: return svgPicturePath(QStringLiteral("new-polygon.svg"));
    case ToolButton::btnShowPol: return svgPicturePath(QStringLiteral("show-tree.svg"));
    case ToolButton::btnToTree: return svgPicturePath(QStringLiteral("store-polygon.svg"));
    case ToolButton::btnRefresh: return svgPicturePath(QStringLiteral("redraw.svg"));
    case ToolButton::btnSalir: return svgPicturePath(QStringLiteral("exit.svg"));
    }
    return {};
}

QSize buttonPictureSize(ToolButton button)
{
    switch (button) {
    case ToolButton::btnGuardar:
    case ToolButton::SpeedButton1: return {42, 35};
    case ToolButton::btnRefresh: return {16, 16};
    case ToolButton::btnSalir: return {30, 34};
    default: return {32, 32};
    }
}

QPixmap buttonPicture(ToolButton button, qreal devicePixelRatio)
{
    return QPixmap::fromImage(renderSvgPicture(buttonPictureFile(button), buttonPictureSize(button), devicePixelRatio));
}

QPixmap greyedPicture(const QPixmap& picture, const QPalette& palette)
{
    // Not premultiplied, so qGray() sees the true colour; premultiplied, a half-transparent white
    // would count as dark.
    const QImage source = picture.toImage().convertToFormat(QImage::Format_ARGB32);
    // How much of each pixel belongs to the embossed shape: its darker parts,
    // faded out towards the light ones, so that white areas leave no trace.
    QImage mask(source.size(), QImage::Format_Alpha8);
    for (int y = 0; y < source.height(); ++y) {
        const QRgb* in = reinterpret_cast<const QRgb*>(source.constScanLine(y));
        uchar* out = mask.scanLine(y);
        for (int x = 0; x < source.width(); ++x) {
            const int darkness = 255 - qGray(in[x]);
            // Darkness up to 40 gives 0 and from 160 gives 255, with a ramp between: 100 gives 60
            // * 255 / 120 = 127. The clamp keeps the value within a byte.
            const int weight = std::clamp((darkness - 40) * 255 / 120, 0, 255);
            out[x] = static_cast<uchar>(qAlpha(in[x]) * weight / 255);
        }
    }
    auto tinted = [&](const QColor& color) {
        QImage image(source.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(color);
        QPainter painter(&image);
        // Keeps the flat colour in proportion to the mask's alpha and clears it where the mask is
        // 0.
        painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        painter.drawImage(0, 0, mask);
        return image;
    };
    const qreal ratio = picture.devicePixelRatio();
    QImage result(source.size(), QImage::Format_ARGB32_Premultiplied);
    result.fill(Qt::transparent);
    QPainter painter(&result);
    // Offsets count device pixels here, so the light copy shifts by about one logical pixel: 2 at
    // ratio 2. The dark copy goes on top, leaving light showing mainly at the lower right edges.
    painter.drawImage(QPoint(qRound(ratio), qRound(ratio)), tinted(palette.color(QPalette::Light)));
    painter.drawImage(QPoint(0, 0), tinted(palette.color(QPalette::Dark)));
    painter.end();
    // Set after painting, since a ratio set earlier would make the painter scale the offset again.
    result.setDevicePixelRatio(ratio);
    return QPixmap::fromImage(result);
}

} // namespace quorvel
