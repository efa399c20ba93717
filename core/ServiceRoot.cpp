#include "ServiceRoot.h"

#include "GuardedValue.h"

namespace {

// Made on first use, so that no global depends on its place in the order of
// construction.
GuardedValue<QString>& Root() {
    static GuardedValue<QString> root;
    return root;
}

GuardedValue<QString>& UpdateAddress() {
    static GuardedValue<QString> address;
    return address;
}

}  // namespace

QString GetServiceRoot() { return Root().Get(); }

void SetServiceRoot(const QString& root) { Root().Set(root); }

QString GetUpdateServiceAddress() { return UpdateAddress().Get(); }

void SetUpdateServiceAddress(const QString& address) { UpdateAddress().Set(address); }
