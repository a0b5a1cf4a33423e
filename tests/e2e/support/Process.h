#pragma once
// Child processes of end-to-end tests: run a program to its end and capture its output, or keep
// one running in the background. Children die with the test process (PR_SET_PDEATHSIG).
#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

namespace e2e {

struct RunResult {
  int exitCode = -1;    // -1 when it did not end normally (signal, time limit)
  std::string out;      // standard output, byte for byte
  std::string err;      // standard error
};

// Runs argv[0] (a path) with the test's environment plus `environment` (KEY=VALUE entries that
// replace or add), standard input empty, in `folder` when given. Killed after `limit`.
RunResult RunProgram(const std::vector<std::string>& argv,
                     const std::vector<std::string>& environment = {},
                     const std::string& folder = {},
                     std::chrono::milliseconds limit = std::chrono::seconds(60));

// A program running in the background; standard output and error go to `outputFile`.
class ChildProcess {
 public:
  ChildProcess() = default;
  // Kills and reaps the child if it still runs.
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  bool Start(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
             const std::string& folder, const std::string& outputFile);
  bool Running();
  // Waits for the end; the exit code, 128 + signal when killed, -1 when still running at the limit.
  int Wait(std::chrono::milliseconds limit);
  // SIGTERM, then SIGKILL when it has not ended within `grace`; the Wait result.
  int Stop(std::chrono::milliseconds grace = std::chrono::seconds(5));
  pid_t Pid() const { return pid_; }

 private:
  bool Reap(int options);
  pid_t pid_ = -1;
  int status_ = -1;
};

}  // namespace e2e
