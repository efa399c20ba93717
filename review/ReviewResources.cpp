/*
 * Registers the review's compiled-in Qt resources once, on the first call.
 */
#include "ReviewResources.h"

#include <QtGlobal>

static void InitReviewResources() { Q_INIT_RESOURCE(review); }

void EnsureReviewResources() {
    static const bool registered = [] {
        InitReviewResources();
        return true;
    }();
    Q_UNUSED(registered);
}
