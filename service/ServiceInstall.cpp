// Installing and removing the service: its unit with systemd, its event source in the registry.
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/Registry.h"
#include "service/NTService.h"
#include "service/ServiceManager.h"

namespace sm = servicemanager;

bool CNTService::IsServiceInstalled() {
  return access(sm::UnitPath(serviceName_).c_str(), F_OK) == 0;
}

bool CNTService::InstallService() {
  lastError_ = sm::OpenManager();
  if (lastError_ != 0) return false;
  const std::string program = sm::ProgramPath();
  if (program.empty()) {
    lastError_ = ENOENT;
    return false;
  }

  // Creating the service: the unit that starts this program without arguments at system start.
  const std::string unitPath = sm::UnitPath(serviceName_);
  lastError_ = sm::WriteUnitFile(
      unitPath, sm::UnitText(serviceName_, program, sm::InstallationEnvironment()));
  if (lastError_ != 0) return false;
  // Without a running systemd the reload fails, yet enabling works on the files alone and the
  // unit is loaded at the next boot; so only the enabling decides.
  sm::Systemctl({"daemon-reload"});
  lastError_ = sm::Systemctl({"enable", sm::UnitName(serviceName_)});
  if (lastError_ != 0) {
    unlink(unitPath.c_str());
    return false;
  }

  const std::string sourceKey = std::string(kEventSourceKey) + "\\" + serviceName_;
  const int written = platform::RegistryWrite(sourceKey, "EventMessageFile", program);
  const int types = platform::RegistryWrite(sourceKey, "TypesSupported", "7");
  if (written != platform::kRegOk || types != platform::kRegOk) {
    lastError_ = written != platform::kRegOk ? written : types;
    return false;
  }
  ReportServiceEvent(EVENTLOG_INFORMATION_TYPE, EVMSG_INSTALLED, serviceName_);
  return true;
}

bool CNTService::UninstallService() {
  lastError_ = sm::OpenManager();
  if (lastError_ != 0) return false;
  const std::string unitPath = sm::UnitPath(serviceName_);
  if (access(unitPath.c_str(), F_OK) != 0) {
    lastError_ = errno;
    return false;
  }

  lastError_ = sm::Systemctl({"disable", sm::UnitName(serviceName_)});
  if (lastError_ == 0 && unlink(unitPath.c_str()) != 0) lastError_ = errno;
  if (lastError_ != 0) {
    ReportServiceEvent(EVENTLOG_ERROR_TYPE, EVMSG_NOTREMOVED, serviceName_);
    return false;
  }
  sm::Systemctl({"daemon-reload"});
  ReportServiceEvent(EVENTLOG_INFORMATION_TYPE, EVMSG_REMOVED, serviceName_);
  return true;
}
