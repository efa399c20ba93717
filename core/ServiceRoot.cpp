#include "ServiceRoot.h"

#include "GuardedValue.h"

namespace {

// Made on first use, so that no global depends on its place in the order of
// construction.
GuardedValue<QString>& Root() {
    static GuardedValue<QString> root;
    return root;
}

}  // namespace

QString GetServiceRoot() { return Root().Get(); }

void SetServiceRoot(const QString& root) { Root().Set(root); }
