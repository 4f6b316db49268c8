#include "ui/ButtonPictures.h"

#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>

namespace quorvel {
namespace {

// Shared colours, so that the folder and the arrow look the same on every button.
const QColor kFolderBack(0xE2, 0xA7, 0x2E);
const QColor kFolderFront(0xFF, 0xD8, 0x66);
const QColor kFolderFrontLight(0xFF, 0xEC, 0xA8);
const QColor kFolderOutline(0x8A, 0x5A, 0x0C);
const QColor kArrowBlue(0x1E, 0x5C, 0xC8);
const QColor kArrowOutline(0x0C, 0x2E, 0x72);
const QColor kPageOutline(0x70, 0x70, 0x70);

QPen outline(const QColor& color, qreal width = 1.0)
{
    return QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

QLinearGradient verticalGradient(qreal top, qreal bottom, const QColor& from, const QColor& to)
{
    QLinearGradient gradient(0, top, 0, bottom);
    gradient.setColorAt(0, from);
    gradient.setColorAt(1, to);
    return gradient;
}

// An open yellow folder with a sheet inside.
void paintOpenFolder(QPainter& p)
{
    QPainterPath back;
    back.moveTo(3.5, 27.5);
    back.lineTo(3.5, 7.5);
    back.lineTo(11.5, 7.5);
    back.lineTo(13.5, 10.5);
    back.lineTo(25.5, 10.5);
    back.lineTo(25.5, 27.5);
    back.closeSubpath();
    p.setPen(outline(kFolderOutline));
    p.setBrush(kFolderBack);
    p.drawPath(back);

    p.setPen(outline(kPageOutline));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(7.5, 12.5, 15, 12));

    QPolygonF front{{3.5, 27.5}, {9.0, 15.5}, {30.5, 15.5}, {25.0, 27.5}};
    p.setPen(outline(kFolderOutline));
    p.setBrush(verticalGradient(15.5, 27.5, kFolderFrontLight, kFolderFront));
    p.drawPolygon(front);
}

// A closed yellow folder at the right, the page is drawn over it.
void paintClosedFolder(QPainter& p)
{
    QPainterPath back;
    back.moveTo(15.5, 33.5);
    back.lineTo(15.5, 11.5);
    back.lineTo(22.5, 11.5);
    back.lineTo(24.5, 13.5);
    back.lineTo(40.5, 13.5);
    back.lineTo(40.5, 33.5);
    back.closeSubpath();
    p.setPen(outline(kFolderOutline));
    p.setBrush(kFolderBack);
    p.drawPath(back);

    p.setBrush(verticalGradient(16.5, 33.5, kFolderFrontLight, kFolderFront));
    p.drawRect(QRectF(15.5, 16.5, 25, 17));
}

// A page with a dog-eared corner; its content comes after.
void paintPage(QPainter& p)
{
    QPolygonF page{{3.5, 8.5}, {17.5, 8.5}, {22.5, 13.5}, {22.5, 33.5}, {3.5, 33.5}};
    p.setPen(outline(kPageOutline));
    p.setBrush(Qt::white);
    p.drawPolygon(page);
    QPolygonF ear{{17.5, 8.5}, {17.5, 13.5}, {22.5, 13.5}};
    p.setBrush(QColor(0xE4, 0xE4, 0xE4));
    p.drawPolygon(ear);
}

void paintTextLines(QPainter& p)
{
    p.setPen(QPen(QColor(0x5A, 0x5A, 0x5A), 1));
    for (int y = 12; y <= 30; y += 3) {
        const qreal right = y < 15 ? 15.5 : 19.5;
        p.drawLine(QPointF(6, y + 0.5), QPointF(right, y + 0.5));
    }
}

void paintPolygonOutlines(QPainter& p)
{
    const QPolygonF pentagon{{7, 17}, {12.5, 13}, {18.5, 16}, {17, 22}, {9, 22.5}};
    const QPolygonF triangle{{7, 31}, {12, 25}, {19, 30.5}};
    p.setBrush(Qt::NoBrush);
    p.setPen(outline(QColor(0x20, 0x20, 0x20), 1.2));
    p.drawPolygon(pentagon);
    p.drawPolygon(triangle);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xE0, 0x10, 0x10));
    for (const QPolygonF* shape : {&pentagon, &triangle})
        for (const QPointF& corner : *shape)
            p.drawRect(QRectF(corner.x() - 1.2, corner.y() - 1.2, 2.4, 2.4));
}

