#pragma once
// A throw-away installation root for tests of the server object: its own registry file recording
// the root, a conf folder for hulm.conf and the status file, and the log folder.
#include <stdlib.h>

#include <string>
#include <string_view>

#include "platform/Registry.h"
#include "runtime/InstallPaths.h"
#include "tests/common/TempFolder.h"

class ServerTestRoot {
 public:
  ServerTestRoot() : folder_("hulm-server-test") {
    folder_.MakeFolder("conf");
    folder_.MakeFolder("log");
    setenv("HULM_REGISTRY", folder_.Host("registry").c_str(), 1);
    setenv("HULM_DRIVE_C", folder_.Host("drive_c").c_str(), 1);
    platform::RegistryWrite(std::string(kServicesKey) + "\\" + kServiceName, kInstallValue,
                            folder_.Host());
    ResetInstallPathCache();
  }
  ServerTestRoot(const ServerTestRoot&) = delete;
  ServerTestRoot& operator=(const ServerTestRoot&) = delete;

  // The host path of a file below the root.
  std::string Host(std::string_view relative) const { return folder_.Host(relative); }
  // The same path as the server names it: internal notation, backslashes.
  std::string Internal(std::string_view relative) const { return folder_.Internal(relative); }

  void Write(std::string_view relative, std::string_view text) const { folder_.Write(relative, text); }
  void WriteSettings(std::string_view text) const { Write("conf/hulm.conf", text); }

  std::string Read(std::string_view relative) const { return folder_.Read(relative); }
  std::string MainLog() const { return Read("log/HULM.log"); }
  std::string RequestLog() const { return Read("log/HULMRequest.log"); }

 private:
  TempFolder folder_;
};
