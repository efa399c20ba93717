#include "RunBrantwellSys.h"

#include <EntryViewClasses.h>
#include <LedgerViewClasses.h>

int main(int argc, char** argv) {
    RegisterEntryViewClasses();
    RegisterLedgerViewClasses();
    return RunBrantwellSys(argc, argv);
}
