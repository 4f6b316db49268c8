#include "ui/QtTranslations.h"

#include <QCoreApplication>
#include <QTranslator>

namespace quorvel {

QTranslator* installQtTranslations(QCoreApplication& application, const QLocale& locale, const QString& folder)
{
    auto* translator = new QTranslator(&application);
    // "qtbase" holds the texts of the modules the program uses; a language
    // without it may still have the older "qt", which holds every module's.
    for (const QString& catalogue : {QStringLiteral("qtbase"), QStringLiteral("qt")}) {
        if (translator->load(locale, catalogue, QStringLiteral("_"), folder)
            && QCoreApplication::installTranslator(translator))
            return translator;
    }
    delete translator; // also takes it out again if it was installed empty
    return nullptr;
}

} // namespace quorvel
