/*
 * Formats each event as one line, "event <id> <type>: text; text", and sends it to the system log
 * at the matching level. When HULM_EVENT_LOG names a file, the line is also appended there after
 * the source name. Any type other than error or warning counts as information.
 */
#include "service/EventLog.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform/SystemLog.h"
#include "service/NTService.h"

namespace eventlog {
namespace {

const char* TypeWord(int type) {
  switch (type) {
    case EVENTLOG_ERROR_TYPE: return "error";
    case EVENTLOG_WARNING_TYPE: return "warning";
    default: return "information";
  }
}

platform::SystemLogLevel Level(int type) {
  switch (type) {
    case EVENTLOG_ERROR_TYPE: return platform::SystemLogLevel::kError;
    case EVENTLOG_WARNING_TYPE: return platform::SystemLogLevel::kWarning;
    default: return platform::SystemLogLevel::kInformation;
  }
}

void Mirror(const std::string& line) {
  const char* file = std::getenv("HULM_EVENT_LOG");
  if (!file || !*file) return;
  // The file is opened and closed for each line and created when it is absent. Any failure drops
  // only the mirrored copy.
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
    // A null text still takes its separator, as an empty text would.
    message += texts[i] ? texts[i] : "";
  }
  platform::WriteSystemLog(source ? source : "", Level(type), message);
  Mirror(std::string(source ? source : "") + ": " + message + "\n");
}

void Close() { platform::CloseSystemLog(); }

}  // namespace eventlog
