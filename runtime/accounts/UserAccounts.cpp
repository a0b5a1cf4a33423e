// The account operations: checking credentials, the authentication switch, adding, removing and
// listing users, and changing passwords.
#include <cctype>
#include <cstring>

#include "runtime/accounts/UserFile.h"
#include "runtime/accounts/UserStore.h"
#include "runtime/accounts/UserStoreState.h"

namespace {

// Size of the buffer that FindFirst_A fills with a user's stored value.
constexpr int kValueBuffer = 1024;

// ASCII letters and digits only: the high-bit test refuses bytes that isalnum might accept in
// another locale.
bool IsLetterOrDigit(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 && (c & 0x80) == 0; }

// The plain value stored for a user; none when the user is unknown or the value does not decode.
std::optional<std::string> StoredValue(const char* name) {
  char value[kValueBuffer];
  // Any nonzero answer from FindFirst_A counts as an unknown user.
  if (StoreReader()->FindFirst_A(name, value, sizeof value) != 0) return std::nullopt;
  return DecodeEntryText(value);
}

// The first user line of that name in the pieces; end when there is none.
std::vector<std::string>::iterator FindUserLine(std::vector<std::string>& pieces, std::string_view name) {
  for (auto it = pieces.begin(); it != pieces.end(); ++it) {
    // Keys compare through SameKey, so "Alice" finds a line for "alice".
    if (SameKey(LineKey(*it), name)) return it;
  }
  return pieces.end();
}

}  // namespace

// Both texts must be non-null and made of ASCII letters and digits only; empty texts pass, so
// callers check for emptiness themselves.
int IsValidCredential(const char* name, const char* password) {
  for (const char* text : {name, password}) {
    if (text == nullptr) return 0;
    for (; *text != '\0'; ++text) {
      if (!IsLetterOrDigit(*text)) return 0;
    }
  }
  return 1;
}

bool IsStorableCredential(const char* name, const char* password) {
  // Adds what a stored entry needs: a non-empty name, and both texts within kMaxCredentialLength.
  return IsValidCredential(name, password) && name[0] != '\0' &&
         std::strlen(name) <= kMaxCredentialLength && std::strlen(password) <= kMaxCredentialLength;
}

int AuthenticateUser(const char* name, const char* password, int* adminFlag) {
  // Cleared first so that every failing path leaves it at 0.
  if (adminFlag != nullptr) *adminFlag = 0;
  UserStoreState& store = Store();
  if (store.corrupted) return AUTH_CORRUPTED;
  // With authentication off every caller is accepted, and this is checked before the store is
  // known to be open; a damaged store refuses even then.
  if (store.authState == AUTH_STATE_OFF) return 0;
  if (!store.opened) return AUTH_NOT_INITIALIZED;
  try {
    if (!IsValidCredential(name, password)) return AUTH_BAD_CHARACTER;
    if (name[0] == '\0') return AUTH_UNKNOWN_USER;
    std::optional<std::string> plain = StoredValue(name);
    if (!plain) return AUTH_UNKNOWN_USER;
    // The plain value is the password, optionally followed by a comma and the admin flag: with
    // "abc1,1" the password "abc1" matches, and the flag comes from FlagOfValue of the whole
    // value.
    std::size_t comma = plain->find(',');
    if (plain->substr(0, comma) != password) return AUTH_WRONG_PASSWORD;
    if (adminFlag != nullptr && comma != std::string::npos) *adminFlag = FlagOfValue(*plain);
    return 0;
  } catch (...) {
    ReportStoreFailure("AuthenticateUser");
    return AUTH_FAILURE;
  }
}

int SetAuthState(int mode) {
  UserStoreState& store = Store();
  // A damaged or never opened store keeps authentication on: switching it off there would let
  // everybody in.
  if (store.corrupted || !store.opened) return store.authState;
  try {
    // The force bit only makes an unchanged state be written again; any wanted value other than on
    // or query becomes off.
    int wanted = mode & ~AUTH_STATE_FORCE;
    if (wanted == AUTH_STATE_QUERY) return store.authState;
    wanted = wanted == AUTH_STATE_ON ? AUTH_STATE_ON : AUTH_STATE_OFF;
    if (wanted == store.authState && !(mode & AUTH_STATE_FORCE)) return store.authState;
    std::optional<std::string> value = EncodeTextValue(wanted == AUTH_STATE_ON ? "on" : "off", 0);
    if (!value) return store.authState;
    // The state is set in memory before the file is changed, and the answer is store.authState as
    // it stands after ReloadUserFile.
    store.authState = wanted;
    ChangeUserFile(FileBefore::Any, true, [&](std::vector<std::string>& pieces) {
      RemoveLine(pieces, kAuthKey);
      AppendLine(pieces, EntryLine(kAuthKey, *value));
      return 0;
    });
    ReloadUserFile();
    return store.authState;
  } catch (...) {
    ReportStoreFailure("SetAuthState");
    return store.authState;
  }
}

