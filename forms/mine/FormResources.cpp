/*
 * Runs the `forms` resource initialiser once, through the initialisation of a function-local
 * static.
 */
#include "FormResources.h"

#include <QtGlobal>

static void InitFormResources() { Q_INIT_RESOURCE(forms); }

void EnsureFormResources() {
    static const bool registered = [] {
        InitFormResources();
        return true;
    }();
    Q_UNUSED(registered);
}
