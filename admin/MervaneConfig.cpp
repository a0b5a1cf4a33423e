// MervaneConfig.exe: the administration program, started by the server once per request.
#include "admin/AdminRouting.h"

int main(int argc, char** argv) {
  AdminRun run(ReadRequestArguments(argc, argv));
  return RunConfig(run);
}
