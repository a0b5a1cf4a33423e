/*
 * Reads a settings file of key=value lines into a line list owned by the Config and answers
 * lookups from it. FindFirst_A puts the list's position back to its head and searches onward;
 * FindNext_A goes on from where the previous match left that position, so successive calls return
 * each line of the key in file order. Both take lock_ and share _FindNext_A, which expects the
 * lock already held. LoadEnteries collects every value of a key into a chain of ConfigEntry nodes
 * that DestroyEnteries frees. Lock and Unlock take and release the same timed mutex.
 */
#include "runtime/Config.h"

#include <cctype>
#include <chrono>
#include <cstring>
#include <memory>
#include <new>
#include <strings.h>

#include "platform/FileSystem.h"
#include "platform/TextFile.h"
#include "runtime/LogFile.h"
#include "runtime/TextHelpers.h"

namespace {

constexpr int kLineBufferSize = 1024;
// A line starting with this byte is skipped whole; reading goes on with the lines after it.
constexpr char kEndOfFileMark = 0x1A;

using Guard = std::lock_guard<std::timed_mutex>;

// Reads the settings file into a fresh list. Lines longer than the buffer arrive in pieces, each
// piece a line of its own. The list ends with one empty text, on which a search that matched the
// last real line comes to rest, so that line is never answered twice.
std::unique_ptr<LinkList> ReadLines(platform::TextFile& file) {
  auto lines = std::make_unique<LinkList>();
  char buffer[kLineBufferSize];
  while (file.ReadLine(buffer, sizeof buffer)) {
    if (buffer[0] == kEndOfFileMark) continue;
    // Cut at the first CR or LF, so "\r\n" and "\n" endings give the same text; a line holding
    // only an ending becomes empty and is dropped below.
    buffer[std::strcspn(buffer, "\r\n")] = '\0';
    if (buffer[0] == '\0') continue;
    if (lines->AddAfter(buffer, std::strlen(buffer) + 1) != LL_OK) throw std::bad_alloc();
  }
  if (lines->AddAfter("", 1) != LL_OK) throw std::bad_alloc();
  return lines;
}

// The value of the line when its key is the searched one; null otherwise. Changes the line.
const char* MatchLine(char* line, const char* key) {
  line[std::strcspn(line, "\n")] = '\0';
  char* text = SkipWhite(line);
  char* equals = std::strchr(text, '=');
  if (!equals) return nullptr;
  *equals = '\0';
  // The key ends at its first white space, and the value is taken as it stands: "  Port = 80"
  // gives the key "Port" and the value " 80".
  text[std::strcspn(text, kWhiteSpace)] = '\0';
  // Keys match without regard to case.
  if (strcasecmp(text, key) != 0) return nullptr;
  char* value = equals + 1;
  // A quoted value is the text between its first two quotes: `Title = "My Site" x` gives "My
  // Site"; without a closing quote, everything after the opening one.
  if (char* quote = std::strchr(value, '"')) {
    value = quote + 1;
    if (char* closing = std::strchr(value, '"')) *closing = '\0';
  }
  return value;
}

void ConvertCase(char* text, int caseMode) {
  for (char* c = text; *c; ++c) {
    const unsigned char byte = static_cast<unsigned char>(*c);
    // Any other mode leaves the text as it is.
    if (caseMode == CFG_CASE_UPPER) *c = static_cast<char>(std::toupper(byte));
    if (caseMode == CFG_CASE_LOWER) *c = static_cast<char>(std::tolower(byte));
  }
}

// Frees each node and its copied value without taking lock_.
void FreeChain(ConfigEntry* head) {
  while (head) {
    ConfigEntry* next = head->next;
    delete[] head->value;
    delete head;
    head = next;
  }
}

}  // namespace

Config::Config(const char* path) {
  try {
    // A path that does not fit is refused whole rather than cut to some other file's name.
    if (path && std::strlen(path) < sizeof path_) CopyToBuffer(path_, sizeof path_, path);
    LoadFile();
  } catch (...) {
    ReportCommonFault("Config");
  }
}

Config::~Config() {
  try {
    delete lines_;
  } catch (...) {
    ReportCommonFault("~Config");
  }
}

int Config::LoadFile() {
  try {
    Guard guard(lock_);
    // Opened for update, as a settings file the program may rewrite; a read-only file does not load.
    platform::TextFile file;
    // On any failure the list already loaded stays in use.
    if (path_[0] == '\0' || !platform::IsWritable(path_) || !file.Open(path_, "r+")) {
      return CFG_CANNOT_OPEN;
    }
    // The new list is complete before the old one is freed, so a throw while reading leaves lines_
    // unchanged and the unique_ptr frees the partial list.
    std::unique_ptr<LinkList> lines = ReadLines(file);
    delete lines_;
    lines_ = lines.release();
    return CFG_OK;
  } catch (...) {
    ReportCommonFault("LoadFile");
    return CFG_FAILURE;
  }
}

