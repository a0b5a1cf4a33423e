// The program entry: which options reach the service framework, and the shutdown request.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <thread>
#include <vector>

#include "server/HULMEntry.h"

namespace {

constexpr const char* kUsage =
    "Usage:   HULM [-i -u -v -? !]\n"
    "\n"
    "-!\t\tRun as a command line app instead of as a service.\n"
    "-i\t\tInstall service\n"
    "-u\t\tUninstal service\n"
    "-v\t\tGet version information\n"
    "-?\t\tDisplay this help information\n";

// A service framework that records what the entry asks of it.
struct Recorder {
  std::vector<std::string> calls;
  int handled = 1;

  ServiceFramework Framework() {
    ServiceFramework f;
    f.handleServiceOption = [this](int argc, char** argv) {
      calls.push_back(std::string("option ") + (argc > 1 ? argv[1] : ""));
      return argc > 1 ? handled : 0;
    };
    f.startDispatcher = [this] { calls.push_back("dispatcher"); return 1; };
    f.serviceRun = [this](int mode) { calls.push_back("run " + std::to_string(mode)); return 0; };
    f.install = [this](const char* root) {
      calls.push_back(std::string("install ") + (root ? root : "-"));
      return 0;
    };
    f.exitCode = [] { return 7; };
    return f;
  }
};

struct Outcome {
  int exitCode;
  std::string out;
  std::vector<std::string> calls;
};

Outcome Enter(std::vector<std::string> arguments) {
  std::vector<char*> argv;
  std::string program = "Hulm";
  argv.push_back(program.data());
  for (std::string& a : arguments) argv.push_back(a.data());
  argv.push_back(nullptr);
  Recorder recorder;
  testing::internal::CaptureStdout();
  int rc = HulmEntry(static_cast<int>(argv.size()) - 1, argv.data(), recorder.Framework());
  return {rc, testing::internal::GetCapturedStdout(), recorder.calls};
}

}  // namespace

TEST(HulmEntry, UnknownOptionsPrintTheUsageOnly) {
  for (const char* option : {"-?", "-I", "-IQ", "-x", "--help", "i"}) {
    Outcome o = Enter({option});
    EXPECT_EQ(o.exitCode, 0) << option;
    EXPECT_EQ(o.out, kUsage) << option;
    EXPECT_TRUE(o.calls.empty()) << option;
  }
}

TEST(HulmEntry, ServiceOptionsReachTheFramework) {
  struct Case {
    std::vector<std::string> arguments;
    std::vector<std::string> calls;
    std::string out;
  } cases[] = {
      // Without an argument the framework declines and the process becomes the service.
      {{}, {"option ", "dispatcher"}, ""},
      {{"-v"}, {"option -v"}, ""},
      {{"-V"}, {"option -V"}, ""},
      {{"-i"}, {"option -i", "install -", "run 1"}, "Please Wait. Starting service...\n"},
      {{"-iq", "/opt/hulm"}, {"option -iq", "install /opt/hulm", "run 1"},
       "Please Wait. Starting service...\n"},
  };
  for (const Case& c : cases) {
    Outcome o = Enter(c.arguments);
    std::string shown = c.arguments.empty() ? "(none)" : c.arguments[0];
    EXPECT_EQ(o.exitCode, 7) << shown;
    EXPECT_EQ(o.calls, c.calls) << shown;
    EXPECT_EQ(o.out, c.out) << shown;
  }
}

TEST(HulmEntry, UninstallStopsTheServiceFirstInEitherCase) {
  // Nothing need listen on port 80: the request is simply not sent then.
  Outcome o = Enter({"-U"});
  EXPECT_EQ(o.out, "Please Wait. Shutting down service web service\n...\n");
  EXPECT_EQ(o.calls, (std::vector<std::string>{"run 0", "option -U"}));
  EXPECT_EQ(o.exitCode, 7);
}

TEST(ShutdownRequest, SendsTheMethodAndItsTerminatingZero) {
  int listener = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(listen(listener, 1), 0);
  ASSERT_EQ(getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);

  std::string received;
  std::thread server([&] {
    int client = accept(listener, nullptr, nullptr);
    char buffer[256];
    ssize_t n;
    while ((n = recv(client, buffer, sizeof buffer, 0)) > 0) received.append(buffer, n);
    close(client);
  });
  EXPECT_TRUE(SendShutdownRequest(ntohs(address.sin_port)));
  server.join();
  close(listener);
  EXPECT_EQ(received, std::string("HULMKillService KILLHTTP/1.0\r\n\r\n\0", 33));

  // Nothing listens there any more: nothing is sent, nothing fails.
  EXPECT_FALSE(SendShutdownRequest(ntohs(address.sin_port)));
}
