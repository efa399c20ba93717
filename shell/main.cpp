/*
 * Registers the view classes of five libraries before the program runs, since an unregistered
 * class would come up as a placeholder.
 */
#include "RunBrantwellSys.h"

#include <AdminViewClasses.h>
#include <ApprovalViewClasses.h>
#include <EntryViewClasses.h>
#include <LedgerViewClasses.h>
#include <MineViewClasses.h>

int main(int argc, char** argv) {
    RegisterEntryViewClasses();
    RegisterLedgerViewClasses();
    RegisterAdminViewClasses();
    RegisterMineViewClasses();
    RegisterApprovalViewClasses();
    return RunBrantwellSys(argc, argv);
}
