// The service program's entry.
#include "server/HULMEntry.h"

#include <arpa/inet.h>
#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <new>
#include <thread>

#include "server/HULM.h"

namespace {

bool Is(const char* argument, const char* option) { return std::strcmp(argument, option) == 0; }
bool IsNoCase(const char* argument, const char* option) {
  return strcasecmp(argument, option) == 0;
}

// "-!", "-v" and "-u" in either case; "-i" and "-iq" only as written.
bool IsKnownOption(const char* argument) {
  // Any other argument, "-?" among them, leads to the usage text.
  return IsNoCase(argument, "-!") || Is(argument, "-i") || Is(argument, "-iq") ||
         IsNoCase(argument, "-v") || IsNoCase(argument, "-u");
}

// Flushing makes each progress dot show before the sleep that follows it.
void Print(const char* text) {
  std::fputs(text, stdout);
  std::fflush(stdout);
}

// Sends the shutdown request first, then asks the framework to stop the service, then waits three
// seconds, printing a dot each second.
void ShutDownRunningServer(const ServiceFramework& service) {
  SendShutdownRequest(service.shutdownPort);
  Print("Please Wait. Shutting down service web service\n");
  if (service.serviceRun) service.serviceRun(0);
  for (int i = 0; i < 3; ++i) {
    Print(".");
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
  }
  Print("\n");
}

}  // namespace

void PrintUsage() {
  static constexpr const char* kUsage[] = {
      "Usage:   HULM [-i -u -v -? !]\n",
      "\n",
      "-!\t\tRun as a command line app instead of as a service.\n",
      "-i\t\tInstall service\n",
      "-u\t\tUninstal service\n",
      "-v\t\tGet version information\n",
      "-?\t\tDisplay this help information\n",
  };
  for (const char* line : kUsage) std::fputs(line, stdout);
  std::fflush(stdout);
}

// Connects to the loopback address only; a failure of socket, connect or send answers false.
// MSG_NOSIGNAL keeps a closed peer from raising SIGPIPE.
bool SendShutdownRequest(std::uint16_t port) {
  int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (s < 0) return false;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bool sent = false;
  if (connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
    char request[64];
    // The request is 32 characters, well inside the 64-byte buffer; sent is true only when one
    // send wrote all length + 1 bytes.
    int length = std::snprintf(request, sizeof request, "%s KILLHTTP/1.0\r\n\r\n", kShutdownMethod);
    // The terminating zero byte goes too.
    sent = send(s, request, static_cast<std::size_t>(length) + 1, MSG_NOSIGNAL) == length + 1;
  }
  close(s);
  return sent;
}

int RunConsoleMode() {
  try {
    // The server object lives until the process ends.
    HULM* server = new HULM();
    server->Run(0);
    // This loop never ends by itself, so 0 is answered only after a caught exception.
    for (;;) std::this_thread::sleep_for(std::chrono::milliseconds(1000));
  } catch (...) {
  }
  return 0;
}

int HulmEntry(int argc, char** argv, const ServiceFramework& service) {
  // With no argument at all this is skipped and the service path below runs.
  if (argc > 1 && !IsKnownOption(argv[1])) {
    PrintUsage();
    return 0;
  }
  if (argc > 1 && IsNoCase(argv[1], "-!")) {
    Print("Running as a normal app instead of as a service\n");
    return RunConsoleMode();
  }
  // "-u" first stops a running server and then still goes to the framework, which handles the
  // option itself.
  if (argc > 1 && IsNoCase(argv[1], "-u")) ShutDownRunningServer(service);

  int handled = service.handleServiceOption ? service.handleServiceOption(argc, argv) : 0;
  // Not a service option, as with no argument: the process is handed to the service manager.
  if (!handled) {
    if (service.startDispatcher) service.startDispatcher();
  } else if (IsNoCase(argv[1], "-i") || IsNoCase(argv[1], "-iq")) {
    if (service.install) service.install(argc > 2 ? argv[2] : nullptr);
    Print("Please Wait. Starting service...\n");
    if (service.serviceRun) service.serviceRun(1);
  }
  // Without an exitCode hook the process answers 0.
  return service.exitCode ? service.exitCode() : 0;
}
