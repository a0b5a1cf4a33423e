#pragma once
// A temporary folder per test, removed with everything in it afterwards, and small file helpers.
// Paths handed to the code under test are in internal notation (backslashes).
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/Path.h"

class TestFolder {
 public:
  TestFolder() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/hulm-runtime-XXXXXX";
    if (!mkdtemp(pattern.data())) std::abort();
    host_ = pattern;
  }
  ~TestFolder() {
    std::error_code ignored;
    std::filesystem::permissions(host_, std::filesystem::perms::owner_all, ignored);
    std::filesystem::remove_all(host_, ignored);
  }
  TestFolder(const TestFolder&) = delete;
  TestFolder& operator=(const TestFolder&) = delete;

  // Host path of a file in the folder.
  std::string Host(const std::string& name = "") const { return name.empty() ? host_ : host_ + "/" + name; }
  // The same in internal notation.
  std::string Internal(const std::string& name = "") const { return platform::InternalPath(Host(name)); }

  void Write(const std::string& name, const std::string& bytes) const {
    std::ofstream(Host(name), std::ios::binary) << bytes;
  }
  std::string Read(const std::string& name) const {
    std::ifstream in(Host(name), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }
  bool Exists(const std::string& name) const { return std::filesystem::exists(Host(name)); }

 private:
  std::string host_;
};

// Points drive C at a folder with a log subfolder, so the debug log lands inside it.
class DriveC {
 public:
  explicit DriveC(const TestFolder& folder) : folder_(folder) {
    std::filesystem::create_directories(folder.Host("log"));
    setenv("HULM_DRIVE_C", folder.Host().c_str(), 1);
  }
  ~DriveC() { unsetenv("HULM_DRIVE_C"); }
  std::string DebugLog() const { return folder_.Read("log/debug.log"); }

 private:
  const TestFolder& folder_;
};
