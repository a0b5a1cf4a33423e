#include "pages/PageRun.h"

#include <cstdarg>
#include <cstdio>
#include <new>
#include <string>
#include <strings.h>

#include "pages/AccountState.h"
#include "platform/TextFile.h"
#include "runtime/DisplaySettings.h"
#include "runtime/InstallPaths.h"

ListingState& Listing() {
  static ListingState state;
  return state;
}

namespace {

void Report(bool warning, int line, const char* format, va_list args) {
  LogFile* log = Listing().log;
  if (!log) return;
  char text[10240];
  std::vsnprintf(text, sizeof text, format, args);
  if (warning) {
    log->LogWarning(line, Listing().source, line, "%s", text);
  } else {
    log->LogMessage(line, Listing().source, line, "%s", text);
  }
}

}  // namespace

void ListingMessage(int line, const char* format, ...) {
  va_list args;
  va_start(args, format);
  Report(false, line, format, args);
  va_end(args);
}

void ListingWarning(int line, const char* format, ...) {
  va_list args;
  va_start(args, format);
  Report(true, line, format, args);
  va_end(args);
}

const char* DocumentFolder() {
  static std::string folder;
  folder = std::string(Listing().installRoot) + "\\" + Listing().mediaFolder;
  return folder.c_str();
}

namespace {

// Reads a required setting; false (after the report) when the key is absent.
bool RequiredSetting(const char* key, char* output, int size) {
  if (Listing().settings->FindFirst_A(key, output, size) == CFG_OK) return true;
  ListingMessage(__LINE__, "Error in config file '%s', '%s' not found", kDisplaySettingsFile, key);
  return false;
}

// A flag that is on when absent and, when present, only for "yes".
bool YesFlag(const char* key) {
  char value[1024];
  if (Listing().settings->FindFirst_A(key, value, sizeof value) != CFG_OK) return true;
  return strcasecmp(value, "yes") == 0;
}

}  // namespace

int SetUpListing(const char* logFileName) {
  ListingState& state = Listing();
  state.settings = &DisplaySettingsReader();
  state.imageTypes = state.settings->LoadEnteries("Image", CFG_CASE_UPPER);
  state.streamingTypes = state.settings->LoadEnteries("Streaming", CFG_CASE_UPPER);

  char logName[1024];
  MakeLogFileName(logFileName, logName, sizeof logName);
  state.log = new (std::nothrow) LogFile(logName);
  if (!state.log) {
    platform::out::Write("Unable to create log file, application terminating\n");
    return -1;
  }
  if (GetRootInstallPath(state.installRoot, sizeof state.installRoot) != 0) {
    ListingMessage(__LINE__, "Error determining root folder");
    return 0;
  }
  OpenAccountStore();
  if (!RequiredSetting("MediaFolder", state.mediaFolder, sizeof state.mediaFolder) ||
      !RequiredSetting("MediaRoot", state.mediaRoot, sizeof state.mediaRoot)) {
    return 0;
  }
  state.stripExtension = YesFlag("StripExtension");
  state.enableDownload = YesFlag("EnableDownload");
  if (!RequiredSetting("HomeFolder", state.homeFolder, sizeof state.homeFolder)) return 0;
  return 1;
}
