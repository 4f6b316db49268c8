#pragma once

#include <QLibraryInfo>
#include <QLocale>
#include <QString>

class QCoreApplication;
class QTranslator;

namespace quorvel {

// Qt's own texts (the file dialogs' labels and buttons, the standard buttons
// of a message box) in the language of locale, from Qt's translation files in
// folder. The program's own texts never go through a translation and stay as
// they are. Installs the translation on application, which owns it, and
// returns it; nullptr when folder has none for that language (Qt's texts then
// stay English). To be called before the windows are made.
QTranslator* installQtTranslations(QCoreApplication& application, const QLocale& locale = QLocale::system(),
                                   const QString& folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath));

} // namespace quorvel
