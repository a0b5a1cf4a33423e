/*
 * Turns the stop and user signals into one-byte control codes on a pipe, so the handler does
 * nothing but a write. Open makes the pipe, and Install then hooks the handlers, refusing while
 * there is no pipe. Wait reads codes on the dispatcher's thread. Close unhooks the handlers before
 * closing both ends.
 */
#include "service/ControlSignals.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <iterator>

#include "platform/Signals.h"

namespace controlsignals {
namespace {

int pipeFds[2] = {-1, -1};

const int kSignals[] = {platform::kTerminateSignal, platform::kInterruptSignal,
                        platform::kUserSignal1, platform::kUserSignal2};
// The control code each of them stands for, in the same order.
constexpr unsigned char kCodes[] = {1, 1, 128, 129};

void Put(unsigned char code) {
  // errno is kept so the interrupted code never sees the handler's write change it.
  const int saved = errno;
  if (pipeFds[1] >= 0) {
    const ssize_t ignored = write(pipeFds[1], &code, 1);
    (void)ignored;
  }
  errno = saved;
}

void OnSignal(int signal) {
  for (std::size_t i = 0; i < std::size(kSignals); ++i) {
    if (kSignals[i] == signal) Put(kCodes[i]);
  }
}

}  // namespace

bool Open() {
  if (pipeFds[0] >= 0) return true;
  return pipe2(pipeFds, O_CLOEXEC) == 0;
}

bool Install() {
  if (pipeFds[1] < 0) return false;
  return platform::CatchSignals(kSignals, OnSignal);
}

unsigned long Wait() {
  for (;;) {
    unsigned char code = 0;
    const ssize_t n = read(pipeFds[0], &code, 1);
    if (n == 1) return code;
    if (n < 0 && errno == EINTR) continue;
    // End of file or a read error ends the wait, just as the 0 byte that NotifyEnded writes does.
    return kServiceEnded;
  }
}

void NotifyEnded() { Put(static_cast<unsigned char>(kServiceEnded)); }

void Close() {
  platform::RestoreSignals(kSignals);
  for (int& fd : pipeFds) {
    if (fd >= 0) close(fd);
    fd = -1;
  }
}

}  // namespace controlsignals
