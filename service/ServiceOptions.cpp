// The standard options of the service program: version, install (loud or quiet) and uninstall.
#include <strings.h>

#include <cstdio>

#include "service/NTService.h"

int CNTService::HandleServiceOption(int argc, char** argv) {
  // 0 when there is no argument or it is not one of these options; 1 once an option has been
  // handled here.
  if (argc <= 1 || !argv || !argv[1]) return 0;
  const char* option = argv[1];

  // Options are matched without regard to case, so -I and -IQ work too.
  if (strcasecmp(option, "-v") == 0) {
    std::printf("%s Version %d.%d\n", serviceName_, majorVersion_, minorVersion_);
    std::printf("The service is %s installed\n", IsServiceInstalled() ? "currently" : "not");
  } else if (strcasecmp(option, "-i") == 0 || strcasecmp(option, "-iq") == 0) {
    // The quiet form prints nothing in any case, failure included; uninstalling has no quiet form.
    const bool quiet = strcasecmp(option, "-iq") == 0;
    // An installed service is left as it is; installing is tried only when no unit file exists.
    if (IsServiceInstalled()) {
      if (!quiet) std::printf("%s is already installed\n", serviceName_);
    } else if (InstallService()) {
      if (!quiet) std::printf("%s installed\n", serviceName_);
    } else if (!quiet) {
      std::printf("%s failed to install. Error %d\n", serviceName_, lastError_);
    }
  } else if (strcasecmp(option, "-u") == 0) {
    if (!IsServiceInstalled()) {
      std::printf("%s is not installed\n", serviceName_);
    } else if (UninstallService()) {
      std::printf("%s removed.\n", serviceName_);
    } else {
      std::printf("Could not remove %s. Error %d\n", serviceName_, lastError_);
    }
  } else {
    return 0;
  }
  std::fflush(stdout);
  return 1;
}
