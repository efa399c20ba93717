#include "RunBrantwellSys.h"

#include <AdminViewClasses.h>
#include <EntryViewClasses.h>
#include <LedgerViewClasses.h>
#include <MineViewClasses.h>

int main(int argc, char** argv) {
    RegisterEntryViewClasses();
    RegisterLedgerViewClasses();
    RegisterAdminViewClasses();
    RegisterMineViewClasses();
    return RunBrantwellSys(argc, argv);
}
