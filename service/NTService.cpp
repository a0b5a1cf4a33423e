// The service object itself: its fields, the traces, the event log and the status reports, and the
// base versions of the virtual slots.
#include "service/NTService.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

#include "service/EventLog.h"
#include "service/StatusNotify.h"

// Each constructor takes this slot and only its own destructor clears it, so the service
// constructed last is the instance.
CNTService* CNTService::instance_ = nullptr;

CNTService::CNTService(const char* serviceName) {
  // strncpy may stop without a terminator, but the last byte of the zeroed array is never written,
  // so the name stays terminated.
  if (serviceName) std::strncpy(serviceName_, serviceName, sizeof(serviceName_) - 1);
  instance_ = this;
}

CNTService::~CNTService() {
  DebugTrace("CNTService::~CNTService()");
  if (eventSourceOpen_) eventlog::Close();
  eventSourceOpen_ = false;
  if (instance_ == this) instance_ = nullptr;
}

void CNTService::ReportServiceEvent(int type, unsigned long eventId, const char* text1,
                                    const char* text2, const char* text3) {
  const char* texts[3] = {text1, text2, text3};
  // Texts count up to the first null: ("a", null, "c") passes one text.
  int count = 0;
  while (count < 3 && texts[count]) ++count;
  eventlog::Write(serviceName_, type, eventId, texts, count);
  eventSourceOpen_ = true;
}

void CNTService::SetStatus(unsigned long state) {
  DebugTrace("CNTService::SetStatus(%lu, %lu)", statusHandle_, state);
  {
    // Only the store is locked. ReportStatus takes the lock again through CurrentState, so calling
    // it inside this scope would deadlock on the non-recursive mutex.
    std::lock_guard<std::mutex> hold(statusLock_);
    status_.currentState = state;
  }
  ReportStatus();
}

unsigned long CNTService::CurrentState() const {
  std::lock_guard<std::mutex> hold(statusLock_);
  return status_.currentState;
}

void CNTService::ReportStatus() { statusnotify::Report(CurrentState()); }

void CNTService::DebugTrace(const char* format, ...) {
  char line[1024];
  const int prefix = std::snprintf(line, sizeof(line), "[%s](%lu): ", serviceName_,
                                   static_cast<unsigned long>(syscall(SYS_gettid)));
  // A failed prefix counts as none. A prefix that filled the buffer is cut back to leave two bytes
  // for the line feed and the terminator.
  std::size_t used = prefix > 0 ? static_cast<std::size_t>(prefix) : 0;
  if (used > sizeof(line) - 2) used = sizeof(line) - 2;
  va_list args;
  va_start(args, format);
  const int n = std::vsnprintf(line + used, sizeof(line) - 1 - used, format, args);
  va_end(args);
  // vsnprintf returns the length it wanted, not what it wrote. Capping at 1022 puts the line feed
  // in byte 1022 and the terminator in 1023 even when the message was cut.
  if (n > 0) used += std::min<std::size_t>(static_cast<std::size_t>(n), sizeof(line) - 2 - used);
  line[used++] = '\n';
  line[used] = '\0';
  std::fputs(line, stderr);
}

void CNTService::Run() {
  DebugTrace("Entering CNTService::Run()");
  // running_ is polled, so a stop is noticed up to five seconds late.
  while (running_) {
    DebugTrace("Sleeping...");
    std::this_thread::sleep_for(std::chrono::milliseconds(5000));
  }
  DebugTrace("Leaving CNTService::Run()");
}

bool CNTService::OnInit() {
  DebugTrace("CNTService::OnInit()");
  return true;
}

void CNTService::OnStop() { DebugTrace("CNTService::OnStop()"); }
void CNTService::OnInterrogate() { DebugTrace("CNTService::OnInterrogate()"); }
void CNTService::OnPause() { DebugTrace("CNTService::OnPause()"); }
void CNTService::OnContinue() { DebugTrace("CNTService::OnContinue()"); }
void CNTService::OnShutdown() { DebugTrace("CNTService::OnShutdown()"); }

bool CNTService::OnUserControl(unsigned long controlCode) {
  DebugTrace("CNTService::OnUserControl(%8.8lXH)", controlCode);
  return false;
}
