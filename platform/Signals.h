#pragma once
// Signals that ask a process to do something (stop, or a user's own request), caught by a handler
// of the caller's. The handler runs in signal context: it may only do what is safe there (write to
// a pipe, set an atomic flag), and interrupted calls resume by themselves.
#include <span>

namespace platform {

// The host's numbers of the signals that ask for something.
extern const int kTerminateSignal;  // the polite stop request
extern const int kInterruptSignal;  // Ctrl+C at a terminal
extern const int kUserSignal1;
extern const int kUserSignal2;

// Installs the handler for each of the signals. False when one of them could not be installed.
bool CatchSignals(std::span<const int> signals, void (*handler)(int signal));
// Gives the signals their default handling back.
void RestoreSignals(std::span<const int> signals);

}  // namespace platform
