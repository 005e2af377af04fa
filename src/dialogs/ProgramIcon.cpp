#include "ProgramIcon.h"

#include <QDir>

#include "resources/VornixResources.h"

QIcon ProgramIcon()
{
    InitVornixResources();
    // The build renders one file per size into this folder; the icon reads each file's size.
    const QDir folder(QStringLiteral(":/vornix/icons"));
    QIcon icon;
    for (const QString &name : folder.entryList(QDir::Files))
        icon.addFile(folder.filePath(name));
    return icon;
}
