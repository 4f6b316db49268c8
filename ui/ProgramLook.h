#pragma once

#include <QFont>
#include <QIcon>
#include <QImage>
#include <QString>

class QApplication;

namespace quorvel {

// The windows' font: a plain sans-serif face with characters 11 pixels high.
QFont programFont();

// The program's icon: a picture with a polygon traced over it, drawn at any
// size from one SVG file.
QString programIconFile();
QImage drawProgramIcon(int size);
QIcon programIcon();

// Font, tooltip font, window icon and desktop entry name for the whole program.
void applyProgramLook(QApplication& application);

// The name of the program's desktop entry and icon.
inline constexpr const char* kDesktopName = "quorvel-editor";

} // namespace quorvel
