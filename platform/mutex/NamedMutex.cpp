#include "NamedMutex.h"

#include <QDir>
#include <QStandardPaths>

QString NamedMutexPath(const QString& name) {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty()) folder = QDir::tempPath();
    return folder + QLatin1Char('/') + name + QLatin1String(".lock");
}

std::unique_ptr<QLockFile> CreateNamedMutex(const QString& name, bool& alreadyExists) {
    auto lock = std::make_unique<QLockFile>(NamedMutexPath(name));
    // Held for the whole run, so its age says nothing; only a dead owner
    // makes it stale.
    lock->setStaleLockTime(0);
    alreadyExists = false;
    if (lock->tryLock(0)) return lock;
    alreadyExists = lock->error() == QLockFile::LockFailedError;
    return nullptr;
}
