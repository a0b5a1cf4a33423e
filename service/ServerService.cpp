// The server's own service: the server object is built when the service starts.
#include "service/ServerService.h"

#include <chrono>
#include <cstring>
#include <thread>

#include "runtime/LogFile.h"
#include "server/HULM.h"

CServerService::CServerService(const char* serviceName) : CNTService(serviceName) {
  state_ = startValue_;
  if (serviceName) std::strncpy(ownName_, serviceName, sizeof(ownName_) - 1);
}

// The server object is never destroyed: its threads run until the process ends.
CServerService::~CServerService() = default;

bool CServerService::OnInit() {
  try {
    server_ = new HULM();
    return true;
  } catch (...) {
    DebugPrintf(kCritLog, "Exception generated in OnInit()");
    return false;
  }
}

void CServerService::Run() {
  if (server_) server_->Run(0);
  while (running_) {
    DebugTrace("My service is sleeping (%lu)...", state_);
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    state_ += increment_;
  }
}

bool CServerService::OnUserControl(unsigned long controlCode) {
  return controlCode == SERVICE_CONTROL_USER;
}
