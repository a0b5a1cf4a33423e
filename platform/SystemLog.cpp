#include "platform/SystemLog.h"

#include <syslog.h>

#include <algorithm>
#include <mutex>
#include <string>

namespace platform {
namespace {

std::mutex logLock;
bool logOpen = false;
// openlog keeps the pointer, so the name lives here.
char sourceName[64] = {};

int Priority(SystemLogLevel level) {
  switch (level) {
    case SystemLogLevel::kError: return LOG_ERR;
    case SystemLogLevel::kWarning: return LOG_WARNING;
    default: return LOG_INFO;
  }
}

}  // namespace

void WriteSystemLog(std::string_view source, SystemLogLevel level, std::string_view message) {
  const std::string text(message);
  std::lock_guard<std::mutex> hold(logLock);
  if (!logOpen) {
    // Only the part before a zero byte was ever the name.
    source = source.substr(0, std::min(source.find('\0'), sizeof(sourceName) - 1));
    std::fill(std::begin(sourceName), std::end(sourceName), '\0');
    source.copy(sourceName, source.size());
    openlog(sourceName, LOG_PID, LOG_DAEMON);
    logOpen = true;
  }
  syslog(Priority(level), "%s", text.c_str());
}

void CloseSystemLog() {
  std::lock_guard<std::mutex> hold(logLock);
  if (logOpen) closelog();
  logOpen = false;
}

}  // namespace platform
