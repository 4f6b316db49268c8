/*
 * Sorts file names into one picture and one polygon file, with dropped URLs first reduced to local
 * paths.
 */
#include "ui/FilesToOpen.h"

#include <QUrl>

namespace quorvel {

bool isPolygonFileName(const QString& name) { return name.endsWith(QStringLiteral(".plg"), Qt::CaseInsensitive); }

FilesToOpen filesToOpen(const QStringList& names)
{
    FilesToOpen files;
    for (const QString& name : names) {
        QString& slot = isPolygonFileName(name) ? files.polygons : files.picture;
        // Later names of a kind are ignored; an empty name leaves the slot open.
        if (slot.isEmpty())
            slot = name;
    }
    return files;
}

FilesToOpen filesToOpen(const QList<QUrl>& urls)
{
    QStringList names;
    for (const QUrl& url : urls)
        if (url.isLocalFile())
            names << url.toLocalFile();
    return filesToOpen(names);
}

} // namespace quorvel
