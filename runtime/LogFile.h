#pragma once
// Diagnostic logging: dated lines appended under one process-wide lock, rotation at 1 MiB,
// a printf front end for the fixed-path logs and the leveled reports of LogFile.
#include <cstdarg>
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
