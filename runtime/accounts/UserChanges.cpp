// Changes of the user file. Each change reads the whole file, edits its lines in memory and
// replaces the file by a signed copy in one rename (UserFile.h), under the store lock and the lock
// between processes.
#include "platform/FileLock.h"
#include "runtime/accounts/UserFile.h"
#include "runtime/accounts/UserScramble.h"
#include "runtime/accounts/UserStore.h"
#include "runtime/accounts/UserStoreState.h"

namespace {

bool EndsOpen(const std::vector<std::string>& pieces) {
  return !pieces.empty() && !pieces.back().empty() && pieces.back().back() != '\n';
}

bool IsSigned(const std::vector<std::string>& pieces) {
  std::optional<std::string> record = SignatureOfPieces(pieces);
  return record && SignatureChecksum(reinterpret_cast<const unsigned char*>(record->data())) ==
                       ChecksumOfPieces(pieces);
}

}  // namespace

int ChangeUserFile(FileBefore before, bool mustBeValid,
                   const std::function<int(std::vector<std::string>&)>& edit,
                   const unsigned char* record, std::int64_t creationTime) {
  UserStoreState& store = Store();
  if (!store.opened) return AUTH_NOT_INITIALIZED;
  std::lock_guard<std::mutex> lock(store.lock);
  std::string path = StorePath();
  // Other processes change the file too (the administration pages, the password page, HulmUsers):
  // the lock beside it keeps each read, edit and replace whole, so no change is lost to another
  // that read the file before it was replaced.
  platform::FileLock fileLock(UserFileLock(path));
  if (!fileLock.Held()) return AUTH_CANNOT_OPEN;
  std::optional<std::vector<std::string>> pieces = ReadUserFilePieces(path);
  if (before == FileBefore::Missing && pieces) return AUTH_USER_EXISTS;
  if (before == FileBefore::Exists && !pieces) return AUTH_CANNOT_OPEN;
  if (!pieces) pieces.emplace();
  // Changes are checked against the file as it is now, not as last loaded: another process may
  // have damaged it since, and signing it anew would hide the damage.
  if (mustBeValid && !IsSigned(*pieces)) return AUTH_CORRUPTED;
  if (int rc = edit(*pieces); rc != 0) return rc;
  return ReplaceUserFile(path, *pieces, record, creationTime);
}

void AppendLine(std::vector<std::string>& pieces, std::string line) {
  if (EndsOpen(pieces)) pieces.back() += '\n';
  pieces.push_back(std::move(line));
}

bool RemoveLine(std::vector<std::string>& pieces, std::string_view key) {
  for (auto it = pieces.begin(); it != pieces.end(); ++it) {
    if (SameKey(LineKey(*it), key)) {
      pieces.erase(it);
      return true;
    }
  }
  return false;
}

int AddAuthEntry(const char* key, const void* value, int length, int flag) {
  try {
    if (key == nullptr || value == nullptr || length < 0) return AUTH_FAILURE;
    std::optional<std::string> encoded =
        length == 0 ? EncodeTextValue(static_cast<const char*>(value), flag)
                    : EncodeUserValue(std::string_view(static_cast<const char*>(value), length));
    if (!encoded) return AUTH_FAILURE;
    std::string line = EntryLine(key, *encoded);
    return ChangeUserFile(FileBefore::Any, false, [&](std::vector<std::string>& pieces) {
      AppendLine(pieces, line);
      return 0;
    });
  } catch (...) {
    ReportStoreFailure("AddAuthEntry");
    return AUTH_FAILURE;
  }
}

int RemoveAuthEntry(const char* key) {
  try {
    if (key == nullptr) return AUTH_FAILURE;
    return ChangeUserFile(FileBefore::Exists, false, [&](std::vector<std::string>& pieces) {
      return RemoveLine(pieces, key) ? 0 : AUTH_NO_ENTRY;
    });
  } catch (...) {
    ReportStoreFailure("RemoveAuthEntry");
    return AUTH_FAILURE;
  }
}

int MakeSignature(std::int64_t creationTime) {
  try {
    return ChangeUserFile(FileBefore::Exists, false, [](std::vector<std::string>&) { return 0; },
                          nullptr, creationTime);
  } catch (...) {
    ReportStoreFailure("MakeSignature");
    return AUTH_FAILURE;
  }
}

int WriteSignature(const unsigned char record[40]) {
  try {
    if (record == nullptr) return AUTH_FAILURE;
    return ChangeUserFile(FileBefore::Exists, false, [](std::vector<std::string>&) { return 0; },
                          record);
  } catch (...) {
    ReportStoreFailure("WriteSignature");
    return AUTH_FAILURE;
  }
}

int ResignUserFile() { return MakeSignature(0); }

int CreateUserFile(const char* adminName, const char* password) {
  try {
    if (!IsStorableCredential(adminName, password)) return AUTH_BAD_CHARACTER;
    std::optional<std::string> on = EncodeTextValue("on", 0);
    std::optional<std::string> admin = EncodeTextValue(password, 1);
    if (!on || !admin) return AUTH_FAILURE;
    int rc = ChangeUserFile(FileBefore::Missing, false, [&](std::vector<std::string>& pieces) {
      pieces = {EntryLine(kAuthKey, *on), EntryLine(adminName, *admin)};
      return 0;
    });
    ReloadUserFile();
    return rc;
  } catch (...) {
    ReportStoreFailure("CreateUserFile");
    return AUTH_FAILURE;
  }
}
