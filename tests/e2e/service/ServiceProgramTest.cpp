// The service program Hulm against a stand-in systemd: its options, the service run in the
// foreground, and scripts/install --service.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "platform/Registry.h"
#include "StandInServiceManager.h"
#include "tests/e2e/support/Installation.h"
#include "tests/e2e/support/Process.h"
#include "tests/e2e/support/RawHttp.h"
#include "tests/e2e/support/Server.h"

namespace {

constexpr const char* kUnit = "hulm-media-server.service";

// Takes the first list by value and appends the second to it, so neither of the caller's lists
// changes.
std::vector<std::string> Joined(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The root recorded in the installation's registry file.
std::string RecordedRoot(const e2e::Installation& installation) {
  // RegistryRead finds its file through HULM_REGISTRY, so the variable is set only for this read
  // and removed afterwards. If nothing is recorded, an empty string comes back, because value
  // starts empty.
  setenv("HULM_REGISTRY", installation.Path("registry").c_str(), 1);
  std::string value;
  platform::RegistryRead("SYSTEM\\CurrentControlSet\\Services\\HULM - Media Server", "Install",
                         value);
  unsetenv("HULM_REGISTRY");
  return value;
}

// "-u" always sends its shutdown request to port 80; never aim it at someone else's server.
bool Port80InUse() { return e2e::IsListening(80); }

class ServiceProgram : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(installation_.Ok()) << installation_.Output(); }

  e2e::RunResult Hulm(const std::vector<std::string>& arguments) {
    return e2e::RunProgram(Joined({installation_.Path("bin/Hulm")}, arguments),
                           Joined(installation_.Environment(), manager_.Environment()),
                           installation_.Path("bin"));
  }

  e2e::Installation installation_;
  StandInServiceManager manager_;
};

TEST_F(ServiceProgram, OptionsInstallStartAndRemoveTheService) {
  EXPECT_EQ(Hulm({"-v"}).out, "HULM - Media Server Version 1.0\nThe service is not installed\n");

  e2e::RunResult install = Hulm({"-i"});
  EXPECT_EQ(install.out, "HULM - Media Server installed\nPlease Wait. Starting service...\n")
      << install.err;
  EXPECT_EQ(install.exitCode, 0);
  const std::string unit = manager_.Unit();
  // The unit must start the installed binary with no arguments and carry the drive and registry
  // paths as Environment lines.
  EXPECT_NE(unit.find("ExecStart=\"" + installation_.Path("bin/Hulm") + "\"\n"), std::string::npos)
      << unit;
  EXPECT_NE(unit.find("Environment=\"HULM_DRIVE_C=" + installation_.Path("drive_c") + "\"\n"),
            std::string::npos)
      << unit;
  EXPECT_NE(unit.find("Environment=\"HULM_REGISTRY=" + installation_.Path("registry") + "\"\n"),
            std::string::npos)
      << unit;
  // A first install makes exactly three systemctl calls, in this order.
  EXPECT_EQ(manager_.Calls(), std::string("daemon-reload\nenable ") + kUnit + "\nstart " + kUnit + "\n");
  // Run from ROOT/bin, "-i" records ROOT.
  EXPECT_EQ(RecordedRoot(installation_), installation_.Root());
  EXPECT_NE(manager_.Events().find("event 100 information: HULM - Media Server\n"),
            std::string::npos);

  // Again: already installed, yet the given root is recorded and the service started.
  const std::string otherRoot = installation_.Path("elsewhere");
  // With a root argument, a second "-i" records that root in place of the first.
  EXPECT_EQ(Hulm({"-i", otherRoot}).out,
            "HULM - Media Server is already installed\nPlease Wait. Starting service...\n");
  EXPECT_EQ(RecordedRoot(installation_), otherRoot);
  // The log ends with two starts: the first from the original install, the second from this one.
  // So a repeated install only starts the service, with no reload or enable.
  EXPECT_TRUE(manager_.Calls().ends_with(std::string("start ") + kUnit + "\nstart " + kUnit + "\n"))
      << manager_.Calls();
  // "-iq" prints only the start line.
  EXPECT_EQ(Hulm({"-iq"}).out, "Please Wait. Starting service...\n");
  EXPECT_EQ(Hulm({"-V"}).out,
            "HULM - Media Server Version 1.0\nThe service is currently installed\n");

  // The skip comes last, so the install checks above still count when port 80 is taken.
  if (Port80InUse()) GTEST_SKIP() << "something listens on port 80; -u would send it a shutdown";
  e2e::RunResult remove = Hulm({"-u"});
  EXPECT_EQ(remove.out,
            "Please Wait. Shutting down service web service\n...\nHULM - Media Server removed.\n");
  EXPECT_FALSE(e2e::FileExists(manager_.UnitFile()));
  const std::string calls = manager_.Calls();
  // Disable is searched for only after stop, so the service must be stopped before it is disabled.
  const std::size_t stop = calls.find(std::string("stop ") + kUnit + "\n");
  ASSERT_NE(stop, std::string::npos) << calls;
  EXPECT_NE(calls.find(std::string("disable ") + kUnit + "\n", stop), std::string::npos) << calls;
}

