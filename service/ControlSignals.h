#pragma once
// Control requests on this host arrive as signals. The dispatcher's thread waits for them here:
//   SIGTERM, SIGINT  the stop request (1)
//   SIGUSR1          the user control code 128
//   SIGUSR2          the user control code 129
// The signal handlers only write the code to a pipe; the waiting thread reads it.
namespace controlsignals {

constexpr unsigned long kServiceEnded = 0;

// Creates the pipe the dispatcher waits on. False when it cannot be made.
bool Open();
// Installs the signal handlers (the registration of the control handler). False when that fails.
bool Install();
// Blocks until a control code arrives, or kServiceEnded once the service thread said so.
unsigned long Wait();
// Tells the waiting thread that the service has ended.
void NotifyEnded();
// Restores the default signal handling and closes the pipe.
void Close();

}  // namespace controlsignals
