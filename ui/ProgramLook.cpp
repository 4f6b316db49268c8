/*
 * Builds the program's font and icon and sets them on the application. The icon is one SVG
 * rendered afresh at seven sizes from 16 to 256 pixels, so a small one is drawn from the vectors
 * instead of being shrunk from a large bitmap.
 */
#include "ui/ProgramLook.h"

#include "ui/SvgPictures.h"

#include <QApplication>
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

QString programIconFile() { return svgPicturePath(QStringLiteral("quorvel-editor.svg")); }

QImage drawProgramIcon(int size) { return renderSvgPicture(programIconFile(), QSize(size, size), 1.0); }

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
    // Tooltips keep a font of their own, which the application's font does not replace.
    QToolTip::setFont(programFont());
    application.setWindowIcon(programIcon());
    QGuiApplication::setDesktopFileName(QString::fromLatin1(kDesktopName));
}

} // namespace quorvel
