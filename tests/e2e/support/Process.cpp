/*
 * Starts child programs with fork and execve. A child either runs to its end with both output
 * streams captured through pipes, or stays in the background writing to a file. Spawn prepares
 * arguments and the merged environment before forking and wires the given descriptors to 0, 1 and
 * 2; RunProgram and ChildProcess::Start both go through it. ChildProcess keeps the pid and the raw
 * wait status. Reap stores the status once, and Running, Wait, Stop and the destructor rely on
 * status_ == -1 meaning not yet reaped.
 */
#include "tests/e2e/support/Process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <map>
#include <thread>

extern char** environ;

namespace e2e {
namespace {

// The test's environment with the given entries replacing or adding.
std::vector<std::string> MergeEnvironment(const std::vector<std::string>& additions) {
  // A map keyed by name lets a later entry replace an earlier one, so additions beat the inherited
  // environment; an entry without '=' is keyed by its whole text.
  std::map<std::string, std::string> entries;
  auto add = [&](const std::string& entry) {
    std::size_t eq = entry.find('=');
    entries[entry.substr(0, eq)] = entry;
  };
  for (char** e = environ; *e != nullptr; ++e) add(*e);
  for (const std::string& entry : additions) add(entry);
  std::vector<std::string> merged;
  for (auto& [name, entry] : entries) merged.push_back(entry);
  return merged;
}

std::vector<char*> Pointers(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  // The pointers point into the caller's strings, which must outlive the exec; the trailing null
  // ends the list as execve needs.
  for (std::string& text : texts) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

// fork and exec with the descriptors given for 0, 1 and 2; -1 when fork fails. Everything the
// child needs is prepared before the fork.
pid_t Spawn(std::vector<std::string> argv, const std::vector<std::string>& environment,
            const std::string& folder, int in, int out, int err) {
  std::vector<std::string> env = MergeEnvironment(environment);
  std::vector<char*> argp = Pointers(argv);
  std::vector<char*> envp = Pointers(env);
  pid_t parent = getpid();
  pid_t pid = fork();
  if (pid != 0) return pid;
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  // If the parent died before the death signal was set, the child would outlive it, so it exits at
  // once.
  if (getppid() != parent) _exit(127);
  // The test program ignores SIGPIPE; the program under test starts as a shell would start it.
  signal(SIGPIPE, SIG_DFL);
  // The pipes and /dev/null were opened with O_CLOEXEC, so after exec only 0, 1 and 2 stay open;
  // dup2 clears that flag on the copies.
  dup2(in, 0);
  dup2(out, 1);
  dup2(err, 2);
  if (!folder.empty() && chdir(folder.c_str()) != 0) _exit(127);
  execve(argp[0], argp.data(), envp.data());
  // 127 marks exec failure, chdir failure and orphaning alike.
  _exit(127);
}

int Decode(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  // A child killed by SIGKILL (9) decodes to 137, as a shell reports it.
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

}  // namespace

RunResult RunProgram(const std::vector<std::string>& argv,
                     const std::vector<std::string>& environment, const std::string& folder,
                     std::chrono::milliseconds limit) {
  RunResult result;
  int outPipe[2], errPipe[2];
  // On a failed pipe the result keeps exitCode -1 and empty output.
  if (pipe2(outPipe, O_CLOEXEC) != 0) return result;
  if (pipe2(errPipe, O_CLOEXEC) != 0) {
    close(outPipe[0]);
    close(outPipe[1]);
    return result;
  }
  int nullIn = open("/dev/null", O_RDONLY | O_CLOEXEC);
  pid_t pid = Spawn(argv, environment, folder, nullIn, outPipe[1], errPipe[1]);
  // The parent's copies of the write ends must be closed, or the reads below would never see end
  // of file.
  close(nullIn);
  close(outPipe[1]);
  close(errPipe[1]);

  auto end = std::chrono::steady_clock::now() + limit;
  pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
  std::string* sinks[2] = {&result.out, &result.err};
  int openCount = 2;
  bool killed = false;
  // Loops until both pipes report end of file; a failed fork leaves pid -1 and skips the loop.
  while (openCount > 0 && pid > 0) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        end - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      kill(pid, SIGKILL);
      killed = true;
      break;
    }
    // A poll error such as EINTR just retries with the time that is left.
    if (poll(fds, 2, static_cast<int>(left.count())) < 0) continue;
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char buffer[4096];
      ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
      if (n > 0) {
        sinks[i]->append(buffer, static_cast<std::size_t>(n));
      } else {
        // A read of 0 or an error ends that stream; a negative fd makes poll ignore it from then
        // on.
        fds[i].fd = -1;
        --openCount;
      }
    }
  }
  close(outPipe[0]);
  close(errPipe[0]);
  int status = 0;
  // A killed child is still reaped so it leaves no zombie, but its exit code stays -1.
  if (pid > 0 && waitpid(pid, &status, 0) == pid && !killed) result.exitCode = Decode(status);
  return result;
}

ChildProcess::~ChildProcess() {
  if (pid_ > 0 && Running()) {
    kill(pid_, SIGKILL);
    // Reap(0) blocks until the killed child is gone.
    Reap(0);
  }
}

bool ChildProcess::Start(const std::vector<std::string>& argv,
                         const std::vector<std::string>& environment, const std::string& folder,
                         const std::string& outputFile) {
  int nullIn = open("/dev/null", O_RDONLY | O_CLOEXEC);
  int out = open(outputFile.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (nullIn < 0 || out < 0) {
    if (nullIn >= 0) close(nullIn);
    if (out >= 0) close(out);
    return false;
  }
  pid_ = Spawn(argv, environment, folder, nullIn, out, out);
  // A new start forgets any status left by an earlier child.
  status_ = -1;
  close(nullIn);
  // The child holds its own copies, so the parent closes its descriptors at once.
  close(out);
  return pid_ > 0;
}

bool ChildProcess::Reap(int options) {
  if (pid_ <= 0) return true;
  // Once reaped, the stored status answers, since waiting again on that pid would fail.
  if (status_ != -1) return true;
  int status = 0;
  pid_t r = waitpid(pid_, &status, options);
  if (r == pid_) {
    status_ = status;
    return true;
  }
  return false;
}

// True while waitpid with WNOHANG does not report the child; as soon as it has ended, this call
// also reaps it.
bool ChildProcess::Running() { return pid_ > 0 && !Reap(WNOHANG); }

int ChildProcess::Wait(std::chrono::milliseconds limit) {
  auto end = std::chrono::steady_clock::now() + limit;
  while (!Reap(WNOHANG)) {
    // Polls every 5 ms; -1 at the limit leaves the child running.
    if (std::chrono::steady_clock::now() >= end) return -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // With no child ever started, Reap answers true and the result is -1.
  return pid_ > 0 ? Decode(status_) : -1;
}

int ChildProcess::Stop(std::chrono::milliseconds grace) {
  if (pid_ <= 0) return -1;
  if (Running()) {
    kill(pid_, SIGTERM);
    // After the grace period SIGKILL follows and the reap blocks.
    if (Wait(grace) == -1) {
      kill(pid_, SIGKILL);
      Reap(0);
    }
  }
  // A child that ended on SIGTERM (15) gives 143.
  return Decode(status_);
}

}  // namespace e2e
