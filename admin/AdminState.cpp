// The reader of the request's arguments and the reports of one administration run.
#include <cstdarg>
#include <cstdio>

#include "admin/AdminPages.h"
#include "runtime/TextHelpers.h"

namespace {

// GetCGIArgument's output holds at least this much.
constexpr int kArgumentBuffer = 2048;

}  // namespace

int AdminArgument(const AdminRun& run, const char* name, char* output, int size) {
  if (!output || size <= 0) return 1;
  output[0] = '\0';
  char value[kArgumentBuffer] = {};
  const int rc = GetCGIArgument(name, value, run.arguments.text, nullptr, 1);
  if (rc == 0) CopyToBuffer(output, size, value);
  return rc;
}

std::vector<std::string> AdminArgumentValues(const AdminRun& run, const char* name) {
  std::vector<std::string> values;
  const char* query = run.arguments.text;
  char value[kArgumentBuffer];
  // Each search goes on after the value found last; GetCGIArgument reads QUERY_STRING for null.
  for (const char* rest = query;;) {
    const char* next = nullptr;
    if (GetCGIArgument(name, value, rest, &next, 1) != 0) break;
    values.emplace_back(value);
    if (!next || !*next) break;
    rest = next;
  }
  return values;
}

void AdminMessage(const AdminRun& run, const char* source, int line, const char* format, ...) {
  LogFile* log = run.log.get();
  if (!log) return;
  char text[10240];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  log->LogMessage(line, source, line, "%s", text);
}

std::string AdminLink(const char* pageId) {
  return std::string(kConfigProgram) + kPageArgument + (pageId ? pageId : "");
}
