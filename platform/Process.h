#pragma once
// A program started with its output captured: the stand-in for a process created with redirected
// standard handles. The program gets the caller's environment, one argument text (never split, no
// shell), its own working folder, a standard input pipe that stays open and silent until the
// program has ended, and one pipe for its standard output and standard error together.
#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class CapturedProgram {
 public:
  // What Start could not make.
  enum class Failure { kNone, kInputPipe, kOutputPipe, kProcess };

  CapturedProgram() = default;
  // Closes the pipes and waits for the program to end (it is never killed).
  ~CapturedProgram();
  CapturedProgram(const CapturedProgram&) = delete;
  CapturedProgram& operator=(const CapturedProgram&) = delete;

  // Starts the program (internal path) with `argument` as argv[1] when it is not null, in the
  // working folder (internal path). 0 started; otherwise the error number of the failed host call
  // (ENOENT for a missing program), with ErrorText() naming the call, such as "posix_spawn: ENOENT".
  int Start(std::string_view program, const char* argument, std::string_view workingFolder);

  // Waits until output is readable or the program has ended and its output is drained. The
  // bytes read (> 0, every byte as written, zero bytes included); 0 at the end; -1 on a read
  // error.
  long ReadOutput(char* buffer, std::size_t size);

  // The same, but the output moves straight from the pipe to a connected socket without passing
  // through this process's memory: up to `most` bytes of what the program has written so far.
  // The bytes sent (> 0); 0 at the end; -1 on failure, which after a start is the socket's (the
  // other side went away), with `tried` the bytes that were to be sent.
  long RelayOutput(int socket, std::size_t most, std::size_t& tried);

  // Waits for the program's end; its exit code (128 + signal when killed), -1 when not started.
  int Wait();

  // A program that writes nothing for this long makes ReadOutput and RelayOutput fail (-1) with
  // FellSilent() true; 0 (the start) waits for ever.
  void SetSilenceLimit(std::chrono::milliseconds limit) { silenceLimit_ = limit; }
  bool FellSilent() const { return fellSilent_; }
  // Ends the program and everything it started (they share its process group) at once; Wait
  // then reaps it.
  void Kill();

  Failure StartFailure() const { return failure_; }
  const std::string& ErrorText() const { return errorText_; }

 private:
  // ReadOutput (socket < 0, into buffer) and RelayOutput (to the socket, telling `tried`).
  long MoveOutput(int socket, char* buffer, std::size_t size, std::size_t* tried);
  // True once the program has been reaped (waiting when `block`).
  bool Reap(bool block);

  pid_t pid_ = -1;
  int status_ = -1;
  int input_ = -1;   // our end of the program's standard input: held open, never written
  int output_ = -1;  // our end of the program's standard output and error
  Failure failure_ = Failure::kNone;
  std::string errorText_;
  std::chrono::milliseconds silenceLimit_{0};
  std::chrono::steady_clock::time_point lastOutput_;
  bool fellSilent_ = false;
};

// A program run to its end with this process's standard handles, as a shell runs a command: a
// name without a slash is looked for on PATH. The program starts with the default signal mask and
// dispositions whatever this process has set up.
struct ProgramEnd {
  int startError = 0;  // the error number when it could not be started (ENOENT when not found)
  int exitCode = -1;   // its exit code (128 + signal when killed) once it ran
};
ProgramEnd RunProgram(const std::string& program, const std::vector<std::string>& arguments);

// Whether RunProgram would find the program: an executable file, named by a path or found on PATH
// (empty PATH entries meaning the current folder; without PATH the usual system folders).
bool ProgramRunnable(const std::string& program);

// Broken connections must show as failed sends, not end the process: called once at start.
void IgnoreBrokenPipes();

}  // namespace platform