TEST_F(ServiceProgram, ForegroundServiceServesAndStopsOnTheStopSignal) {
  // The service's environment comes from hulm.env, so the event mirror is named there.
  e2e::WriteFile(installation_.Path("hulm.env"),
                 e2e::ReadFile(installation_.Path("hulm.env")) + "HULM_EVENT_LOG=\"" +
                     manager_.Path("events") + "\"\n");
  e2e::Server server(installation_);
  // Empty arguments start the program the way the unit's ExecStart does.
  ASSERT_TRUE(server.Start({})) << server.ConsoleOutput();
  // No request is sent until event 105 has been logged.
  ASSERT_TRUE(e2e::WaitFor([&] { return manager_.Events().find("event 105") != std::string::npos; }));

  const e2e::RawResponse answer = e2e::Exchange(installation_.Port(), "GET / HTTP/1.0\r\n\r\n");
  EXPECT_TRUE(answer.StatusLine().starts_with("HTTP/1.")) << answer.bytes;

  kill(server.Pid(), SIGUSR1);  // user control 128: accepted without an event
  // The handler's trace line is not enough; a status update must follow it in the trace.
  ASSERT_TRUE(e2e::WaitFor([&] {
    const std::string trace = server.ConsoleOutput();
    const std::size_t at = trace.find("CNTService::Handler(128)");
    return at != std::string::npos && trace.find("Updating status", at) != std::string::npos;
  })) << server.ConsoleOutput();
  kill(server.Pid(), SIGUSR2);  // user control 129: refused, event 106
  ASSERT_TRUE(e2e::WaitFor([&] { return manager_.Events().find("event 106") != std::string::npos; }));

  // The stop time is printed, not asserted; only a clean exit code 0 is required.
  const auto asked = std::chrono::steady_clock::now();
  kill(server.Pid(), SIGTERM);
  EXPECT_EQ(server.WaitForExit(), 0);
  const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now() - asked);
  std::printf("service stopped %lld ms after SIGTERM\n", static_cast<long long>(took.count()));

  // The exact list shows that control 128 logged nothing and that the stop added only event 108.
  EXPECT_EQ(manager_.Events(),
            "HULM - Media Server: event 105 information\n"
            "HULM - Media Server: event 106 error\n"
            "HULM - Media Server: event 108 information\n");
  const std::string trace = server.ConsoleOutput();
  const std::string pid = std::to_string(server.Pid());
  // The pid-tagged SetStatus with 3 must appear in the trace, and the one with 1 must appear after
  // it.
  const std::size_t pending = trace.find("CNTService::SetStatus(" + pid + ", 3)");
  ASSERT_NE(pending, std::string::npos) << trace;
  EXPECT_NE(trace.find("CNTService::SetStatus(" + pid + ", 1)", pending), std::string::npos);
}

TEST(ServiceInstallScript, InstallsAndStartsTheServiceWhichMinusURemoves) {
  StandInServiceManager manager;
  // scripts/install passes its environment on to "Hulm -i".
  for (const std::string& entry : manager.Environment()) {
    // Splits at the first '=', so a value may contain further '=' characters.
    const std::size_t eq = entry.find('=');
    setenv(entry.substr(0, eq).c_str(), entry.substr(eq + 1).c_str(), 1);
  }
  e2e::Installation installation({"--service"});
  // Unset right after the install, so later tests in the process don't inherit them.
  for (const char* name : {"HULM_UNIT_DIR", "HULM_SYSTEMCTL", "HULM_EVENT_LOG"}) unsetenv(name);
  ASSERT_TRUE(installation.Ok()) << installation.Output();

  EXPECT_NE(installation.Output().find("HULM - Media Server installed\n"), std::string::npos)
      << installation.Output();
  EXPECT_NE(manager.Unit().find("ExecStart=\"" + installation.Path("bin/Hulm") + "\"\n"),
            std::string::npos)
      << manager.Unit();
  // Enable must come directly before start in the call log.
  EXPECT_NE(manager.Calls().find(std::string("enable ") + kUnit + "\nstart " + kUnit + "\n"),
            std::string::npos)
      << manager.Calls();
  EXPECT_EQ(RecordedRoot(installation), installation.Root());

  if (Port80InUse()) GTEST_SKIP() << "something listens on port 80; -u would send it a shutdown";
  e2e::RunResult remove =
      e2e::RunProgram({installation.Path("bin/Hulm"), "-u"},
                      Joined(installation.Environment(), manager.Environment()));
  EXPECT_NE(remove.out.find("HULM - Media Server removed.\n"), std::string::npos) << remove.out;
  EXPECT_FALSE(e2e::FileExists(manager.UnitFile()));
}

}  // namespace
