/*
 * Resolves both paths to absolute ones, expresses the target from the naming file's folder, and
 * returns the absolute form when that climbs out or, as between drives, stays absolute.
 */
#include "platform/RelativePath.h"

#include <QDir>
#include <QFileInfo>

CString PathAsSeenFrom(const wchar_t* path, const wchar_t* namingFile)
{
    const QString target = QFileInfo(QString::fromWCharArray(path)).absoluteFilePath();
    const QDir folder = QFileInfo(QString::fromWCharArray(namingFile)).absoluteDir();
    const QString relative = folder.relativeFilePath(target);
    if (relative.startsWith(QLatin1String("../")) || relative == QLatin1String("..") || QDir::isAbsolutePath(relative))
        return CString(target.toStdWString());
    return CString(relative.toStdWString());
}
