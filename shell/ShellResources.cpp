/*
 * Registers the compiled-in pictures with Qt, once per process however often it is asked.
 */
#include "ShellResources.h"

#include <QtGlobal>

static void InitShellResources() {
    Q_INIT_RESOURCE(shell);
    Q_INIT_RESOURCE(toolbar);
}

void EnsureShellResources() {
    static const bool registered = (InitShellResources(), true);
    Q_UNUSED(registered);
}
