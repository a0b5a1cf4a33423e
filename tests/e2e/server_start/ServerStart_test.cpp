// The server program as a user starts it: its options, console mode over an installation, its
// logs, its listener and the admission of clients.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

#include "tests/e2e/support/Installation.h"
#include "tests/e2e/support/Process.h"
#include "tests/e2e/support/RawHttp.h"
#include "tests/e2e/support/Server.h"

using namespace e2e;

namespace {

// Compared byte for byte with standard output, tabs and final newline included, so any change to
// the help text must be made here too.
constexpr const char* kUsage =
    "Usage:   HULM [-i -u -v -? !]\n"
    "\n"
    "-!\t\tRun as a command line app instead of as a service.\n"
    "-i\t\tInstall service\n"
    "-u\t\tUninstal service\n"
    "-v\t\tGet version information\n"
    "-?\t\tDisplay this help information\n";

std::string Program() { return BuildDir() + "/server/Hulm"; }

// Where nothing of this machine's service manager can be touched.
std::vector<std::string> IsolatedService(const TempFolder& folder) {
  // Every service-manager path the program reads from the environment is pointed into the
  // temporary folder, and systemctl becomes /bin/true, which does nothing and succeeds.
  return {"HULM_UNIT_DIR=" + folder.Host(), "HULM_SYSTEMCTL=/bin/true",
          "HULM_REGISTRY=" + folder.Host() + "/registry",
          "HULM_EVENT_LOG=" + folder.Host() + "/events"};
}

// Reads the whole log again on each call, so it can be polled inside WaitFor while the server is
// still writing.
bool LogHas(const Installation& installation, const std::string& text) {
  return installation.ReadLog("HULM.log").find(text) != std::string::npos;
}

// The soft and hard "Max open files" of a process, as /proc shows them.
std::pair<std::string, std::string> OpenFileLimits(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/limits");
  std::string line;
  // Scans line by line and returns from the first line that starts with the label; if the file
  // can't be read or has no such line, both strings come back empty.
  while (std::getline(in, line)) {
    if (line.rfind("Max open files", 0) != 0) continue;
    // Skips the 14 characters of "Max open files", so "Max open files  1024  524288  files" yields
    // soft "1024" and hard "524288".
    std::istringstream fields(line.substr(14));
    std::string soft, hard;
    fields >> soft >> hard;
    return {soft, hard};
  }
  return {};
}

}  // namespace

TEST(HulmOptions, UsageForEveryOtherOption) {
  TempFolder folder;
  // Anything other than the recognised options, including an uppercase "-I" or a slash form,
  // prints the usage and exits with 0.
  for (const char* option : {"-?", "-I", "-x", "/?"}) {
    RunResult r = RunProgram({Program(), option}, IsolatedService(folder));
    EXPECT_EQ(r.exitCode, 0) << option;
    EXPECT_EQ(r.out, kUsage) << option;
  }
}

TEST(HulmOptions, VersionOptionInEitherCase) {
  TempFolder folder;
  RunResult lower = RunProgram({Program(), "-v"}, IsolatedService(folder));
  RunResult upper = RunProgram({Program(), "-V"}, IsolatedService(folder));
  EXPECT_EQ(lower.exitCode, 0);
  // The registry file lives in a fresh temporary folder, so the program always finds no service
  // recorded.
  EXPECT_EQ(lower.out, "HULM - Media Server Version 1.0\nThe service is not installed\n");
  EXPECT_EQ(upper.out, lower.out);
}

