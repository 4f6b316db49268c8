#pragma once

#include <QString>

namespace quorvel {

// The application title, made from the program file's name: the name without
// its folder, cut before its first ".", every character after the first in
// lower case ("/usr/bin/ZoneTool.beta.exe" gives "Zonetool"). It captions
// every failure report.
QString applicationTitleFor(const QString& programPath);

// The title of the running program, from QCoreApplication::applicationFilePath().
QString applicationTitle();

} // namespace quorvel
