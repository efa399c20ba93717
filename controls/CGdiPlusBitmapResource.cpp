#include "CGdiPlusBitmapResource.h"

#include <QFile>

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

bool CGdiPlusBitmapResource::Load(int id, const QString& type) {
    EnsureButtonResources();
    Empty();
    QFile file(QStringLiteral(":/%1/%2").arg(type).arg(id));
    if (!file.open(QIODevice::ReadOnly)) return false;
    m_image = QImage::fromData(file.readAll());
    return IsLoaded();
}
