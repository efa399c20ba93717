/*
 * Splits a path just after its last separator; with none, -1 + 1 makes the whole path the name.
 */
#include "ExportPath.h"

#include <algorithm>

namespace {

qsizetype LastSeparator(const QString& path) { return std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\')); }

}  // namespace

QString ExportFolderOf(const QString& path) { return path.left(LastSeparator(path) + 1); }

QString ExportFileNameOf(const QString& path) { return path.mid(LastSeparator(path) + 1); }
