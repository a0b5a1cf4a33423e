// The server's two process-wide logs.
#include <atomic>

#include "server/HULM.h"
#include "server/HULMLogs.h"

namespace {

LogFile& Unnamed() {
  static LogFile silent(nullptr);
  return silent;
}

std::atomic<LogFile*> mainLog{nullptr};
std::atomic<LogFile*> requestLog{nullptr};

}  // namespace

LogFile& MainLog() {
  LogFile* log = mainLog.load(std::memory_order_acquire);
  return log != nullptr ? *log : Unnamed();
}

LogFile& RequestLog() {
  LogFile* log = requestLog.load(std::memory_order_acquire);
  return log != nullptr ? *log : Unnamed();
}

void NameServerLogs(const char* mainPath, const char* requestPath) {
  // Workers of an earlier server object may still hold the old objects; they are never freed.
  mainLog.store(new LogFile(mainPath), std::memory_order_release);
  requestLog.store(new LogFile(requestPath), std::memory_order_release);
}
