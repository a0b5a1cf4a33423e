// Hulm: the server program, run as the service or, with "-!", in the console.
#include "runtime/InstallPaths.h"
#include "server/HULMEntry.h"
#include "service/ServerService.h"

// The lambdas capture the service by reference, which holds only because the service outlives
// HulmEntry, the last user of the framework.
int main(int argc, char** argv) {
  CServerService service(kServiceName);
  ServiceFramework framework;
  framework.handleServiceOption = [&](int count, char** arguments) {
    return service.HandleServiceOption(count, arguments);
  };
  // The dispatcher's success becomes the 1 or 0 the framework expects.
  framework.startDispatcher = [&] { return service.StartDispatcher() ? 1 : 0; };
  framework.serviceRun = [&](int mode) { return service.ServiceRun(mode); };
  framework.install = [&](const char* root) { return service.Install(root); };
  framework.exitCode = [&] { return static_cast<int>(service.ExitCode()); };
  return HulmEntry(argc, argv, framework);
}
