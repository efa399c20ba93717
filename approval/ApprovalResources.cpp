#include "ApprovalResources.h"

#include <QtGlobal>

static void InitApprovalResources() { Q_INIT_RESOURCE(approval); }

void EnsureApprovalResources() {
    // The pictures are compiled into this static library; naming the
    // initialiser keeps the linker from dropping them.
    static const bool registered = [] {
        InitApprovalResources();
        return true;
    }();
    Q_UNUSED(registered);
}
