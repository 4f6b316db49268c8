// quorvel-icon-export DIR SIZE...: writes the program's icon as
// DIR/SIZExSIZE/apps/quorvel-editor.png for each size, for installing into
// an icon theme. The build runs it; the windows draw the same SVG themselves.
#include "ui/ProgramLook.h"

#include <QDir>
#include <QImage>
#include <QString>

#include <cstdio>

int main(int argc, char* argv[])
{
    if (argc < 3) {
        std::fputs("usage: quorvel-icon-export DIR SIZE...\n", stderr);
        return 2;
    }
    const QString root = QString::fromLocal8Bit(argv[1]);
    for (int i = 2; i < argc; ++i) {
        const int size = QString::fromLatin1(argv[i]).toInt();
        if (size <= 0 || size > 1024) {
            std::fprintf(stderr, "quorvel-icon-export: not a size: %s\n", argv[i]);
            return 2;
        }
        const QString folder = QStringLiteral("%1/%2x%2/apps").arg(root).arg(size);
        const QString file = folder + u'/' + QString::fromLatin1(quorvel::kDesktopName) + QStringLiteral(".png");
        if (!QDir().mkpath(folder) || !quorvel::drawProgramIcon(size).save(file, "PNG")) {
            std::fprintf(stderr, "quorvel-icon-export: cannot write %s\n", qPrintable(file));
            return 1;
        }
    }
    return 0;
}
