#pragma once

#include <QLockFile>
#include <QString>

#include <memory>

// What stands in for a named mutex that keeps a program to one instance per
// user: a lock file in the user's runtime folder (the temporary folder where
// there is none). The lock belongs to the living process that holds it: a
// process that died without releasing it leaves a file that the next start
// takes over.

// The held lock, released when it is destroyed. Null when a living process
// holds the name already (alreadyExists is then set) or when no lock file
// can be made at all.
std::unique_ptr<QLockFile> CreateNamedMutex(const QString& name, bool& alreadyExists);

// The lock file that stands for the name.
QString NamedMutexPath(const QString& name);
