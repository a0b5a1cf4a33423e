#include "service/EventLog.h"

#include <fcntl.h>
#include <syslog.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

#include "service/NTService.h"

namespace eventlog {
namespace {

std::mutex sourceLock;
bool sourceOpen = false;
// openlog keeps the pointer, so the name lives here.
char sourceName[64] = {};

const char* TypeWord(int type) {
  switch (type) {
    case EVENTLOG_ERROR_TYPE: return "error";
    case EVENTLOG_WARNING_TYPE: return "warning";
    default: return "information";
  }
}

int Priority(int type) {
  switch (type) {
    case EVENTLOG_ERROR_TYPE: return LOG_ERR;
    case EVENTLOG_WARNING_TYPE: return LOG_WARNING;
    default: return LOG_INFO;
  }
}

void Mirror(const std::string& line) {
  const char* file = std::getenv("HULM_EVENT_LOG");
  if (!file || !*file) return;
  const int fd = open(file, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0) return;
  // One write per line, so that lines of concurrent writers never interleave.
  const ssize_t ignored = write(fd, line.data(), line.size());
  (void)ignored;
  close(fd);
}

}  // namespace

void Write(const char* source, int type, unsigned long eventId, const char* const* texts, int count) {
  std::string message = "event " + std::to_string(eventId) + " " + TypeWord(type);
  for (int i = 0; i < count; ++i) {
    message += i == 0 ? ": " : "; ";
    message += texts[i] ? texts[i] : "";
  }
  {
    std::lock_guard<std::mutex> hold(sourceLock);
    if (!sourceOpen) {
      std::strncpy(sourceName, source ? source : "", sizeof(sourceName) - 1);
      openlog(sourceName, LOG_PID, LOG_DAEMON);
      sourceOpen = true;
    }
    syslog(Priority(type), "%s", message.c_str());
  }
  Mirror(std::string(source ? source : "") + ": " + message + "\n");
}

void Close() {
  std::lock_guard<std::mutex> hold(sourceLock);
  if (sourceOpen) closelog();
  sourceOpen = false;
}

}  // namespace eventlog
