#include "ShellResources.h"

#include <QtGlobal>

static void InitShellResources() { Q_INIT_RESOURCE(shell); }

void EnsureShellResources() {
    static const bool registered = (InitShellResources(), true);
    Q_UNUSED(registered);
}
