#pragma once
// The server's own service: creates the server object when the service starts and runs its listener,
// and holds the helpers that start and stop the installed service and record the installation root.
#include "service/NTService.h"

class HULM;

class CServerService : public CNTService {
 public:
  explicit CServerService(const char* serviceName);
  ~CServerService() override;

  // Creates the server object; false (and a line in "c:\\crit.log") when that fails.
  bool OnInit() override;
  // Starts the listener, then sleeps in one-second steps while the service runs.
  void Run() override;
  // Accepts the code 128 only.
  bool OnUserControl(unsigned long controlCode) override;

  // mode 1 starts the installed service, any other value stops it. 0; 2 after a caught failure.
  // Failures of the service manager are written to "c:\\crit.log".
  int ServiceRun(int mode);
  // True when the service manager accepted the start request.
  bool _StartService(const char* serviceName);
  // Records the installation root (the given folder, else the parent of the working folder) as the
  // value "Install" of the service's registry key. 0 done; 300 the key or value cannot be written;
  // 2 after a caught failure.
  int Install(const char* rootFolder = nullptr);

  HULM* Server() const { return server_; }
  unsigned long StateCounter() const { return state_; }

 private:
  unsigned long startValue_ = 0;
  unsigned long increment_ = 1;
  unsigned long state_ = 0;
  HULM* server_ = nullptr;
  char ownName_[64] = {};
};
