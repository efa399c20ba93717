/*
 * Runs the resource initialiser on the first call only, through a static local.
 */
#include "DetailResources.h"

#include <QtGlobal>
#include <QResource>

void EnsureDetailResources() {
    static const bool registered = [] {
        Q_INIT_RESOURCE(detail);
        return true;
    }();
    Q_UNUSED(registered);
}
