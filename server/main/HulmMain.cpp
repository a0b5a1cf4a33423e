// Hulm: the server program, run as the service or, with "-!", in the console.
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "runtime/InstallPaths.h"
#include "server/HULMEntry.h"

namespace {

// Until the service framework is part of the build, the options answer as a framework that finds
// no service installed.
ServiceFramework WithoutServiceManager() {
  ServiceFramework service;
  service.handleServiceOption = [](int argc, char** argv) {
    if (argc < 2) return 0;
    if (strcasecmp(argv[1], "-v") == 0) {
      std::printf("%s Version %d.%d\n", kServiceName, 1, 0);
      std::printf("The service is %s installed\n", "not");
    } else if (strcasecmp(argv[1], "-u") == 0) {
      std::printf("%s is not installed\n", kServiceName);
    } else if (std::strcmp(argv[1], "-i") == 0) {
      std::printf("%s failed to install. Error %d\n", kServiceName, 1);
    }
    std::fflush(stdout);
    return 1;
  };
  return service;
}

}  // namespace

int main(int argc, char** argv) { return HulmEntry(argc, argv, WithoutServiceManager()); }