// The third argument is ignored. A name already present in any letter case answers
// AUTH_USER_EXISTS before anything is written.
int AddUser(const char* name, const char* password, int, int adminFlag) {
  UserStoreState& store = Store();
  if (store.corrupted) return AUTH_CORRUPTED;
  if (!store.opened) return AUTH_NOT_INITIALIZED;
  try {
    if (!IsStorableCredential(name, password)) return AUTH_BAD_CHARACTER;
    std::optional<std::string> value = EncodeTextValue(password, adminFlag);
    if (!value) return AUTH_FAILURE;
    int rc = ChangeUserFile(FileBefore::Any, true, [&](std::vector<std::string>& pieces) {
      if (FindUserLine(pieces, name) != pieces.end()) return AUTH_USER_EXISTS;
      AppendLine(pieces, EntryLine(name, *value));
      return 0;
    });
    ReloadUserFile();
    return rc;
  } catch (...) {
    ReportStoreFailure("AddUser");
    return AUTH_FAILURE;
  }
}

int RemoveUser(const char* name) {
  UserStoreState& store = Store();
  if (store.corrupted) return AUTH_CORRUPTED;
  try {
    // Only the first character is checked here; an unopened store is refused by ChangeUserFile,
    // and then no reload follows.
    if (name == nullptr || !IsLetterOrDigit(name[0])) return AUTH_BAD_CHARACTER;
    int rc = ChangeUserFile(FileBefore::Exists, true, [&](std::vector<std::string>& pieces) {
      // RemoveLine drops only the first line with that key.
      return RemoveLine(pieces, name) ? 0 : AUTH_NO_ENTRY;
    });
    if (rc != AUTH_NOT_INITIALIZED) ReloadUserFile();
    return rc;
  } catch (...) {
    ReportStoreFailure("RemoveUser");
    return AUTH_FAILURE;
  }
}

int SetUserPassword(const char* name, const char* oldPassword, const char* newPassword, int force) {
  UserStoreState& store = Store();
  if (store.corrupted) return AUTH_CORRUPTED;
  if (!store.opened) return AUTH_NOT_INITIALIZED;
  try {
    if (!IsStorableCredential(name, newPassword)) return AUTH_BAD_CHARACTER;
    if (!force) {
      // Without force the old password must authenticate; while authentication is off
      // AuthenticateUser answers 0, so the old password is not compared then.
      int rc = AuthenticateUser(name, oldPassword == nullptr ? "" : oldPassword, nullptr);
      if (rc != 0) return rc;
    }
    int rc = ChangeUserFile(FileBefore::Any, true, [&](std::vector<std::string>& pieces) {
      auto line = FindUserLine(pieces, name);
      // A password change never creates an account.
      if (line == pieces.end()) return AUTH_UNKNOWN_USER;
      // The key keeps the file's letter case, and the admin flag is carried over from the current
      // line; a line without a value gives flag 0.
      std::string storedName(LineKey(*line));
      std::optional<std::string_view> encoded = LineValue(*line);
      int flag = encoded ? FlagOfValue(DecodeEntryText(*encoded).value_or("")) : 0;
      std::optional<std::string> value = EncodeTextValue(newPassword, flag);
      if (!value) return AUTH_FAILURE;
      // Every line of the user goes: in a file that lists a user twice, a second line left behind
      // would become the first and keep the old password in force.
      std::erase_if(pieces, [&](const std::string& piece) { return SameKey(LineKey(piece), name); });
      // The new line goes to the end of the file, not where the old one stood.
      AppendLine(pieces, EntryLine(storedName, *value));
      return 0;
    });
    ReloadUserFile();
    return rc;
  } catch (...) {
    ReportStoreFailure("SetUserPassword");
    return AUTH_FAILURE;
  }
}

int GetUserAdminFlag(const char* name) {
  UserStoreState& store = Store();
  // Any failure or unknown user answers 0, the same as a user without the flag.
  if (store.corrupted || !store.opened || name == nullptr || name[0] == '\0') return 0;
  try {
    std::optional<std::string> plain = StoredValue(name);
    return plain ? FlagOfValue(*plain) : 0;
  } catch (...) {
    ReportStoreFailure("GetUserAdminFlag");
    return 0;
  }
}

int GetNextUser(char* buffer, int size, int first, int* adminFlag) {
  if (adminFlag != nullptr) *adminFlag = 0;
  UserStoreState& store = Store();
  if (store.corrupted) return AUTH_CORRUPTED;
  if (!store.opened) return AUTH_NOT_INITIALIZED;
  try {
    if (buffer == nullptr || size <= 0) return AUTH_FAILURE;
    // The cursor walkNext is shared by all callers, so the lock serialises walks, and first
    // restarts the walk from the top of the loaded lines.
    std::lock_guard<std::mutex> walk(store.walkGuard);
    if (first) store.walkNext = 0;
    while (store.walkNext < store.lines.size()) {
      const std::string& line = store.lines[store.walkNext++];
      if (!IsLetterOrDigit(line[0])) continue;  // "__auth", "__SIGNATURE", comments, indented lines
      // The whole line, key and encoded value together, is copied and cut to size - 1.
      std::size_t n = std::min(line.size(), std::size_t(size - 1));
      std::memcpy(buffer, line.data(), n);
      buffer[n] = '\0';
      std::optional<std::string_view> encoded = LineValue(line);
      if (adminFlag != nullptr && encoded) *adminFlag = FlagOfValue(DecodeEntryText(*encoded).value_or(""));
      return 0;
    }
    // 100 means the walk has passed the last line.
    return 100;
  } catch (...) {
    ReportStoreFailure("GetNextUser");
    return AUTH_FAILURE;
  }
}
