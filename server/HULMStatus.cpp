// The status table: reason phrases and error-page sentences read from the status file.
#include "server/HULMStatus.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "platform/FileSystem.h"
#include "platform/TextFile.h"
#include "runtime/TextHelpers.h"

namespace {

// Copies the text between open and close into field, cut to its size minus one.
template <std::size_t N>
void CopyQuoted(const char* open, const char* close, char (&field)[N]) {
  std::size_t length = static_cast<std::size_t>(close - open);
  if (length > N - 1) length = N - 1;
  std::memcpy(field, open, length);
  field[length] = '\0';
}

// The report of each way a line can break off, in the order of StatusParse.
constexpr const char* kParseMessages[] = {
    "",
    "Parsing error in status file '%s' on line %d while getting code",
    "Parsing error in status file '%s' on line %d while getting Definition start",
    "Parsing error in status file '%s' on line %d while getting Definition end",
    "Parsing error in status file '%s' on line %d while getting Description start",
    "Parsing error in status file '%s' on line %d while getting Description end",
};

}  // namespace

StatusParse ParseStatusLine(const char* line, StatusRecord& record) {
  record = StatusRecord{};
  // Only a space ends the code; a tab does not.
  const char* space = std::strchr(line, ' ');
  if (space == nullptr) return StatusParse::kCode;
  record.code = static_cast<std::int32_t>(std::strtol(line, nullptr, 10));

  const char* open = std::strchr(space + 1, '"');
  if (open == nullptr) return StatusParse::kDefinitionStart;
  const char* close = std::strchr(open + 1, '"');
  if (close == nullptr) return StatusParse::kDefinitionEnd;
  CopyQuoted(open + 1, close, record.definition);

  open = std::strchr(close + 1, '"');
  if (open == nullptr) return StatusParse::kDescriptionStart;
  close = std::strchr(open + 1, '"');
  if (close == nullptr) return StatusParse::kDescriptionEnd;
  CopyQuoted(open + 1, close, record.description);
  return StatusParse::kOk;
}

int HULM::LoadStatus() {
  int lm = __LINE__;
  try {
    delete statusTable_;
    statusTable_ = new (std::nothrow) LinkList();
    if (statusTable_ == nullptr) {
      MainLog().LogError(__LINE__, LOG_SOURCE, lm,
                         "Memory allocation error creating Status linked list");
      return 1;
    }

    lm = __LINE__;
    const char* path = statusFile_ != nullptr ? statusFile_ : "";
    platform::TextFile file;
    // The default setting names the conf folder, which is no status file.
    if (platform::IsFolder(path) || !file.Open(path, "r")) {
      MainLog().LogError(__LINE__, LOG_SOURCE, lm, "Unable to open status file '%s'", path);
      return 1;
    }

    char buffer[2048];
    int lineNumber = 0;
    while (file.ReadLine(buffer, sizeof buffer)) {
      ++lineNumber;
      buffer[std::strcspn(buffer, "\n")] = '\0';
      const char* line = SkipWhite(buffer);
      if (*line == '\0' || *line == ';') continue;

      lm = __LINE__;
      StatusRecord record;
      StatusParse result = ParseStatusLine(line, record);
      if (result != StatusParse::kOk) {
        MainLog().LogError(__LINE__, LOG_SOURCE, lm, kParseMessages[static_cast<int>(result)],
                           path, lineNumber);
        return 1;
      }
      int rc = statusTable_->AddAfter(&record, sizeof record);
      if (rc != 0) {
        MainLog().LogError(__LINE__, LOG_SOURCE, lm,
                           "Error adding status information to the status list, rc = %d", rc);
      }
    }
    return 0;
  } catch (...) {
    MainLog().LogMessage(__LINE__, LOG_SOURCE, lm,
                         "Exception error caught in function HULM::LoadStatus()");
    return 0;
  }
}
