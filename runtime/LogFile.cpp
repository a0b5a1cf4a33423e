#include "runtime/LogFile.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>

#include "platform/AppendFile.h"
#include "platform/FileSystem.h"
#include "runtime/LogText.h"

namespace {

constexpr std::uint64_t kRotateSize = 1048576;  // 1 MiB
constexpr int kFormatBufferSize = 10240;

// One lock for every log file of the process, so lines never interleave and a file rotates once.
// A function-local static comes into being exactly once, even when two threads log first together.
std::timed_mutex& LogLock() {
  static std::timed_mutex lock;
  return lock;
}

// The name DebugPrintf remembers between calls, shared by all threads.
struct RememberedName {
  std::mutex lock;
  std::optional<std::string> name;
};

RememberedName& DebugName() {
  static RememberedName remembered;
  return remembered;
}

// The log files stay open between lines (a busy server writes one line per request); each is
// checked against its name before a line, so a log renamed or removed by anyone is opened anew.
// Guarded by LogLock. A name beyond the last slot takes the slot used longest ago.
struct OpenLog {
  std::string name;
  platform::AppendFile file;
  std::uint64_t lastUse = 0;
};
constexpr std::size_t kOpenLogs = 8;

platform::AppendFile& OpenLogFor(const char* fileName) {
  // Never destroyed: threads still running at exit may log.
  static auto* openLogs = new std::array<OpenLog, kOpenLogs>;
  static std::uint64_t logUses = 0;
  OpenLog* slot = &(*openLogs)[0];
  for (OpenLog& log : *openLogs) {
    if (log.name == fileName) {
      slot = &log;
      break;
    }
    if (log.lastUse < slot->lastUse) slot = &log;
  }
  if (slot->name != fileName) {
    slot->file.Close();
    slot->name = fileName;
  }
  slot->lastUse = ++logUses;
  return slot->file;
}

// Keeps one older generation: "<name>2" is replaced by the full log. Failures leave the file as it
// is; the line is appended anyway.
void RotateIfFull(const char* fileName, platform::AppendFile& file) {
  const auto size = file.Size(fileName);
  if (!size || *size < kRotateSize) return;
  file.Close();
  const std::string older = std::string(fileName) + "2";
  platform::RemoveFile(older);
  platform::RenameFile(fileName, older);
}

// The part of a source file's name after its last backslash; forward slashes are not separators.
const char* SourceName(const char* sourceFile) {
  if (!sourceFile) return "";
  const char* slash = std::strrchr(sourceFile, '\\');
  return slash ? slash + 1 : sourceFile;
}

const char* LevelTag(int level) {
  switch (level) {
    case 1: return "ERR";
    case 2: return "WRN";
    case 3: return "INF";
    default: return "";
  }
}

}  // namespace

std::string FormatLogLine(const std::tm& when, const char* text) {
  char stamp[64];
  std::snprintf(stamp, sizeof stamp, "%02d/%02d/%02d %02d:%02d:%02d", when.tm_mon + 1, when.tm_mday,
                when.tm_year - 100, when.tm_hour, when.tm_min, when.tm_sec);
  std::string line(stamp);
  line += ' ';
  line += text ? text : "";
  return line;
}

int WriteLogLine(const char* fileName, const char* text) {
  std::timed_mutex& lock = LogLock();
  if (!fileName || !*fileName || !text || !*text) return 1;
  std::unique_lock<std::timed_mutex> held(lock, std::defer_lock);
  try {
    held.lock();
    platform::AppendFile& file = OpenLogFor(fileName);
    RotateIfFull(fileName, file);
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::string line = FormatLogLine(local, text);
    line += '\n';
    // A failed write is not reported: a log has nobody to tell.
    return file.Append(fileName, line) == platform::AppendResult::kCannotOpen ? 5 : 0;
  } catch (...) {
    return 2;
  }
}

int DebugPrintf(const char* fileName, const char* format, ...) {
  try {
    std::string name;
    {
      RememberedName& remembered = DebugName();
      std::lock_guard<std::mutex> guard(remembered.lock);
      if (fileName) {
        remembered.name = fileName;
      } else if (!remembered.name) {
        return 1;
      }
      name = *remembered.name;
    }
    if (!format) return 0;
    va_list args;
    va_start(args, format);
    const std::string text = FormatLogText(kFormatBufferSize - 1, format, args);
    va_end(args);
    return WriteLogLine(name.c_str(), text.c_str());
  } catch (const std::bad_alloc&) {
    return 1;  // the name could not be copied
  } catch (...) {
    return 2;
  }
}

void ReportCommonFault(const char* operation) {
  DebugPrintf(kDebugLog, "COMMON: Exception generated in %s()", operation ? operation : "");
}

void ReportMiscFault(const char* operation) {
  DebugPrintf(kDebugLog, "MSC: Exception generated in %s()", operation ? operation : "");
}

LogFile::LogFile(const char* fileName) {
  if (!fileName) return;
  try {
    const std::size_t length = std::strlen(fileName);
    fileName_ = new char[length + 1];
    std::memcpy(fileName_, fileName, length + 1);
  } catch (...) {
    fileName_ = nullptr;  // an object without a name drops its reports
  }
}

LogFile::~LogFile() { delete[] fileName_; }

void LogFile::Report(int level, int reportLine, const char* sourceFile, int lineMarker,
                     const char* format, va_list args) {
  if (!fileName_ || !format) return;
  try {
    char buffer[kFormatBufferSize];
    int used = std::snprintf(buffer, sizeof buffer, "%s %d, %s(%d): ", LevelTag(level), lineMarker,
                             SourceName(sourceFile), reportLine);
    if (used < 0) return;
    std::string text(buffer, std::min<std::size_t>(used, sizeof buffer - 1));
    text += FormatLogText(sizeof buffer - 1 - text.size(), format, args);
    WriteLogLine(fileName_, text.c_str());
  } catch (...) {
  }
}

#define LOGFILE_LEVELED_REPORT(method, level)                                                  \
  void LogFile::method(int reportLine, const char* sourceFile, int lineMarker,                \
                       const char* format, ...) {                                              \
    va_list args;                                                                              \
    va_start(args, format);                                                                    \
    Report(level, reportLine, sourceFile, lineMarker, format, args);                           \
    va_end(args);                                                                              \
  }

LOGFILE_LEVELED_REPORT(LogMessage, 0)
LOGFILE_LEVELED_REPORT(LogError, 1)
LOGFILE_LEVELED_REPORT(LogWarning, 2)
LOGFILE_LEVELED_REPORT(LogInfo, 3)

#undef LOGFILE_LEVELED_REPORT

void LogFile::LogPrintf(const char* format, ...) {
  if (!fileName_ || !format) return;
  try {
    va_list args;
    va_start(args, format);
    const std::string text = FormatLogText(kFormatBufferSize - 1, format, args);
    va_end(args);
    WriteLogLine(fileName_, text.c_str());
  } catch (...) {
  }
}
