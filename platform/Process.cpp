// Programs started with posix_spawn and relayed through pipes.
#include "platform/Process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <optional>
#include <cstring>

#include "platform/FileSystem.h"
#include "platform/Path.h"

extern char** environ;

namespace platform {
namespace {

// How often a quiet pipe is checked for a program that ended while something it started still
// holds the pipe open: the program's end, not the pipe's, ends its output.
constexpr int kQuietCheckMs = 200;
constexpr int kOutputPipeSize = 1024 * 1024;

std::string CallError(const char* call, int error) {
  errno = error;
  return LastErrorText(call);
}

void CloseIfOpen(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

// posix_spawn's attributes and file actions, released on every return.
struct SpawnSetup {
  posix_spawnattr_t attributes;
  posix_spawn_file_actions_t actions;
  SpawnSetup() {
    posix_spawnattr_init(&attributes);
    posix_spawn_file_actions_init(&actions);
  }
  ~SpawnSetup() {
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
  }
};

// Waits for the program's end (blocking or not): its exit code (128 + signal when killed); nullopt
// while it runs; 0 when it is not ours to wait for any more (should not happen: treat it as ended).
std::optional<int> WaitForEnd(pid_t pid, bool block) {
  int status = 0;
  for (;;) {
    const pid_t done = ::waitpid(pid, &status, block ? 0 : WNOHANG);
    if (done == pid) break;
    if (done == 0) return std::nullopt;
    if (errno == EINTR) continue;
    return 0;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

bool IsExecutableFile(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

}  // namespace

ProgramEnd RunProgram(const std::string& program, const std::vector<std::string>& arguments) {
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  SpawnSetup setup;
  sigset_t none, all;
  sigemptyset(&none);
  sigfillset(&all);
  posix_spawnattr_setsigmask(&setup.attributes, &none);
  posix_spawnattr_setsigdefault(&setup.attributes, &all);
  posix_spawnattr_setflags(&setup.attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  ProgramEnd end;
  pid_t pid = 0;
  end.startError = posix_spawnp(&pid, program.c_str(), nullptr, &setup.attributes, argv.data(),
                                environ);
  if (end.startError == 0) end.exitCode = *WaitForEnd(pid, true);
  return end;
}

bool ProgramRunnable(const std::string& program) {
  if (program.find('/') != std::string::npos) return IsExecutableFile(program);
  const char* variable = std::getenv("PATH");
  const std::string path =
      variable && *variable ? variable : "/usr/local/bin:/usr/bin:/bin:/usr/sbin:/sbin";
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find(':', start);
    if (end == std::string::npos) end = path.size();
    std::string folder = path.substr(start, end - start);
    if (folder.empty()) folder = ".";
    if (IsExecutableFile(folder + "/" + program)) return true;
    start = end + 1;
  }
  return false;
}

CapturedProgram::~CapturedProgram() {
  CloseIfOpen(output_);
  if (pid_ > 0 && status_ < 0) Reap(true);
  CloseIfOpen(input_);
}

int CapturedProgram::Start(std::string_view program, const char* argument,
                           std::string_view workingFolder) {
  int inputPipe[2] = {-1, -1};
  int outputPipe[2] = {-1, -1};
  if (::pipe2(inputPipe, O_CLOEXEC) != 0) {
    const int error = errno;
    failure_ = Failure::kInputPipe;
    errorText_ = CallError("pipe2", error);
    return error;
  }
  if (::pipe2(outputPipe, O_CLOEXEC) != 0) {
    const int error = errno;
    failure_ = Failure::kOutputPipe;
    errorText_ = CallError("pipe2", error);
    ::close(inputPipe[0]);
    ::close(inputPipe[1]);
    return error;
  }
  // Room for a whole page: the program writes it and ends without waiting for each piece to be
  // relayed (the default pipe holds 64 KiB). Where the system allows less, the default stays.
  ::fcntl(outputPipe[0], F_SETPIPE_SZ, kOutputPipeSize);

  const std::string hostProgram = HostPath(program);
  const std::string hostFolder = HostPath(workingFolder);
  SpawnSetup setup;
  // The server ignores SIGPIPE and its threads may block signals; the program starts clean.
  sigset_t none, pipeOnly;
  sigemptyset(&none);
  sigemptyset(&pipeOnly);
  sigaddset(&pipeOnly, SIGPIPE);
  posix_spawnattr_setsigmask(&setup.attributes, &none);
  posix_spawnattr_setsigdefault(&setup.attributes, &pipeOnly);
  // A group of its own, so that ending a hung program also ends whatever it started.
  posix_spawnattr_setpgroup(&setup.attributes, 0);
  posix_spawnattr_setflags(&setup.attributes,
                           POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);
  posix_spawn_file_actions_adddup2(&setup.actions, inputPipe[0], 0);
  posix_spawn_file_actions_adddup2(&setup.actions, outputPipe[1], 1);
  posix_spawn_file_actions_adddup2(&setup.actions, outputPipe[1], 2);
  if (!workingFolder.empty()) {
    posix_spawn_file_actions_addchdir_np(&setup.actions, hostFolder.c_str());
  }

  char* argv[3] = {const_cast<char*>(hostProgram.c_str()), const_cast<char*>(argument), nullptr};
  const int error = posix_spawn(&pid_, hostProgram.c_str(), &setup.actions, &setup.attributes, argv,
                                environ);
  ::close(inputPipe[0]);
  ::close(outputPipe[1]);
  if (error != 0) {
    pid_ = -1;
    failure_ = Failure::kProcess;
    errorText_ = CallError("posix_spawn", error);
    ::close(inputPipe[1]);
    ::close(outputPipe[0]);
    return error;
  }
  input_ = inputPipe[1];
  output_ = outputPipe[0];
  lastOutput_ = std::chrono::steady_clock::now();
  ::fcntl(output_, F_SETFL, ::fcntl(output_, F_GETFL) | O_NONBLOCK);
  return 0;
}

long CapturedProgram::ReadOutput(char* buffer, std::size_t size) {
  if (output_ < 0 || size == 0) return 0;
  return MoveOutput(-1, buffer, size, nullptr);
}

long CapturedProgram::RelayOutput(int socket, std::size_t most, std::size_t& tried) {
  tried = 0;
  if (output_ < 0 || socket < 0 || most == 0) return 0;
  return MoveOutput(socket, nullptr, most, &tried);
}

long CapturedProgram::MoveOutput(int socket, char* buffer, std::size_t size, std::size_t* tried) {
  for (;;) {
    ssize_t n;
    if (socket < 0) {
      n = ::read(output_, buffer, size);
    } else {
      // As much as the pipe holds now, up to `size`: what the program has written so far leaves
      // at once, and a failed send knows how much it tried.
      int waiting = 0;
      if (::ioctl(output_, FIONREAD, &waiting) != 0 || waiting <= 0) waiting = 1;
      *tried = std::min(size, static_cast<std::size_t>(waiting));
      n = ::splice(output_, nullptr, socket, nullptr, *tried, SPLICE_F_MOVE | SPLICE_F_NONBLOCK);
    }
    if (n > 0) {
      lastOutput_ = std::chrono::steady_clock::now();
      return static_cast<long>(n);
    }
    if (n == 0) return 0;  // every writer has closed its end
    if (errno == EINTR) continue;
    if (errno != EAGAIN) {
      errorText_ = LastErrorText(socket < 0 ? "read" : "splice");
      return -1;
    }
    // Nothing to read now: once the program itself has ended, what is left was drained above.
    if (status_ >= 0) return 0;
    pollfd wait{output_, POLLIN, 0};
    const int ready = ::poll(&wait, 1, kQuietCheckMs);
    if (ready == 0 && Reap(false)) continue;  // one more read drains what it wrote last
    if (ready == 0 && silenceLimit_.count() > 0 &&
        std::chrono::steady_clock::now() - lastOutput_ >= silenceLimit_) {
      fellSilent_ = true;
      errorText_ = "silent";
      return -1;
    }
    if (ready < 0 && errno != EINTR) {
      errorText_ = LastErrorText("poll");
      return -1;
    }
  }
}

int CapturedProgram::Wait() {
  if (pid_ <= 0) return -1;
  Reap(true);
  return status_;
}

void CapturedProgram::Kill() {
  if (pid_ <= 0 || status_ >= 0) return;
  if (::kill(-pid_, SIGKILL) != 0) ::kill(pid_, SIGKILL);
}

bool CapturedProgram::Reap(bool block) {
  if (status_ >= 0) return true;
  const std::optional<int> code = WaitForEnd(pid_, block);
  if (!code) return false;
  status_ = *code;
  return true;
}

void IgnoreBrokenPipes() { ::signal(SIGPIPE, SIG_IGN); }

}  // namespace platform
