#pragma once
// A throw-away installation root for tests of the server object: its own registry file recording
// the root, a conf folder for hulm.conf and the status file, and the log folder.
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "platform/Path.h"
#include "platform/Registry.h"
#include "runtime/InstallPaths.h"

class ServerTestRoot {
 public:
  ServerTestRoot() {
    const char* tmp = getenv("TMPDIR");
    std::string pattern = std::string(tmp != nullptr ? tmp : "/tmp") + "/hulm-server-test.XXXXXX";
    root_ = mkdtemp(pattern.data()) != nullptr ? pattern : std::string();
    std::filesystem::create_directories(root_ + "/conf");
    std::filesystem::create_directories(root_ + "/log");
    setenv("HULM_REGISTRY", (root_ + "/registry").c_str(), 1);
    setenv("HULM_DRIVE_C", (root_ + "/drive_c").c_str(), 1);
    platform::RegistryWrite(std::string(kServicesKey) + "\\" + kServiceName, kInstallValue, root_);
    ResetInstallPathCache();
  }
  ~ServerTestRoot() {
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }
  ServerTestRoot(const ServerTestRoot&) = delete;
  ServerTestRoot& operator=(const ServerTestRoot&) = delete;

  // The host path of a file below the root.
  std::string Host(std::string_view relative) const { return root_ + "/" + std::string(relative); }
  // The same path as the server names it: internal notation, backslashes.
  std::string Internal(std::string_view relative) const {
    return platform::InternalPath(root_) + "\\" + std::string(relative);
  }

  void Write(std::string_view relative, std::string_view text) const {
    std::ofstream out(Host(relative), std::ios::binary | std::ios::trunc);
    out << text;
  }
  void WriteSettings(std::string_view text) const { Write("conf/hulm.conf", text); }

  std::string Read(std::string_view relative) const {
    std::ifstream in(Host(relative), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  std::string MainLog() const { return Read("log/HULM.log"); }
  std::string RequestLog() const { return Read("log/HULMRequest.log"); }

 private:
  std::string root_;
};
