// Starting and stopping the installed service and recording the installation root.
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/Registry.h"
#include "service/ServerService.h"
#include "ServiceFixture.h"

namespace {

// The key under which Install stores the root, in the value named "Install".
constexpr const char* kServiceKey = "SYSTEM\\CurrentControlSet\\Services\\HULM - Media Server";

class ServiceControl : public ServiceFixture {
 protected:
  // Gives "(none)" when the read fails, so a missing value shows in the failure message instead of
  // looking like an empty root.
  std::string RecordedRoot() {
    std::string value;
    return platform::RegistryRead(kServiceKey, "Install", value) == platform::kRegOk ? value
                                                                                      : "(none)";
  }
  // A unit file in the units folder is what makes the service count as installed. Without it, the
  // "not installed" cases below expect OpenService failures.
  void Installed() { Write("units/hulm-media-server.service", "[Service]\n"); }
  CServerService service_{"HULM - Media Server"};
};

// An explicit root is recorded with any trailing slash dropped. A null root records the parent of
// the working folder. A relative root is recorded as an absolute path resolved against the working
// folder.
TEST_F(ServiceControl, InstallRecordsTheGivenRootOrTheParentOfTheWorkingFolder) {
  EXPECT_EQ(service_.Install("/opt/hulm"), 0);
  EXPECT_EQ(RecordedRoot(), "/opt/hulm");
  EXPECT_EQ(service_.Install("/opt/hulm2/"), 0);
  EXPECT_EQ(RecordedRoot(), "/opt/hulm2");

  // The working folder is saved and restored before any EXPECT runs. The results are first kept in
  // locals, so later tests and the removal of the temporary folder are not run from root/bin.
  const std::string before = std::filesystem::current_path();
  std::filesystem::create_directories(Path("root/bin"));
  ASSERT_EQ(chdir(Path("root/bin").c_str()), 0);
  const int fromBin = service_.Install(nullptr);
  const std::string recordedFromBin = RecordedRoot();
  // A relative root would mean something else to the service, which starts elsewhere.
  const int relative = service_.Install("inst");
  const std::string recordedRelative = RecordedRoot();
  ASSERT_EQ(chdir(before.c_str()), 0);

  EXPECT_EQ(fromBin, 0);
  EXPECT_EQ(recordedFromBin, Path("root"));
  EXPECT_EQ(relative, 0);
  EXPECT_EQ(recordedRelative, Path("root/bin/inst"));
  EXPECT_EQ(CritLog(), "");
}

// The registry path lies below an ordinary file, so it cannot be created. Install answers 300 and
// writes the message to the critical log.
TEST_F(ServiceControl, InstallAnswers300WhenTheRegistryCannotBeWritten) {
  Write("not-a-folder", "");
  setenv("HULM_REGISTRY", Path("not-a-folder/registry").c_str(), 1);
  EXPECT_EQ(service_.Install("/opt/hulm"), 300);
  EXPECT_NE(CritLog().find(" Error Creating registry key during install"), std::string::npos)
      << CritLog();
}

TEST_F(ServiceControl, ServiceRunAsksTheServiceManagerToStartOrStop) {
  Installed();
  EXPECT_EQ(service_.ServiceRun(1), 0);
  EXPECT_EQ(service_.ServiceRun(0), 0);
  // Mode 7, like mode 0, issues a stop. ServiceRun answers 0 in every case here.
  EXPECT_EQ(service_.ServiceRun(7), 0);
  EXPECT_EQ(Calls(),
            "start hulm-media-server.service\nstop hulm-media-server.service\n"
            "stop hulm-media-server.service\n");
  EXPECT_EQ(CritLog(), "");
}

// ServiceRun still answers 0 when the manager fails; the failure shows only in the critical log,
// whose expected lines must appear in the order given.
TEST_F(ServiceControl, ServiceRunFailuresGoToTheCriticalLog) {
  const struct {
    const char* what;
    bool installed;
    bool managerMissing;
    const char* failing;  // systemctl command made to fail with 5
    int mode;
    const char* lines[2];
  } cases[] = {
      {"stop, not installed", false, false, nullptr, 0,
       {"OpenService() faild when shutting down the service",
        "StartService() returned 0, LastError = 2"}},
      {"start, not installed", false, false, nullptr, 1,
       {"OpenService() returned failed while starting the service",
        "StartService() returned 0, LastError = 2"}},
      {"stop, no systemctl", true, true, nullptr, 0,
       {"OpenSCManager() failed when shutting down the service",
        "StartService() returned 0, LastError = 2"}},
      {"start, no systemctl", true, true, nullptr, 1,
       {"OpenSCManager() failed while starting the service",
        "StartService() returned 0, LastError = 2"}},
      {"start refused", true, false, "start", 1, {"StartService() returned 0, LastError = 5", ""}},
      {"stop refused", true, false, "stop", 0, {"StartService() returned 0, LastError = 5", ""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case begins with no critical log, no unit file and no fail markers, so nothing set up
    // by an earlier case carries over.
    std::filesystem::remove(Path("drive_c/crit.log"));
    std::filesystem::remove(UnitFile());
    std::filesystem::remove(Path("fail-start"));
    std::filesystem::remove(Path("fail-stop"));
    if (c.installed) Installed();
    // managerMissing points HULM_SYSTEMCTL at a path where no program was written.
    setenv("HULM_SYSTEMCTL", Path(c.managerMissing ? "missing" : "systemctl").c_str(), 1);
    if (c.failing) Fail(c.failing, 5);

    EXPECT_EQ(service_.ServiceRun(c.mode), 0);
    const std::string log = CritLog();
    std::size_t at = 0;
    for (const char* line : c.lines) {
      if (!*line) continue;
      // The search resumes at the previous match, so the lines must appear in the given order.
      // Each must start after a space and end with CRLF. An empty entry is skipped, and once a
      // line is missing every later search also fails.
      at = log.find(std::string(" ") + line + "\r\n", at);  // a text-mode log
      EXPECT_NE(at, std::string::npos) << line << "\nin:\n" << log;
    }
  }
}

}  // namespace
