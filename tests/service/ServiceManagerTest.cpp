/*
 * Checks the free functions that turn a service into a systemd unit and run systemctl. UnitName
 * derives the unit file name, and UnitText writes the unit's contents with quoted paths and
 * environment lines. InstallationEnvironment chooses which HULM_ variables go into the unit, and
 * OpenManager and Systemctl run the command named by HULM_SYSTEMCTL. Tests that change the
 * environment unset what they set, so later tests see the defaults.
 */
#include "service/ServiceManager.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace sm = servicemanager;

// Runs of other characters collapse into one dash, the ends are trimmed and letters are
// lowercased, so "  Hulm2__Test  " gives "hulm2-test". A name with nothing left falls back to
// "service".
TEST(ServiceManager, UnitNameKeepsLettersAndDigitsAndJoinsTheRestWithDashes) {
  const struct {
    const char* service;
    const char* unit;
  } cases[] = {
      {"HULM - Media Server", "hulm-media-server.service"},
      {"  Hulm2__Test  ", "hulm2-test.service"},
      {"a/b\\c", "a-b-c.service"},
      {"x", "x.service"},
      {"", "service.service"},
      {"--", "service.service"},
  };
  for (const auto& c : cases) EXPECT_EQ(sm::UnitName(c.service), c.unit) << c.service;
}

TEST(ServiceManager, UnitStartsTheProgramWithoutArgumentsAndRestartsOnFailure) {
  const std::string unit =
      sm::UnitText("HULM - Media Server", "/opt/hulm 1/bin/Hulm",
                   {"HULM_REGISTRY=/opt/hulm/registry", "HULM_DRIVE_C=/opt/hulm/drive_c 100%"});
  EXPECT_NE(unit.find("Description=HULM - Media Server\n"), std::string::npos) << unit;
  EXPECT_NE(unit.find("ExecStart=\"/opt/hulm 1/bin/Hulm\"\n"), std::string::npos) << unit;
  EXPECT_NE(unit.find("Environment=\"HULM_REGISTRY=/opt/hulm/registry\"\n"), std::string::npos);
  // systemd expands "%" specifiers, so a literal one is doubled.
  EXPECT_NE(unit.find("Environment=\"HULM_DRIVE_C=/opt/hulm/drive_c 100%%\"\n"), std::string::npos);
  EXPECT_NE(unit.find("Restart=on-failure\n"), std::string::npos);
  EXPECT_NE(unit.find("Type=notify\n"), std::string::npos);
  EXPECT_NE(unit.find("WantedBy=multi-user.target\n"), std::string::npos);
}

// The path /a"b\c comes out as "/a\"b\\c": each backslash and each quote gains a backslash inside
// the quotes.
TEST(ServiceManager, QuotingEscapesBackslashesAndQuotes) {
  const std::string unit = sm::UnitText("s", "/a\"b\\c", {});
  EXPECT_NE(unit.find("ExecStart=\"/a\\\"b\\\\c\"\n"), std::string::npos) << unit;
}

TEST(ServiceManager, InstallationEnvironmentHoldsWhatTheProgramsRead) {
  const struct {
    const char* name;
    bool kept;
  } cases[] = {
      {"HULM_REGISTRY", true},   {"HULM_DRIVE_C", true},    {"HULM_DRIVE_D", true},
      {"HULM_EVENT_LOG", true},  {"HULM_DRIVE_", false},    {"HULM_DRIVE_CC", false},
      {"HULM_UNIT_DIR", false},  {"HULM_SYSTEMCTL", false}, {"HULM_BUILD_DIR", false},
  };
  // All variables are set before the single call, so one result can be checked for each of them.
  // The value holds a space to show it is copied unchanged. The cases expect HULM_DRIVE_ followed
  // by one letter to be kept, but not by none or by two.
  for (const auto& c : cases) setenv(c.name, "/x y", 1);
  const auto environment = sm::InstallationEnvironment();
  for (const auto& c : cases) {
    // Unset straight away so these variables do not reach later tests.
    unsetenv(c.name);
    const bool kept = std::find(environment.begin(), environment.end(),
                                std::string(c.name) + "=/x y") != environment.end();
    EXPECT_EQ(kept, c.kept) << c.name;
  }
}

TEST(ServiceManager, SystemctlAnswersTheExitStatusOrWhyItCouldNotStart) {
  setenv("HULM_SYSTEMCTL", "/bin/false", 1);
  EXPECT_EQ(sm::OpenManager(), 0);
  // /bin/false exits with status 1, which Systemctl returns as it is. OpenManager answers 0
  // because the program could be started.
  EXPECT_EQ(sm::Systemctl({"start", "x.service"}), 1);
  setenv("HULM_SYSTEMCTL", "true", 1);  // found on PATH
  EXPECT_EQ(sm::OpenManager(), 0);
  EXPECT_EQ(sm::Systemctl({}), 0);
  setenv("HULM_SYSTEMCTL", "/nonexistent/systemctl", 1);
  // A path that does not exist cannot be started, so both calls answer ENOENT rather than an exit
  // status.
  EXPECT_EQ(sm::OpenManager(), ENOENT);
  EXPECT_EQ(sm::Systemctl({"start"}), ENOENT);
  unsetenv("HULM_SYSTEMCTL");
  EXPECT_EQ(sm::SystemctlCommand(), "systemctl");
  EXPECT_EQ(sm::UnitFolder(), "/etc/systemd/system");
}
