// MervaneConfig.exe: the administration program, started by the server once per request.
#include "admin/AdminRouting.h"

int main(int argc, char** argv) { return RunConfig(argc, argv); }
