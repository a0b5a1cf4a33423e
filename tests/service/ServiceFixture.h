#pragma once
// A private service manager for each test: a temporary folder holding the unit folder, the registry
// file, the event-log mirror, drive C (for "c:\\crit.log") and a stand-in systemctl that records
// each call as one line ("enable hulm-media-server.service") and exits with the code found in
// fail-<command> when that file exists.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "tests/common/TempFolder.h"

class ServiceFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_.MakeFolder("units");
    folder_.MakeFolder("drive_c");
    Write("systemctl",
          "#!/bin/sh\n"
          "echo \"$*\" >> '" + Path("calls") + "'\n"
          "if [ -f '" + Path("fail-") + "'\"$1\" ]; then exit $(cat '" + Path("fail-") +
              "'\"$1\"); fi\n"
          "exit 0\n");
    chmod(Path("systemctl").c_str(), 0755);
    Set("HULM_UNIT_DIR", Path("units"));
    Set("HULM_SYSTEMCTL", Path("systemctl"));
    Set("HULM_REGISTRY", Path("registry"));
    Set("HULM_EVENT_LOG", Path("events"));
    Set("HULM_DRIVE_C", Path("drive_c"));
  }

  void TearDown() override {
    for (const char* name :
         {"HULM_UNIT_DIR", "HULM_SYSTEMCTL", "HULM_REGISTRY", "HULM_EVENT_LOG", "HULM_DRIVE_C"}) {
      unsetenv(name);
    }
  }

  std::string Path(const std::string& name) const { return folder_.Host(name); }
  void Write(const std::string& name, const std::string& text) const { folder_.Write(name, text); }
  std::string Read(const std::string& name) const { return folder_.Read(name); }
  // Makes the stand-in fail the given systemctl command with the exit code.
  void Fail(const std::string& command, int code) const {
    Write("fail-" + command, std::to_string(code));
  }
  std::string UnitFile() const { return Path("units/hulm-media-server.service"); }
  std::string Calls() const { return Read("calls"); }
  std::string Events() const { return Read("events"); }
  std::string CritLog() const { return Read("drive_c/crit.log"); }

 private:
  static void Set(const char* name, const std::string& value) { setenv(name, value.c_str(), 1); }
  TempFolder folder_{"hulm-service"};
};