// A thick blue arrow curving over from the page to the folder.
void paintCurvedArrow(QPainter& p)
{
    QPainterPath shaft;
    shaft.moveTo(11, 9);
    shaft.cubicTo(13, 1.5, 27, 0.5, 31, 6.5);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(kArrowOutline, 4.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(shaft);
    p.setPen(QPen(kArrowBlue, 2.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(shaft);

    const QPolygonF head{{26.0, 6.0}, {36.5, 4.0}, {33.5, 14.5}};
    p.setPen(outline(kArrowOutline, 1.0));
    p.setBrush(kArrowBlue);
    p.drawPolygon(head);
}

void paintFolderPageArrow(QPainter& p, bool polygons)
{
    paintClosedFolder(p);
    paintPage(p);
    if (polygons)
        paintPolygonOutlines(p);
    else
        paintTextLines(p);
    paintCurvedArrow(p);
}

// A blank sheet in pale blue, tilted, with a folded corner.
void paintTiltedSheet(QPainter& p)
{
    p.translate(16, 16);
    p.rotate(-14);
    const QColor edge(0x4A, 0x7C, 0xB0);
    QPolygonF sheet{{-9.5, -12.5}, {4.5, -12.5}, {9.5, -7.5}, {9.5, 12.5}, {-9.5, 12.5}};
    p.setPen(outline(edge));
    QLinearGradient fill(-9, -12, 9, 12);
    fill.setColorAt(0, QColor(0xEE, 0xF6, 0xFF));
    fill.setColorAt(1, QColor(0xBF, 0xDB, 0xF5));
    p.setBrush(fill);
    p.drawPolygon(sheet);
    QPolygonF fold{{4.5, -12.5}, {4.5, -7.5}, {9.5, -7.5}};
    p.setBrush(QColor(0x9C, 0xC3, 0xE8));
    p.drawPolygon(fold);
}

// A regular pentagon outline, point up.
void paintPentagon(QPainter& p)
{
    QPolygonF pentagon;
    const double pi = std::acos(-1.0);
    for (int i = 0; i < 5; ++i) {
        const double angle = -pi / 2 + i * 2 * pi / 5;
        pentagon << QPointF(16 + 13 * std::cos(angle), 17 + 13 * std::sin(angle));
    }
    p.setPen(QPen(Qt::black, 2.2, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPolygon(pentagon);
}

// A spotlight at the top left casting a white beam to the bottom right,
// where it lights a pool on the floor.
void paintSpotlight(QPainter& p)
{
    const QColor rim(0x80, 0x80, 0x80);
    p.setPen(outline(rim, 0.8));
    QRadialGradient pool(QPointF(23, 25), 8);
    pool.setColorAt(0, QColor(255, 255, 235));
    pool.setColorAt(1, QColor(0xE8, 0xE8, 0xD8));
    p.setBrush(pool);
    p.drawEllipse(QPointF(22.5, 25.5), 8.5, 5.5);

    p.save();
    p.translate(8, 8);
    p.rotate(45);
    // In this frame the lamp points along +x.
    QPainterPath beam;
    beam.moveTo(4, -4);
    beam.lineTo(21, -8.5);
    beam.quadTo(24, 0, 21, 8.5);
    beam.lineTo(4, 4);
    beam.closeSubpath();
    QLinearGradient light(4, 0, 23, 0);
    light.setColorAt(0, QColor(255, 255, 255));
    light.setColorAt(1, QColor(255, 255, 245, 200));
    p.setPen(outline(rim, 0.8));
    p.setBrush(light);
    p.drawPath(beam);

    QLinearGradient metal(0, -4.5, 0, 4.5);
    metal.setColorAt(0, QColor(0x90, 0x90, 0x98));
    metal.setColorAt(0.45, QColor(0x3C, 0x3C, 0x44));
    metal.setColorAt(1, QColor(0x18, 0x18, 0x1E));
    QPolygonF body{{-7, -3}, {1, -3.8}, {4.5, -5}, {4.5, 5}, {1, 3.8}, {-7, 3}};
    p.setPen(outline(QColor(0x10, 0x10, 0x14), 0.9));
    p.setBrush(metal);
    p.drawPolygon(body);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 215));
    p.drawEllipse(QRectF(3.4, -4.1, 2.2, 8.2));
    p.restore();
}

// A pencil writing on a yellow ruled pad.
void paintPencilOnPad(QPainter& p)
{
    const QRectF pad(3.5, 6.5, 19, 23);
    p.setPen(outline(QColor(0x9A, 0x84, 0x20)));
    p.setBrush(QColor(0xFF, 0xEE, 0x7A));
    p.drawRect(pad);
    p.setPen(QPen(QColor(0x7F, 0xA8, 0xDC), 1));
    for (int y = 12; y <= 27; y += 4)
        p.drawLine(QPointF(4, y + 0.5), QPointF(22, y + 0.5));
    p.setPen(outline(QColor(0xA8, 0x2A, 0x1E)));
    p.setBrush(QColor(0xD6, 0x3F, 0x2E));
    p.drawRect(QRectF(3.5, 3.5, 19, 4));
    // What the pencil has written so far.
    QPainterPath writing;
    writing.moveTo(6, 19.5);
    writing.cubicTo(7.5, 16, 9, 22, 10.5, 18.5);
    writing.cubicTo(12, 16, 13, 21, 15, 19);
    p.setPen(outline(QColor(0x24, 0x24, 0x40), 1.1));
    p.setBrush(Qt::NoBrush);
    p.drawPath(writing);

    p.translate(15.5, 20.5);
    p.rotate(-48);
    // In this frame the pencil's point is at the origin and its body runs along +x.
    p.setPen(outline(QColor(0x5A, 0x3A, 0x10), 0.9));
    p.setBrush(QColor(0xF2, 0xCC, 0x9A));
    p.drawPolygon(QPolygonF{{0, 0}, {5.5, -2.6}, {5.5, 2.6}});
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x30, 0x30, 0x30));
    p.drawPolygon(QPolygonF{{0, 0}, {2, -0.95}, {2, 0.95}});
    QLinearGradient body(0, -2.6, 0, 2.6);
    body.setColorAt(0, QColor(0xFF, 0xC8, 0x40));
    body.setColorAt(1, QColor(0xE0, 0x8A, 0x10));
    p.setPen(outline(QColor(0x8A, 0x50, 0x08), 0.9));
    p.setBrush(body);
    p.drawRect(QRectF(5.5, -2.6, 11, 5.2));
    p.setBrush(QColor(0xB8, 0xB8, 0xC0));
    p.drawRect(QRectF(16.5, -2.6, 2.2, 5.2));
    p.setBrush(QColor(0xF0, 0x8C, 0x9C));
    p.drawRoundedRect(QRectF(18.7, -2.6, 2.8, 5.2), 1.2, 1.2);
}

// A small dark blue arrow going round.
void paintCircularArrow(QPainter& p)
{
    const QColor blue(0x12, 0x2E, 0x86);
    const QRectF circle(2.5, 2.5, 11, 11);
    p.setPen(QPen(blue, 2.0, Qt::SolidLine, Qt::FlatCap));
    p.setBrush(Qt::NoBrush);
    // Qt counts angles anticlockwise from 3 o'clock, in 1/16 degree.
    p.drawArc(circle, 110 * 16, 290 * 16);
    p.setPen(Qt::NoPen);
    p.setBrush(blue);
    p.drawPolygon(QPolygonF{{3.8, 0.8}, {9.6, 2.6}, {5.0, 7.2}});
}

// An open purple door in a dark doorway.
void paintOpenDoor(QPainter& p)
{
    const QRectF doorway(11.5, 2.5, 16, 31);
    p.setPen(outline(QColor(0x40, 0x40, 0x40)));
    QLinearGradient inside(11, 0, 28, 0);
    inside.setColorAt(0, QColor(0x18, 0x14, 0x24));
    inside.setColorAt(1, QColor(0x3A, 0x32, 0x4A));
    p.setBrush(inside);
    p.drawRect(doorway);

    QPolygonF leaf{{11.5, 2.5}, {2.5, 0.5}, {2.5, 33.5}, {11.5, 33.5}};
    QLinearGradient wood(2, 0, 12, 0);
    wood.setColorAt(0, QColor(0xB0, 0x6E, 0xD8));
    wood.setColorAt(1, QColor(0x6A, 0x2C, 0x92));
    p.setPen(outline(QColor(0x3E, 0x14, 0x5C)));
    p.setBrush(wood);
    p.drawPolygon(leaf);
    p.setPen(outline(QColor(0x58, 0x22, 0x7C), 0.8));
    p.setBrush(Qt::NoBrush);
    p.drawPolygon(QPolygonF{{4.5, 5.0}, {9.5, 6.0}, {9.5, 16.0}, {4.5, 16.0}});
    p.drawPolygon(QPolygonF{{4.5, 19.0}, {9.5, 19.0}, {9.5, 30.5}, {4.5, 30.5}});
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xF4, 0xD0, 0x50));
    p.drawEllipse(QPointF(4.4, 17.6), 1.2, 1.2);
}

