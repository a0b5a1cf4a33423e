#pragma once
// A stand-in for systemd beside an installation: a unit folder, a systemctl that records each call
// as one line ("start hulm-media-server.service") and succeeds, and the event-log mirror. Its
// Environment() is what a program needs to use them.
#include <sys/stat.h>

#include <string>
#include <vector>

#include "tests/e2e/support/Files.h"

class StandInServiceManager {
 public:
  StandInServiceManager() : folder_("hulm-systemd") {
    e2e::WriteFile(Path("units/.keep"), "");
    e2e::WriteFile(Path("systemctl"),
                   "#!/bin/sh\necho \"$*\" >> '" + Path("calls") + "'\nexit 0\n");
    chmod(Path("systemctl").c_str(), 0755);
  }

  std::string Path(const std::string& name) const { return folder_.Host(name); }
  std::vector<std::string> Environment() const {
    return {"HULM_UNIT_DIR=" + Path("units"), "HULM_SYSTEMCTL=" + Path("systemctl"),
            "HULM_EVENT_LOG=" + Path("events")};
  }
  std::string UnitFile() const { return Path("units/hulm-media-server.service"); }
  std::string Unit() const { return e2e::ReadFile(UnitFile()); }
  std::string Calls() const { return e2e::ReadFile(Path("calls")); }
  std::string Events() const { return e2e::ReadFile(Path("events")); }

 private:
  TempFolder folder_;
};
