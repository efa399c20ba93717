#include "RunBrantwellSys.h"

int main(int argc, char** argv) { return RunBrantwellSys(argc, argv); }
