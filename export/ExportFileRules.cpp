/*
 * Reads the kind of a file from its name, puts files in place of existing ones and finds free
 * names, with no state of its own.
 */
#include "ExportFileRules.h"

#include <QFile>
#include <QFileInfo>

namespace ExportFileRules {

QString KindOf(const QString& name) { return name.right(3).toLower(); }

// "a.ofd,b.pdf" gives "b.pdf"; a name without that mark is returned whole.
QString FetchedName(const QString& name) {
    const qsizetype ofd = name.indexOf(QLatin1String(".ofd,"));
    return ofd < 0 ? name : name.mid(ofd + 5);
}

bool HasContent(const QString& path) { return QFileInfo(path).size() > 0; }

bool MoveOver(const QString& from, const QString& to) {
    // QFile's rename and copy both refuse an existing target, so it has to go first.
    QFile::remove(to);
    return QFile::rename(from, to) || (QFile::copy(from, to) && QFile::remove(from));
}

bool CopyOver(const QString& from, const QString& to) {
    QFile::remove(to);
    return QFile::copy(from, to);
}

QString KeepBothName(const QString& path, const std::function<bool(const QString&)>& taken) {
    const qsizetype dot = path.lastIndexOf(u'.');
    const QString stem = dot < 0 ? path : path.left(dot);
    const QString extension = dot < 0 ? QString() : path.mid(dot);
    QString candidate = stem + QStringLiteral("(副)") + extension;
    // For a.pdf the names tried are a(副).pdf, a(副2).pdf, a(副3).pdf and so on; path itself is not
    // tested.
    for (int k = 2; taken(candidate); ++k) candidate = stem + QStringLiteral("(副%1)").arg(k) + extension;
    return candidate;
}

}  // namespace ExportFileRules