int Config::FindFirst_A(const char* key, char* output, int outputSize) {
  try {
    if (!key || !output || outputSize <= 0) return CFG_BAD_ARGUMENT;
    Guard guard(lock_);
    output[0] = '\0';
    // The search restarts at the head of the list.
    if (lines_) lines_->Head(nullptr, 0, nullptr);
    return _FindNext_A(key, output, outputSize);
  } catch (...) {
    ReportCommonFault("FindFirst_A");
    return CFG_FAILURE;
  }
}

int Config::FindNext_A(const char* key, char* output, int outputSize) {
  try {
    if (!key || !output || outputSize <= 0) return CFG_BAD_ARGUMENT;
    Guard guard(lock_);
    return _FindNext_A(key, output, outputSize);
  } catch (...) {
    ReportCommonFault("FindNext_A");
    return CFG_FAILURE;
  }
}

// Takes no lock: both callers already hold lock_.
int Config::_FindNext_A(const char* key, char* output, int outputSize) {
  try {
    if (!key || !output || outputSize <= 0) return CFG_BAD_ARGUMENT;
    output[0] = '\0';
    if (!lines_) return CFG_NO_LINES;
    char line[kLineBufferSize];
    std::uint32_t length = 0;
    // One byte is kept back for the terminator written on the next line.
    int read = lines_->Current(line, sizeof line - 1, &length);
    while (read == LL_OK) {
      line[length] = '\0';
      if (const char* value = MatchLine(line, key)) {
        CopyToBuffer(output, outputSize, value);
        // Moves past the matched line, so the next search starts after it; after the last real
        // line it lands on the empty closing line.
        lines_->Next(nullptr, 0, nullptr);
        return CFG_OK;
      }
      read = lines_->Next(line, sizeof line - 1, &length);
    }
    return CFG_NOT_FOUND;
  } catch (...) {
    ReportCommonFault("_FindNext_A");
    return CFG_FAILURE;
  }
}

ConfigEntry* Config::LoadEnteries(const char* key, int caseMode) {
  ConfigEntry* head = nullptr;
  try {
    char value[kLineBufferSize] = "";
    FindFirst_A(key, value, sizeof value);
    // The first empty value ends the loop, so a key absent from the file yields null, and values
    // after an empty one are not collected.
    while (value[0] != '\0') {
      ConvertCase(value, caseMode);
      // On failure the part already built is freed and null returned.
      if (AddEnteries(&head, value) != CFG_OK) {
        DestroyEnteries(head);
        return nullptr;
      }
      FindNext_A(key, value, sizeof value);
    }
    return head;
  } catch (...) {
    FreeChain(head);
    ReportCommonFault("LoadEnteries");
    return nullptr;
  }
}

int Config::DestroyEnteries(ConfigEntry* head) {
  try {
    Guard guard(lock_);
    FreeChain(head);
    return CFG_OK;
  } catch (...) {
    ReportCommonFault("DestroyEnteries");
    return CFG_FAILURE;
  }
}

// The text is copied and appended at the end of the chain; 1 for missing arguments or no memory.
int Config::AddEnteries(ConfigEntry** head, const char* text) {
  try {
    if (!head || !text) return 1;
    const std::size_t length = std::strlen(text);
    char* copy = new (std::nothrow) char[length + 1];
    if (!copy) return 1;
    std::memcpy(copy, text, length + 1);
    ConfigEntry* node = new (std::nothrow) ConfigEntry;
    if (!node) {
      delete[] copy;
      return 1;
    }
    node->value = copy;
    Guard guard(lock_);
    ConfigEntry** link = head;
    while (*link) link = &(*link)->next;
    *link = node;
    return CFG_OK;
  } catch (...) {
    ReportCommonFault("AddEnteries");
    return CFG_FAILURE;
  }
}

int Config::Lock(std::uint32_t timeoutMs) {
  try {
    // Without a limit this blocks; otherwise LL_TIMEOUT when the lock is not had within timeoutMs.
    if (timeoutMs == kWaitForever) {
      lock_.lock();
      return CFG_OK;
    }
    return lock_.try_lock_for(std::chrono::milliseconds(timeoutMs)) ? CFG_OK : LL_TIMEOUT;
  } catch (...) {
    ReportCommonFault("Lock");
    return CFG_OK;
  }
}

int Config::Unlock() {
  try {
    lock_.unlock();
  } catch (...) {
    ReportCommonFault("Unlock");
  }
  return CFG_OK;
}
