#pragma once
// Diagnostic logging: dated lines appended under one process-wide lock, rotation at 1 MiB,
// a printf front end for the fixed-path logs and the leveled reports of LogFile.
#include <cstdarg>
#include <cstddef>
#include <ctime>
#include <string>

// The fixed-path logs, in internal notation (the platform maps drive C).
inline constexpr const char* kDebugLog = "c:\\log\\debug.log";
inline constexpr const char* kCritLog = "c:\\crit.log";

// Appends "MM/DD/YY HH:MM:SS text" to the file, rotating it to "<name>2" first when it has reached
// 1,048,576 bytes. 0 written; 1 name or text missing or empty; 4 lock wait timed out; 5 the file
// cannot be opened; 2 failure caught.
int WriteLogLine(const char* fileName, const char* text);

// Formats into a 10,240-byte buffer and writes it to fileName, or to the last name given when
// fileName is null. 1 no name given and none remembered; 0 when format is null (only remembers the
// name); otherwise WriteLogLine's result; 2 failure caught.
int DebugPrintf(const char* fileName, const char* format, ...) __attribute__((format(printf, 2, 3)));

// The one-line reports of a caught failure, written to the debug log: "COMMON: Exception generated
// in <operation>()" for the common runtime, "MSC: ..." for the installation helpers.
void ReportCommonFault(const char* operation);
void ReportMiscFault(const char* operation);

// "MM/DD/YY HH:MM:SS text" for the given local time: the line WriteLogLine appends.
std::string FormatLogLine(const std::tm& when, const char* text);

namespace logsource {

// A source file's name as reports show it: no folder, no extension ("HTTPDocReply" for
// server/HTTPDocReply.cpp), made when the program is compiled.
template <std::size_t N>
struct BaseName {
  char text[N] = {};
  consteval BaseName(const char (&path)[N]) {  // NOLINT: made from __FILE__ only
    std::size_t start = 0;
    for (std::size_t i = 0; i + 1 < N; ++i) {
      if (path[i] == '/' || path[i] == '\\') start = i + 1;
    }
    std::size_t end = N - 1;
    for (std::size_t i = start; i + 1 < N; ++i) {
      if (path[i] == '.') end = i;
    }
    for (std::size_t i = start; i < end; ++i) text[i - start] = path[i];
  }
};

template <BaseName Name>
inline constexpr const char* kSourceName = Name.text;

}  // namespace logsource

// The source argument of a leveled report: the file the report is written in, so that the
// position "name(line)" leads to its code.
#define LOG_SOURCE (::logsource::kSourceName<::logsource::BaseName(__FILE__)>)

class LogFile {
 public:
  explicit LogFile(const char* fileName = nullptr);
  ~LogFile();
  LogFile(const LogFile&) = delete;
  LogFile& operator=(const LogFile&) = delete;

  // Leveled reports: "TAG marker, source(line): message". Failures are swallowed.
  void LogMessage(int reportLine, const char* sourceFile, int lineMarker, const char* format, ...)
      __attribute__((format(printf, 5, 6)));
  void LogError(int reportLine, const char* sourceFile, int lineMarker, const char* format, ...)
      __attribute__((format(printf, 5, 6)));
  void LogWarning(int reportLine, const char* sourceFile, int lineMarker, const char* format, ...)
      __attribute__((format(printf, 5, 6)));
  void LogInfo(int reportLine, const char* sourceFile, int lineMarker, const char* format, ...)
      __attribute__((format(printf, 5, 6)));
  // The message alone, no tag or position.
  void LogPrintf(const char* format, ...) __attribute__((format(printf, 2, 3)));

  const char* FileName() const { return fileName_; }

 private:
  void Report(int level, int reportLine, const char* sourceFile, int lineMarker, const char* format,
              va_list args);
  char* fileName_ = nullptr;
};
