#include "RunBrantwellSys.h"

#include <EntryViewClasses.h>

int main(int argc, char** argv) {
    RegisterEntryViewClasses();
    return RunBrantwellSys(argc, argv);
}
