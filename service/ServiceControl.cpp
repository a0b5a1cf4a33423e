// Starting and stopping the installed service through the service manager, and recording the
// installation root in the registry.
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/FileSystem.h"
#include "platform/Path.h"
#include "platform/Registry.h"
#include "runtime/InstallPaths.h"
#include "runtime/LogFile.h"
#include "service/ServerService.h"
#include "service/ServiceManager.h"

namespace sm = servicemanager;

int CServerService::ServiceRun(int mode) {
  // line records the last step reached, so the log line written in the catch says which call
  // threw.
  int line = __LINE__;
  try {
    bool accepted = false;
    if (mode == 1) {
      line = __LINE__;
      accepted = _StartService(ownName_);
    } else {
      line = __LINE__;
      // Stopping checks what starting checks: a runnable systemctl, then the unit file, and only
      // then asks systemctl to stop the unit.
      if (sm::OpenManager() != 0) {
        lastError_ = ENOENT;
        DebugPrintf(kCritLog, "OpenSCManager() failed when shutting down the service");
      } else if (access(sm::UnitPath(ownName_).c_str(), F_OK) != 0) {
        // errno is the one left by the failed access call, for example ENOENT when the unit file
        // is absent.
        lastError_ = errno;
        DebugPrintf(kCritLog, "OpenService() faild when shutting down the service");
      } else {
        line = __LINE__;
        lastError_ = sm::Systemctl({"stop", sm::UnitName(ownName_)});
        accepted = lastError_ == 0;
      }
    }
    if (!accepted) {
      DebugPrintf(kCritLog, "StartService() returned %d, LastError = %d", accepted ? 1 : 0,
                  lastError_);
    }
    // 0 whether or not the manager accepted the request; a refusal shows only in the log and in
    // lastError_.
    return 0;
  } catch (...) {
    DebugPrintf(kCritLog, "Exception generated in ServiceRun() in HULM at %d", line);
    return 2;
  }
}

bool CServerService::_StartService(const char* serviceName) {
  try {
    if (!serviceName) return false;
    if (sm::OpenManager() != 0) {
      lastError_ = ENOENT;
      DebugPrintf(kCritLog, "OpenSCManager() failed while starting the service");
      return false;
    }
    // The unit file's presence stands for an installed service; a missing file ends the start
    // before systemctl is run.
    if (access(sm::UnitPath(serviceName).c_str(), F_OK) != 0) {
      lastError_ = errno;
      DebugPrintf(kCritLog, "OpenService() returned failed while starting the service");
      return false;
    }
    // lastError_ becomes systemctl's exit status, or an errno value when it could not be run, so 0
    // means started.
    lastError_ = sm::Systemctl({"start", sm::UnitName(serviceName)});
    return lastError_ == 0;
  } catch (...) {
    DebugPrintf(kCritLog, "Exception generated in _StartService()");
    return false;
  }
}

namespace {

// The root as the service will see it: a host path, relative ones taken from the working folder.
std::string RootToRecord(const char* rootFolder) {
  // With a folder given and working folder "/opt/hulm/bin", "data/" gives "/opt/hulm/bin/data" and
  // "/srv/x//" gives "/srv/x"; "/" stays "/" because one character is always kept.
  const std::string working = platform::HostPath(platform::CurrentFolder());
  if (rootFolder && *rootFolder) {
    std::string root = rootFolder;
    if (root.front() != '/') root = working + "/" + root;
    while (root.size() > 1 && root.back() == '/') root.pop_back();
    return root;
  }
  // Run from root/bin, the root is the working folder's parent.
  const std::size_t cut = working.find_last_of("/\\");
  // With no folder given, "/opt/hulm/bin" gives "/opt/hulm"; a working path with no slash or
  // backslash is recorded whole.
  return cut == std::string::npos ? working : working.substr(0, cut);
}

}  // namespace

int CServerService::Install(const char* rootFolder) {
  int line = __LINE__;
  try {
    const std::string key = std::string(kServicesKey) + "\\" + kServiceName;
    line = __LINE__;
    const std::string root = RootToRecord(rootFolder);
    line = __LINE__;
    // On a failed write, the key's existence only chooses which line is logged; both cases return
    // 300.
    if (platform::RegistryWrite(key, kInstallValue, root) != platform::kRegOk) {
      if (!platform::RegistryKeyExists(key)) {
        DebugPrintf(kCritLog, "Error Creating registry key during install");
      } else {
        DebugPrintf(kCritLog, "Error writing registry value during install");
      }
      return 300;
    }
    return 0;
  } catch (...) {
    DebugPrintf(kCritLog, "Exception generated in Install() in HULM at %d", line);
    return 2;
  }
}
