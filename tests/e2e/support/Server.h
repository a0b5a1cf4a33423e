#pragma once
// The real server program running over a temporary installation.
#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/e2e/support/Installation.h"
#include "tests/e2e/support/Process.h"

namespace e2e {

// True when a TCP socket listens on the port (any local address), as /proc/net/tcp shows it;
// asking this way makes no connection the server would have to serve.
bool IsListening(std::uint16_t port);

class Server {
 public:
  explicit Server(const Installation& installation) : installation_(installation) {}
  // Stops the server if it still runs.
  ~Server() { Stop(); }
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;

  // Runs ROOT/bin/Hulm with the arguments in ROOT/bin with the installation's environment; its
  // standard output and error go to ROOT/console.out. True once it listens on the
  // installation's port; false when it ended first or never listened.
  bool Start(const std::vector<std::string>& arguments = {"-!"});
  // SIGTERM, then SIGKILL; the exit code (128 + signal when killed).
  int Stop() { return process_.Stop(); }
  bool Running() { return process_.Running(); }
  // The exit code once it ended by itself; -1 when still running at the limit.
  int WaitForExit(std::chrono::milliseconds limit = std::chrono::seconds(20)) {
    return process_.Wait(limit);
  }
  pid_t Pid() const { return process_.Pid(); }
  std::string ConsoleOutput() const;

 private:
  const Installation& installation_;
  ChildProcess process_;
};

}  // namespace e2e
