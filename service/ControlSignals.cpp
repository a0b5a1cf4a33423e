#include "service/ControlSignals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

namespace controlsignals {
namespace {

int pipeFds[2] = {-1, -1};

constexpr struct {
  int signal;
  unsigned char code;
} kControls[] = {
    {SIGTERM, 1},
    {SIGINT, 1},
    {SIGUSR1, 128},
    {SIGUSR2, 129},
};

void Put(unsigned char code) {
  const int saved = errno;
  if (pipeFds[1] >= 0) {
    const ssize_t ignored = write(pipeFds[1], &code, 1);
    (void)ignored;
  }
  errno = saved;
}

void OnSignal(int signal) {
  for (const auto& c : kControls) {
    if (c.signal == signal) Put(c.code);
  }
}

}  // namespace

bool Open() {
  if (pipeFds[0] >= 0) return true;
  return pipe2(pipeFds, O_CLOEXEC) == 0;
}

bool Install() {
  if (pipeFds[1] < 0) return false;
  struct sigaction action = {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (const auto& c : kControls) {
    if (sigaction(c.signal, &action, nullptr) != 0) return false;
  }
  return true;
}

unsigned long Wait() {
  for (;;) {
    unsigned char code = 0;
    const ssize_t n = read(pipeFds[0], &code, 1);
    if (n == 1) return code;
    if (n < 0 && errno == EINTR) continue;
    return kServiceEnded;
  }
}

void NotifyEnded() { Put(static_cast<unsigned char>(kServiceEnded)); }

void Close() {
  struct sigaction action = {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  for (const auto& c : kControls) sigaction(c.signal, &action, nullptr);
  for (int& fd : pipeFds) {
    if (fd >= 0) close(fd);
    fd = -1;
  }
}

}  // namespace controlsignals
