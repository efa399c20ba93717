#include "RunBrantwellSys.h"

#include <AdminViewClasses.h>
#include <EntryViewClasses.h>

int main(int argc, char** argv) {
    RegisterEntryViewClasses();
    RegisterAdminViewClasses();
    return RunBrantwellSys(argc, argv);
}
