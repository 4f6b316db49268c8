/*
 * Works out the title by plain string cutting; applicationTitle() only supplies the path and so
 * needs the QCoreApplication object to exist.
 */
#include "ui/ApplicationTitle.h"

#include <QCoreApplication>

namespace quorvel {

QString applicationTitleFor(const QString& programPath)
{
    // Without a slash this is -1, so mid(0) keeps everything.
    const qsizetype slash = programPath.lastIndexOf(u'/');
    QString name = programPath.mid(slash + 1);
    const qsizetype dot = name.indexOf(u'.');
    if (dot >= 0)
        name.truncate(dot);
    // A name like ".profile" is cut to nothing, and at(0) below needs a character.
    if (name.isEmpty())
        return name;
    // The first character may take two UTF-16 units.
    const qsizetype first = name.at(0).isHighSurrogate() && name.size() > 1 ? 2 : 1;
    return name.left(first) + name.mid(first).toLower();
}

QString applicationTitle() { return applicationTitleFor(QCoreApplication::applicationFilePath()); }

} // namespace quorvel
