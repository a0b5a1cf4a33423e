/*
 * Keeps the listing's shared state in one function-local static and writes formatted messages to
 * its log.
 */
#include "listing/ListingState.h"

#include <cstdarg>
#include <cstdio>
#include <string>

// Created on the first call; every caller shares the same instance.
ListingState& Listing() {
  static ListingState state;
  return state;
}

namespace {

void Report(bool warning, int line, const char* format, va_list args) {
  LogFile* log = Listing().log;
  if (!log) return;
  // vsnprintf cuts longer messages to 10,239 characters; nothing is logged when there is no log.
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

// The static string is rebuilt on each call, so a pointer from an earlier call may change or
// become invalid.
const char* DocumentFolder() {
  static std::string folder;
  folder = std::string(Listing().installRoot) + "\\" + Listing().mediaFolder;
  return folder.c_str();
}