TEST(HulmConsole, StartsOverTheInstallationLogsAndListens) {
  Installation installation;
  ASSERT_TRUE(installation.Ok()) << installation.Output();
  Server server(installation);
  ASSERT_TRUE(server.Start()) << server.ConsoleOutput();
  // Start can return before the listener is up, so the log is awaited before any of it is read.
  ASSERT_TRUE(WaitFor([&] { return LogHas(installation, "Listner started successfully"); }));

  EXPECT_EQ(server.ConsoleOutput().rfind("Running as a normal app instead of as a service\n", 0), 0u);
  std::string log = installation.ReadLog("HULM.log");
  // The banner is 67 '=' characters ended by CRLF.
  std::string banner = std::string(67, '=') + "\r\n";
  EXPECT_NE(log.find(banner), std::string::npos) << log;
  EXPECT_NE(log.find("Starting HULM  version 0.1.1"), std::string::npos) << log;
  EXPECT_NE(log.find("Local IP Address Detected: 127.0.0.1"), std::string::npos) << log;
  EXPECT_NE(log.find("Listner started successfully on port " +
                     std::to_string(installation.Port())),
            std::string::npos)
      << log;
  // The shipped settings and status files name everything: no defaults, no parse errors.
  EXPECT_EQ(log.find("Unable to"), std::string::npos) << log;
  EXPECT_EQ(log.find("Parsing error"), std::string::npos) << log;
  EXPECT_NE(installation.ReadLog("HULMRequest.log").find("Starting HULM  version 0.1.1"),
            std::string::npos);

  // Every connection costs a descriptor: the soft limit is raised to the hard one.
  auto [soft, hard] = OpenFileLimits(server.Pid());
  EXPECT_FALSE(soft.empty());
  EXPECT_EQ(soft, hard);
}

TEST(HulmConsole, MissingSettingsAreLoggedWithTheirDefaults) {
  Installation installation;
  ASSERT_TRUE(installation.Ok()) << installation.Output();
  // Each removed key must produce its own "Unable to find" line, and two of them must also name
  // the default they fall back to.
  for (const char* key : {"HULM_DefaultDocument", "HULM_CGIHome", "HULM_MaxConcurent"}) {
    installation.RemoveSetting(key);
  }
  Server server(installation);
  ASSERT_TRUE(server.Start()) << server.ConsoleOutput();
  ASSERT_TRUE(WaitFor([&] { return LogHas(installation, "Listner started successfully"); }));
  EXPECT_TRUE(LogHas(installation, "Unable to find HULM_DefaultDocument in the config file, "
                                   "using default of 'Default.html'"));
  EXPECT_TRUE(LogHas(installation, "Unable to find HULM_CGIHome in the config file"));
  EXPECT_TRUE(LogHas(installation,
                     "Unable to find HULM_MaxConcurent in the config file, using default of 5"));
}

TEST(HulmConsole, APortInUseEndsTheListenerButNotTheProcess) {
  Installation installation;
  ASSERT_TRUE(installation.Ok()) << installation.Output();
  // SOCK_CLOEXEC keeps this socket out of the server process the test starts, so only the test
  // holds the port; it binds the same port on every address before the server starts.
  int holder = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_ANY);
  address.sin_port = htons(installation.Port());
  ASSERT_EQ(bind(holder, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(listen(holder, 1), 0);

  Server server(installation);
  // The result isn't asserted: the process starts even though its listener can't bind.
  server.Start();
  std::string expected = "Bind to port " + std::to_string(installation.Port()) +
                         " for listen socket failed, rc = 98";
  EXPECT_TRUE(WaitFor([&] { return LogHas(installation, expected); }))
      << installation.ReadLog("HULM.log");
  // The listener thread has ended, but the process must still be running.
  EXPECT_TRUE(server.Running());
  close(holder);
}

TEST(HulmAdmission, AnExcludedClientIsClosedWithoutAByte) {
  Installation installation;
  ASSERT_TRUE(installation.Ok()) << installation.Output();
  installation.AddSettingLine("HULM_ExcludeIP = \"127.0.0.3\"");
  Server server(installation);
  ASSERT_TRUE(server.Start()) << server.ConsoleOutput();

  RawRequest request;
  request.segments = {"GET / HTTP/1.0\r\n\r\n"};
  request.source = "127.0.0.3";
  RawResponse response = Exchange(installation.Port(), request);
  // The connection is accepted, then closed without a reply, and no timeout occurs, so the refusal
  // happens after accept.
  ASSERT_TRUE(response.connected);
  EXPECT_FALSE(response.timedOut);
  EXPECT_EQ(response.bytes, "");
  EXPECT_TRUE(WaitFor([&] {
    return LogHas(installation,
                  "Access from remote host 127.0.0.3 rejected becuase due to the configuration of "
                  "the include/exclude lists");
  })) << installation.ReadLog("HULM.log");
}
