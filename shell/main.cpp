#include "RunBrantwellSys.h"

#include <AdminViewClasses.h>
#include <EntryViewClasses.h>
#include <LedgerViewClasses.h>

int main(int argc, char** argv) {
    RegisterEntryViewClasses();
    RegisterLedgerViewClasses();
    RegisterAdminViewClasses();
    return RunBrantwellSys(argc, argv);
}
