/*
 * Registers six groups of view classes first, then hands the command line to RunBrantwellSys,
 * whose result becomes the exit code of the process.
 */
#include <RunBrantwellSys.h>

#include <AdminViewClasses.h>
#include <ApprovalViewClasses.h>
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
    RegisterApprovalViewClasses();
    return RunBrantwellSys(argc, argv);
}
