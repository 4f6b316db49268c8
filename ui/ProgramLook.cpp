#include "ui/ProgramLook.h"

#include <QApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QToolTip>

namespace quorvel {

QFont programFont()
{
    QFont font;
    // Liberation Sans has the metrics of the face the window was laid out for.
    font.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(11);
    return font;
}

QImage drawProgramIcon(int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Designed on a 64 x 64 grid.
    p.scale(size / 64.0, size / 64.0);

    const QRectF tile(4, 4, 56, 56);
    QPainterPath tileShape;
    tileShape.addRoundedRect(tile, 9, 9);
    p.save();
    p.setClipPath(tileShape);
    QLinearGradient sky(0, 4, 0, 44);
    sky.setColorAt(0, QColor(0x4F, 0x9F, 0xE8));
    sky.setColorAt(1, QColor(0xCF, 0xE8, 0xFF));
    p.fillRect(tile, sky);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xFF, 0xD3, 0x4A));
    p.drawEllipse(QPointF(47, 16), 6, 6);
    QPainterPath farHill;
    farHill.moveTo(4, 42);
    farHill.cubicTo(20, 30, 34, 34, 60, 40);
    farHill.lineTo(60, 60);
    farHill.lineTo(4, 60);
    farHill.closeSubpath();
    p.setBrush(QColor(0x8C, 0xC8, 0x6A));
    p.drawPath(farHill);
    QPainterPath nearHill;
    nearHill.moveTo(4, 52);
    nearHill.cubicTo(24, 40, 40, 46, 60, 50);
    nearHill.lineTo(60, 60);
    nearHill.lineTo(4, 60);
    nearHill.closeSubpath();
    p.setBrush(QColor(0x4E, 0x9A, 0x3C));
    p.drawPath(nearHill);
    p.restore();

    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(0x24, 0x4E, 0x7A), 2));
    p.drawPath(tileShape);

    // The traced polygon, haloed so that it reads on sky and grass alike.
    const QPolygonF polygon{{15, 20}, {33, 12}, {50, 28}, {42, 50}, {17, 45}};
    p.setPen(QPen(QColor(255, 255, 255, 220), 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolygon(polygon);
    p.setPen(QPen(QColor(0xD8, 0x1B, 0x1B), 2.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolygon(polygon);
    p.setPen(QPen(Qt::white, 1.2));
    p.setBrush(QColor(0xD8, 0x1B, 0x1B));
    for (const QPointF& corner : polygon)
        p.drawRect(QRectF(corner.x() - 3, corner.y() - 3, 6, 6));
    p.end();
    return image;
}

QIcon programIcon()
{
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64, 128, 256})
        icon.addPixmap(QPixmap::fromImage(drawProgramIcon(size)));
    return icon;
}

void applyProgramLook(QApplication& application)
{
    application.setFont(programFont());
    QToolTip::setFont(programFont());
    application.setWindowIcon(programIcon());
    QGuiApplication::setDesktopFileName(QString::fromLatin1(kDesktopName));
}

} // namespace quorvel
