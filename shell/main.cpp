#include "RunBrantwellSys.h"

#include <AdminViewClasses.h>
#include <EntryViewClasses.h>
#include <LedgerViewClasses.h>
#include <MineViewClasses.h>
#include <ReviewViewClasses.h>

int main(int argc, char** argv) {
    RegisterEntryViewClasses();
    RegisterLedgerViewClasses();
    RegisterAdminViewClasses();
    RegisterMineViewClasses();
    RegisterReviewViewClasses();
    return RunBrantwellSys(argc, argv);
}
