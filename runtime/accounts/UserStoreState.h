#pragma once
// The store's process-wide state, shared by the files of the store only.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/Config.h"

struct UserStoreState {
  // The store lock: one change (read, edit, replace) or one reload at a time. Taken before the
  // reader's lock, never after it.
  std::mutex lock;

  // The path and the reader are replaced by a second OpenUserStore while other threads may be
  // looking up: lookups take a reference under this guard and keep the reader alive while they use it.
  std::mutex readerGuard;
  std::string path;
  std::shared_ptr<Config> reader;

  // The file's lines as the reader keeps them, for GetNextUser's walk (its own cursor).
  std::mutex walkGuard;
  std::vector<std::string> lines;
  std::size_t walkNext = 0;

  std::atomic<bool> opened{false};
  std::atomic<bool> corrupted{false};
  std::atomic<int> authState{1};
  bool watcherStarted = false;     // under lock
  bool loadedFromSettings = false;  // LoadUserStore ran
};

UserStoreState& Store();
std::shared_ptr<Config> StoreReader();
std::string StorePath();

// Writes "COMMON: Exception generated in <name>()" to the debug log.
void ReportStoreFailure(const char* name);

// What a change needs of the file on disk before it edits it.
enum class FileBefore { Any, Exists, Missing };

// One change of the user file under the store lock: reads the file in pieces, checks it (its
// presence as asked; with mustBeValid its signature, else 1012), lets edit change the pieces (a
// non-zero answer ends the change without writing) and replaces the file, signed (by record when
// given). 0, 1000, 1003 (FileBefore::Missing and the file exists), 1004, 1006, 1012, or edit's code.
// The store is not reloaded.
int ChangeUserFile(FileBefore before, bool mustBeValid,
                   const std::function<int(std::vector<std::string>&)>& edit,
                   const unsigned char* record = nullptr, std::int64_t creationTime = 0);

// Appends a line; the line before it is ended first, so an entry never joins a line.
void AppendLine(std::vector<std::string>& pieces, std::string line);
// Removes the first line of the key (case ignored); false when there is none.
bool RemoveLine(std::vector<std::string>& pieces, std::string_view key);

// A name and password the file can keep: valid characters, a name of 1 to 63 characters and a
// password of at most 63.
bool IsStorableCredential(const char* name, const char* password);

// The plain text of an entry's value up to its terminator; none when it does not decode.
std::optional<std::string> DecodeEntryText(std::string_view encoded);
// The number after the first comma of a plain value ("secret,1" gives 1); 0 without a comma.
int FlagOfValue(std::string_view plain);
// The encoded "%s,%d" value with its terminator; none when too long.
std::optional<std::string> EncodeTextValue(std::string_view text, int flag);
