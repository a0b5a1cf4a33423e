// The server's service without a server, run by the dispatcher tests as a process of its own:
// "ServiceChild" runs the service until it is stopped, "ServiceChild fail-init" fails its start.
#include <cstring>

#include "service/ServerService.h"

namespace {

class ServiceWithoutServer : public CServerService {
 public:
  ServiceWithoutServer(const char* name, bool failInit) : CServerService(name), failInit_(failInit) {}
  bool OnInit() override { return !failInit_; }

 private:
  bool failInit_;
};

}  // namespace

int main(int argc, char** argv) {
  ServiceWithoutServer service("HULM - Media Server", argc > 1 && std::strcmp(argv[1], "fail-init") == 0);
  service.StartDispatcher();
  return static_cast<int>(service.ExitCode());
}
