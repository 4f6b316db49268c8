#pragma once

#include <QFile>
#include <QImage>
#include <QString>
#include <QTemporaryDir>

namespace quorvel {

// A BMP file of one colour, written once a size and colour into a folder
// that lasts as long as the test program, for a window to open as a user
// opens a picture.
inline QString solidPictureFile(QSize size, QRgb color)
{
    static QTemporaryDir folder;
    QString path = folder.filePath(
        QStringLiteral("solid-%1x%2-%3.bmp").arg(size.width()).arg(size.height()).arg(color, 8, 16, QLatin1Char('0')));
    if (!QFile::exists(path)) {
        QImage image(size, QImage::Format_RGB32);
        image.fill(color);
        image.save(path, "BMP");
    }
    return path;
}

} // namespace quorvel