void paint(ToolButton button, QPainter& p)
{
    switch (button) {
    case ToolButton::btnLoadBitmap: paintOpenFolder(p); break;
    case ToolButton::btnGuardar: paintFolderPageArrow(p, false); break;
    case ToolButton::SpeedButton1: paintFolderPageArrow(p, true); break;
    case ToolButton::SpeedButton2: paintTiltedSheet(p); break;
    case ToolButton::btnNewPol: paintPentagon(p); break;
    case ToolButton::btnShowPol: paintSpotlight(p); break;
    case ToolButton::btnToTree: paintPencilOnPad(p); break;
    case ToolButton::btnRefresh: paintCircularArrow(p); break;
    case ToolButton::btnSalir: paintOpenDoor(p); break;
    }
}

} // namespace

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
    const QSize size = buttonPictureSize(button);
    QImage image(size * devicePixelRatio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(devicePixelRatio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    paint(button, painter);
    painter.end();
    return QPixmap::fromImage(image);
}

QPixmap greyedPicture(const QPixmap& picture, const QPalette& palette)
{
    const QImage source = picture.toImage().convertToFormat(QImage::Format_ARGB32);
    // How much of each pixel belongs to the embossed shape: its darker parts,
    // faded out towards the light ones, so that white areas leave no trace.
    QImage mask(source.size(), QImage::Format_Alpha8);
    for (int y = 0; y < source.height(); ++y) {
        const QRgb* in = reinterpret_cast<const QRgb*>(source.constScanLine(y));
        uchar* out = mask.scanLine(y);
        for (int x = 0; x < source.width(); ++x) {
            const int darkness = 255 - qGray(in[x]);
            const int weight = std::clamp((darkness - 40) * 255 / 120, 0, 255);
            out[x] = static_cast<uchar>(qAlpha(in[x]) * weight / 255);
        }
    }
    auto tinted = [&](const QColor& color) {
        QImage image(source.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(color);
        QPainter painter(&image);
        painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        painter.drawImage(0, 0, mask);
        return image;
    };
    const qreal ratio = picture.devicePixelRatio();
    QImage result(source.size(), QImage::Format_ARGB32_Premultiplied);
    result.fill(Qt::transparent);
    QPainter painter(&result);
    painter.drawImage(QPoint(qRound(ratio), qRound(ratio)), tinted(palette.color(QPalette::Light)));
    painter.drawImage(QPoint(0, 0), tinted(palette.color(QPalette::Dark)));
    painter.end();
    result.setDevicePixelRatio(ratio);
    return QPixmap::fromImage(result);
}

} // namespace quorvel
