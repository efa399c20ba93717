#pragma once

#include <QString>

#include <functional>

// How the exports read the service's file names and place their files.
namespace ExportFileRules {

// The last three characters, lower-cased: what kind of file a name is.
QString KindOf(const QString& name);
// An OFD invoice's name holds its PDF copy after ".ofd,": the name to fetch.
QString FetchedName(const QString& name);
bool HasContent(const QString& path);
// Moves a finished job file over the target, replacing what stood there;
// false when the target could not be written.
bool MoveOver(const QString& from, const QString& to);
// Copies a finished job file over the target; the job file stays.
bool CopyOver(const QString& from, const QString& to);
// The name that keeps both files when the path is taken: "X(副).ext", then
// "X(副2).ext", "X(副3).ext" … the first one that is not taken.
QString KeepBothName(const QString& path, const std::function<bool(const QString&)>& taken);

}  // namespace ExportFileRules
