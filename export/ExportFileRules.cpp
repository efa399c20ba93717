#include "ExportFileRules.h"

#include <QFile>
#include <QFileInfo>

namespace ExportFileRules {

QString KindOf(const QString& name) { return name.right(3).toLower(); }

QString FetchedName(const QString& name) {
    const qsizetype ofd = name.indexOf(QLatin1String(".ofd,"));
    return ofd < 0 ? name : name.mid(ofd + 5);
}

bool HasContent(const QString& path) { return QFileInfo(path).size() > 0; }

bool MoveOver(const QString& from, const QString& to) {
    QFile::remove(to);
    return QFile::rename(from, to) || (QFile::copy(from, to) && QFile::remove(from));
}

bool CopyOver(const QString& from, const QString& to) {
    QFile::remove(to);
    return QFile::copy(from, to);
}

}  // namespace ExportFileRules
