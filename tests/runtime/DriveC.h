#pragma once
// Points drive C at a test's folder with a log subfolder, so the debug log lands inside it.
#include <cstdlib>
#include <string>

#include "tests/common/TempFolder.h"

class DriveC {
 public:
  explicit DriveC(const TempFolder& folder) : folder_(folder) {
    folder.MakeFolder("log");
    setenv("HULM_DRIVE_C", folder.Host().c_str(), 1);
  }
  ~DriveC() { unsetenv("HULM_DRIVE_C"); }
  DriveC(const DriveC&) = delete;
  DriveC& operator=(const DriveC&) = delete;
  std::string DebugLog() const { return folder_.Read("log/debug.log"); }

 private:
  const TempFolder& folder_;
};
