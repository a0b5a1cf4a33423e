/*
 * Builds the run for one request. ReadRequestArguments picks the argument source and the
 * constructor stores it. SetUp then loads the settings, log, install root, account store and
 * folder keys in that order, stopping at the first missing piece. Message and Warning format into
 * a fixed buffer and hand the text to the log, so reports made before SetUp creates the log are
 * dropped. The destructor closes a gallery image search that is still open.
 */
#include "pages/PageRun.h"

#include <strings.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>

#include "pages/AccountState.h"
#include "platform/TextFile.h"
#include "runtime/DisplaySettings.h"
#include "runtime/InstallPaths.h"

RequestArguments ReadRequestArguments(int argc, char** argv) {
  if (argc == 2 && argv && argv[1]) return {argv[1], true};
  return {std::getenv("QUERY_STRING"), false};
}

namespace {

void Report(const PageRun& run, bool warning, const char* sourceFile, int line, const char* format,
            va_list args) {
  if (!run.log) return;
  char text[10240];
  // Text beyond 10,239 characters is cut here. The log receives it through "%s", so percent signs
  // inside it are not read as format again.
  std::vsnprintf(text, sizeof text, format, args);
  if (warning) {
    run.log->LogWarning(line, sourceFile, line, "%s", text);
  } else {
    run.log->LogMessage(line, sourceFile, line, "%s", text);
  }
}

// Reads a required setting; false (after the report) when the key is absent.
bool RequiredSetting(PageRun& run, const char* key, char* output, int size) {
  if (run.settings->FindFirst_A(key, output, size) == CFG_OK) return true;
  run.Message(LOG_SOURCE, __LINE__, "Error in config file '%s', '%s' not found", kDisplaySettingsFile, key);
  return false;
}

// A flag that is on when absent and, when present, only for "yes".
bool YesFlag(const PageRun& run, const char* key) {
  char value[1024];
  // For example, StripExtension absent, yes or YES gives true; no, an empty value or anything else
  // gives false.
  if (run.settings->FindFirst_A(key, value, sizeof value) != CFG_OK) return true;
  return strcasecmp(value, "yes") == 0;
}

}  // namespace

PageRun::PageRun(RequestArguments requestArguments) : arguments(requestArguments) {}

PageRun::~PageRun() {
  if (imageSearch != kInvalidDirHandle) dirFindClose(imageSearch);
}

void PageRun::Message(const char* sourceFile, int line, const char* format, ...) const {
  va_list args;
  va_start(args, format);
  Report(*this, false, sourceFile, line, format, args);
  va_end(args);
}

void PageRun::Warning(const char* sourceFile, int line, const char* format, ...) const {
  va_list args;
  va_start(args, format);
  Report(*this, true, sourceFile, line, format, args);
  va_end(args);
}

int PageRun::SetUp(const char* logFileName) {
  settings = &DisplaySettingsReader();
  imageTypes = settings->LoadEnteries("Image", CFG_CASE_UPPER);
  streamingTypes = settings->LoadEnteries("Streaming", CFG_CASE_UPPER);

  char logName[1024];
  MakeLogFileName(logFileName, logName, sizeof logName);
  // With nothrow, an allocation failure becomes a null log, which is reported on standard output
  // because no log exists yet.
  log.reset(new (std::nothrow) LogFile(logName));
  if (!log) {
    platform::out::Write("Unable to create log file, application terminating\n");
    return -1;
  }
  // From here on the log exists, so each failure is reported there and answers 0 instead of -1.
  if (GetRootInstallPath(installRoot, sizeof installRoot) != 0) {
    Message(LOG_SOURCE, __LINE__, "Error determining root folder");
    return 0;
  }
  OpenAccountStore();
  if (!RequiredSetting(*this, "MediaFolder", mediaFolder, sizeof mediaFolder) ||
      !RequiredSetting(*this, "MediaRoot", mediaRoot, sizeof mediaRoot)) {
    return 0;
  }
  documentFolder = std::string(installRoot) + "\\" + mediaFolder;
  stripExtension = YesFlag(*this, "StripExtension");
  enableDownload = YesFlag(*this, "EnableDownload");
  if (!RequiredSetting(*this, "HomeFolder", homeFolder, sizeof homeFolder)) return 0;
  return 1;
}
