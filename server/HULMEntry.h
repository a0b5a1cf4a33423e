#pragma once
// The entry of the service program: option handling, the usage text, console mode and the
// shutdown request that "-u" sends to a running server. The service framework is reached through
// ServiceFramework, so the program's main binds it and tests can stand in for it.
#include <cstdint>
#include <functional>

// The port the uninstall option always sends its shutdown request to, whatever the settings say.
inline constexpr std::uint16_t kShutdownPort = 80;
// The method of the local shutdown request.
inline constexpr const char* kShutdownMethod = "HULMKillService";

struct ServiceFramework {
  // 1 when argv[1] is a service option ("-v", "-i", "-iq", "-u") and was handled; 0 otherwise.
  std::function<int(int argc, char** argv)> handleServiceOption;
  // Hands the process to the service manager; returns when the service has stopped.
  std::function<int()> startDispatcher;
  // 1 start the installed service, any other value stop it.
  std::function<int(int mode)> serviceRun;
  // Records the installation root (null: the parent of the working folder).
  std::function<int(const char* root)> install;
  // The exit code of the service's status record.
  std::function<int()> exitCode;
  // Where "-u" sends its shutdown request; tests point it at a port of their own.
  std::uint16_t shutdownPort = kShutdownPort;
};

// Prints the usage text to standard output.
void PrintUsage();

// Sends "HULMKillService KILLHTTP/1.0\r\n\r\n" and its terminating zero byte to 127.0.0.1:port.
// Silent when nothing listens there. True when the request was sent.
bool SendShutdownRequest(std::uint16_t port);

// Builds the server object, starts its listener and sleeps forever (the process ends when it is
// killed or gets the shutdown request). Answers 0 only if a failure was caught.
int RunConsoleMode();

// The whole program entry: argv[1] chooses console mode, a service option or the usage text.
// Answers the process's exit code.
int HulmEntry(int argc, char** argv, const ServiceFramework& service);
