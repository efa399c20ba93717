#include "CGdiPlusBitmapResource.h"

#include <QFile>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>

// The resource files are compiled into this static library; naming their
// initialisers here keeps the linker from dropping them.
static void EnsureButtonResources() {
    static const bool registered = [] {
        Q_INIT_RESOURCE(buttons);
        Q_INIT_RESOURCE(workarea);
        return true;
    }();
    Q_UNUSED(registered);
}

// Resources never change while the program runs: each is decoded once and
// then shared (a QImage copies on write), as a pool of a thousand cards
// would otherwise decode its two icons a thousand times.
static QImage DecodedResource(const QString& path) {
    static QMutex lock;
    static QHash<QString, QImage> decoded;
    QMutexLocker locked(&lock);
    const auto found = decoded.constFind(path);
    if (found != decoded.cend()) return *found;
    QFile file(path);
    QImage image = file.open(QIODevice::ReadOnly) ? QImage::fromData(file.readAll()) : QImage();
    decoded.insert(path, image);
    return image;
}

bool CGdiPlusBitmapResource::Load(int id, const QString& type) {
    EnsureButtonResources();
    m_image = DecodedResource(QStringLiteral(":/%1/%2").arg(type).arg(id));
    return IsLoaded();
}
