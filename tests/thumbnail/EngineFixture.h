#pragma once
// A picture folder of its own per test, with drive C mapped inside it so that the engine's
// "c:\log\debug.log" lines can be read back.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/common/ScopedEnv.h"
#include "tests/common/TempFolder.h"

class EngineTest : public ::testing::Test {
 protected:
  EngineTest() : drive_("HULM_DRIVE_C", folder_.Host("drive_c")) {
    folder_.MakeFolder("drive_c/log");
    folder_.MakeFolder("pictures");
  }

  // Internal path of a name in the picture folder ("" for the folder itself).
  std::string Pictures(const std::string& name = "") const {
    return folder_.Internal("pictures") + (name.empty() ? "" : "\\" + name);
  }
  std::string PicturesHost(const std::string& name = "") const {
    return folder_.Host("pictures") + (name.empty() ? "" : "/" + name);
  }
  std::string DebugLog() const { return folder_.Read("drive_c/log/debug.log"); }
  // Names in a folder below the picture folder.
  std::vector<std::string> NamesIn(const std::string& relative) const {
    std::vector<std::string> names;
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(PicturesHost(relative), ignored))
      names.push_back(entry.path().filename().string());
    return names;
  }

  TempFolder folder_;
  ScopedEnv drive_;
};
