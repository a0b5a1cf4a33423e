/*
 * Exposes the host's signal numbers as constants and installs or removes one handler for a list of
 * signals through sigaction.
 */
#include "platform/Signals.h"

#include <signal.h>

namespace platform {

const int kTerminateSignal = SIGTERM;
const int kInterruptSignal = SIGINT;
const int kUserSignal1 = SIGUSR1;
const int kUserSignal2 = SIGUSR2;

namespace {

bool SetHandler(int signal, void (*handler)(int), int flags) {
  struct sigaction action = {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = flags;
  return sigaction(signal, &action, nullptr) == 0;
}

}  // namespace

bool CatchSignals(std::span<const int> signals, void (*handler)(int signal)) {
  for (int signal : signals) {
    // Stops at the first failure and leaves the signals before it caught; SA_RESTART makes
    // interrupted calls resume.
    if (!SetHandler(signal, handler, SA_RESTART)) return false;
  }
  return true;
}

void RestoreSignals(std::span<const int> signals) {
  // Failures are ignored, and the flags are cleared along with the handler.
  for (int signal : signals) SetHandler(signal, SIG_DFL, 0);
}

}  // namespace platform
