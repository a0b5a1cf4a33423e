// hulm-registry: reads and writes values of the registry file ($HULM_REGISTRY, else
// /etc/hulm/registry) for the installation scripts and the tests.
//   hulm-registry set KEY NAME VALUE
//   hulm-registry get KEY NAME          prints the value and a line feed
// Exit code 0 done, 2 missing key or value, 5 the file cannot be written, 64 bad usage.
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/Registry.h"

int main(int argc, char** argv) {
  if (argc == 5 && std::strcmp(argv[1], "set") == 0) {
    int rc = platform::RegistryWrite(argv[2], argv[3], argv[4]);
    if (rc != platform::kRegOk) {
      std::fprintf(stderr, "hulm-registry: cannot write %s\n", platform::RegistryFile().c_str());
    }
    return rc;
  }
  if (argc == 4 && std::strcmp(argv[1], "get") == 0) {
    std::string value;
    int rc = platform::RegistryRead(argv[2], argv[3], value);
    if (rc == platform::kRegOk) std::printf("%s\n", value.c_str());
    return rc == platform::kRegOk ? 0 : 2;
  }
  std::fprintf(stderr, "usage: hulm-registry set KEY NAME VALUE | get KEY NAME\n");
  return 64;
}
