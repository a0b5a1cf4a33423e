// The program entry: which options reach the service framework, and the shutdown request.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <poll.h>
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

// shutdownPort: where "-u" sends its request; port 0 is never listened on.
Outcome Enter(std::vector<std::string> arguments, std::uint16_t shutdownPort = 0) {
  std::vector<char*> argv;
  std::string program = "Hulm";
  argv.push_back(program.data());
  for (std::string& a : arguments) argv.push_back(a.data());
  argv.push_back(nullptr);
  Recorder recorder;
  ServiceFramework framework = recorder.Framework();
  framework.shutdownPort = shutdownPort;
  testing::internal::CaptureStdout();
  int rc = HulmEntry(static_cast<int>(argv.size()) - 1, argv.data(), framework);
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

namespace {

// A loopback port of the test's own that takes one connection and keeps what it was sent.
class OneRequestListener {
 public:
  OneRequestListener() {
    listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(listener_, 1) != 0 ||
        getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
      ADD_FAILURE() << "no loopback listener";
    }
    port_ = ntohs(address.sin_port);
    server_ = std::thread([this] {
      // A connection that never comes fails the test's checks after a while, not by hanging.
      pollfd ready{listener_, POLLIN, 0};
      if (poll(&ready, 1, 10000) != 1) return;
      int client = accept(listener_, nullptr, nullptr);
      if (client < 0) return;
      char buffer[256];
      ssize_t n;
      while ((n = recv(client, buffer, sizeof buffer, 0)) > 0) received_.append(buffer, n);
      close(client);
    });
  }
  ~OneRequestListener() { Close(); }
  std::uint16_t Port() const { return port_; }
  // Waits for the connection to end and stops listening; answers what was sent.
  const std::string& Received() {
    Close();
    return received_;
  }

 private:
  void Close() {
    if (listener_ < 0) return;
    if (server_.joinable()) server_.join();
    close(listener_);
    listener_ = -1;
  }
  int listener_ = -1;
  std::uint16_t port_ = 0;
  std::thread server_;
  std::string received_;
};

const std::string kShutdownRequest("HULMKillService KILLHTTP/1.0\r\n\r\n\0", 33);

}  // namespace

TEST(HulmEntry, UninstallStopsTheServiceFirstInEitherCase) {
  OneRequestListener running;
  Outcome o = Enter({"-U"}, running.Port());
  EXPECT_EQ(running.Received(), kShutdownRequest);
  EXPECT_EQ(o.out, "Please Wait. Shutting down service web service\n...\n");
  EXPECT_EQ(o.calls, (std::vector<std::string>{"run 0", "option -U"}));
  EXPECT_EQ(o.exitCode, 7);
}

TEST(ShutdownRequest, SendsTheMethodAndItsTerminatingZero) {
  std::uint16_t port;
  {
    OneRequestListener server;
    port = server.Port();
    EXPECT_TRUE(SendShutdownRequest(port));
    EXPECT_EQ(server.Received(), kShutdownRequest);
  }
  // Nothing listens there any more: nothing is sent, nothing fails.
  EXPECT_FALSE(SendShutdownRequest(port));
}
