// The standard options against a stand-in service manager.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/Registry.h"
#include "service/NTService.h"
#include "service/ServiceManager.h"
#include "ServiceFixture.h"

namespace {

constexpr const char* kName = "HULM - Media Server";
constexpr const char* kSourceKey =
    "SYSTEM\\CurrentControlSet\\Services\\EventLog\\Application\\HULM - Media Server";

// Each test drives a CNTService named kName. Calls lists the systemctl commands that were run, one
// per line, and Events lists the event log lines written.
class ServiceOptions : public ServiceFixture {
 protected:
  // Runs the option as argv[1] and answers what it printed; handled tells the result.
  std::string Option(const char* option, int* handled = nullptr) {
    // argv ends in nullptr like a real one, and argc 2 makes the option argv[1].
    std::vector<char*> argv = {const_cast<char*>("Hulm"), const_cast<char*>(option), nullptr};
    ::testing::internal::CaptureStdout();
    // Output is captured around this call only, so each Option result holds just what this option
    // printed.
    const int result = service_.HandleServiceOption(2, argv.data());
    const std::string printed = ::testing::internal::GetCapturedStdout();
    if (handled) *handled = result;
    return printed;
  }
  CNTService service_{kName};
};

TEST_F(ServiceOptions, VersionTellsTheInstallationStateBeforeAndAfterInstalling) {
  // -v and -V both print the version line followed by the installation state.
  EXPECT_EQ(Option("-v"),
            "HULM - Media Server Version 1.0\nThe service is not installed\n");
  EXPECT_EQ(Option("-i"), "HULM - Media Server installed\n");
  EXPECT_EQ(Option("-V"),
            "HULM - Media Server Version 1.0\nThe service is currently installed\n");
}

TEST_F(ServiceOptions, InstallWritesEnablesAndRegistersTheEventSource) {
  EXPECT_EQ(Option("-i"), "HULM - Media Server installed\n");
  const std::string unit = Read("units/hulm-media-server.service");
  EXPECT_NE(unit.find("ExecStart=\"" + servicemanager::ProgramPath() + "\"\n"), std::string::npos)
      << unit;
  EXPECT_NE(unit.find("Environment=\"HULM_REGISTRY=" + Path("registry") + "\"\n"),
            std::string::npos)
      << unit;
  // HULM_SYSTEMCTL is left out of the unit, in line with the InstallationEnvironment cases.
  EXPECT_EQ(unit.find("HULM_SYSTEMCTL"), std::string::npos) << unit;
  // daemon-reload runs before enable so that systemd reads the new unit file first.
  EXPECT_EQ(Calls(), "daemon-reload\nenable hulm-media-server.service\n");

  std::string value;
  // Installing also registers the program as an event log source under kSourceKey, with
  // EventMessageFile naming the program.
  EXPECT_EQ(platform::RegistryRead(kSourceKey, "EventMessageFile", value), platform::kRegOk);
  EXPECT_EQ(value, servicemanager::ProgramPath());
  EXPECT_EQ(platform::RegistryRead(kSourceKey, "TypesSupported", value), platform::kRegOk);
  EXPECT_EQ(value, "7");
  EXPECT_EQ(Events(), "HULM - Media Server: event 100 information: HULM - Media Server\n");
}

TEST_F(ServiceOptions, InstallingTwiceSaysAlreadyInstalledAndQuietInstallSaysNothing) {
  // -iq installs like -i but prints nothing, whether the install goes ahead or is refused.
  EXPECT_EQ(Option("-iq"), "");
  EXPECT_TRUE(std::filesystem::exists(UnitFile()));
  EXPECT_EQ(Option("-iq"), "");
  EXPECT_EQ(Option("-i"), "HULM - Media Server is already installed\n");
  // The second and third attempt leave the service manager alone.
  EXPECT_EQ(Calls(), "daemon-reload\nenable hulm-media-server.service\n");
}

TEST_F(ServiceOptions, FailedEnableLeavesNoUnitAndPrintsTheError) {
  // The enable command is made to exit with 3. The install then reports that status, removes the
  // unit file it wrote and logs no install event.
  Fail("enable", 3);
  EXPECT_EQ(Option("-i"), "HULM - Media Server failed to install. Error 3\n");
  EXPECT_FALSE(std::filesystem::exists(UnitFile()));
  EXPECT_EQ(Option("-iq"), "");
  EXPECT_EQ(Events(), "");
}

TEST_F(ServiceOptions, MissingServiceManagerFailsTheInstall) {
  // This systemctl path inside the test folder does not exist. Error 2 is the ENOENT that
  // OpenManager gives for a program that is missing.
  setenv("HULM_SYSTEMCTL", Path("no-such-systemctl").c_str(), 1);
  EXPECT_EQ(Option("-i"), "HULM - Media Server failed to install. Error 2\n");
  EXPECT_FALSE(std::filesystem::exists(UnitFile()));
}

TEST_F(ServiceOptions, UninstallDisablesAndRemovesTheUnit) {
  EXPECT_EQ(Option("-u"), "HULM - Media Server is not installed\n");
  Option("-i");
  EXPECT_EQ(Option("-U"), "HULM - Media Server removed.\n");
  EXPECT_FALSE(std::filesystem::exists(UnitFile()));
  EXPECT_NE(Calls().find("disable hulm-media-server.service\n"), std::string::npos) << Calls();
  EXPECT_NE(Events().find("event 101 information: HULM - Media Server\n"), std::string::npos);
  // "HULM - Media Server Version 1.0\n" is 19 + 12 + 1 = 32 characters, so the state line starts
  // at index 32.
  EXPECT_EQ(Option("-v").find("The service is not installed"), 32u);
}

TEST_F(ServiceOptions, FailedUninstallKeepsTheUnitAndWritesEvent102) {
  Option("-i");
  // Disable exits with 4, so the unit file stays and event 102 is logged as an error.
  Fail("disable", 4);
  EXPECT_EQ(Option("-u"), "Could not remove HULM - Media Server. Error 4\n");
  EXPECT_TRUE(std::filesystem::exists(UnitFile()));
  EXPECT_NE(Events().find("event 102 error: HULM - Media Server\n"), std::string::npos);
}

TEST_F(ServiceOptions, OtherArgumentsAreNotServiceOptions) {
  // Only the exact option spellings count: "i" lacks the dash and "-ii" repeats the letter. Each
  // of these returns 0 and prints nothing.
  for (const char* other : {"-x", "-!", "-?", "i", "-ii", ""}) {
    int handled = -1;
    EXPECT_EQ(Option(other, &handled), "") << other;
    EXPECT_EQ(handled, 0) << other;
  }
  char program[] = "Hulm";
  char* argv[] = {program, nullptr};
  // With no argv[1], or with no argv at all, there is nothing to check and the result is 0.
  EXPECT_EQ(service_.HandleServiceOption(1, argv), 0);
  EXPECT_EQ(service_.HandleServiceOption(0, nullptr), 0);
}

TEST(ServiceName, LongerThan63CharactersIsCutTo63) {
  const std::string longName(100, 'n');
  CNTService service(longName.c_str());
  // Names are cut to their first 63 characters, and a 63-character name is kept whole.
  EXPECT_EQ(std::string(service.ServiceName()), longName.substr(0, 63));
  CNTService exact(longName.substr(0, 63).c_str());
  EXPECT_EQ(std::string(exact.ServiceName()).size(), 63u);
}

TEST(ServiceTrace, NamesTheServiceAndThreadAndFitsItsBuffer) {
  CNTService service("Svc");
  ::testing::internal::CaptureStderr();
  // 129 is 0x81, printed as eight hex digits with an H suffix. The text between "[Svc](" and "): "
  // is not checked.
  service.OnUserControl(129);
  service.DebugTrace("%s", std::string(2000, 'x').c_str());
  const std::string traced = ::testing::internal::GetCapturedStderr();
  const std::size_t first = traced.find('\n');
  ASSERT_NE(first, std::string::npos);
  EXPECT_TRUE(traced.starts_with("[Svc]("));
  EXPECT_TRUE(traced.substr(0, first).ends_with("): CNTService::OnUserControl(00000081H)"))
      << traced.substr(0, first);
  const std::string second = traced.substr(first + 1);
  EXPECT_EQ(second.size(), 1023u);  // 1,024-byte buffer: 1,022 characters, line feed, terminator
  EXPECT_EQ(second.back(), '\n');
}

}  // namespace
