// Opening, loading, checking and watching the user file.
#include "runtime/accounts/UserStore.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "platform/DirWatch.h"
#include "runtime/InstallPaths.h"
#include "runtime/LogFile.h"
#include "runtime/accounts/UserFile.h"
#include "runtime/accounts/UserScramble.h"
#include "runtime/accounts/UserStoreState.h"

namespace {

constexpr int kValueBuffer = 1024;
constexpr int kReloadDelayMs = 2000;
constexpr int kWatchPollMs = 1000;  // how soon the watcher follows a store re-opened elsewhere
constexpr int kReloadAttempts = 3;  // reads of a file that keeps changing under a reload

// The lines as the settings reader keeps them: cut at a line end, empty lines and lines starting
// with the end-of-file mark dropped.
std::vector<std::string> ReaderLines(const std::vector<std::string>& pieces) {
  std::vector<std::string> lines;
  for (const std::string& piece : pieces) {
    std::string line = piece.substr(0, piece.find_first_of("\r\n"));
    if (line.empty() || line[0] == '\x1A') continue;
    lines.push_back(std::move(line));
  }
  return lines;
}

std::string FolderOf(const std::string& path) {
  std::size_t slash = path.find_last_of("\\/");
  if (slash == std::string::npos) return ".";
  return slash == 0 ? path.substr(0, 1) : path.substr(0, slash);
}

}  // namespace

UserStoreState& Store() {
  // Never destroyed: the watcher thread may be reloading while the process ends, and must not
  // find the state torn down under it by the exit's destructors.
  static UserStoreState& state = *new UserStoreState;
  return state;
}

std::shared_ptr<Config> StoreReader() {
  std::lock_guard<std::mutex> guard(Store().readerGuard);
  return Store().reader;
}

std::string StorePath() {
  std::lock_guard<std::mutex> guard(Store().readerGuard);
  return Store().path;
}

void ReportStoreFailure(const char* name) {
  DebugPrintf(kDebugLog, "COMMON: Exception generated in %s()", name);
}

std::optional<std::string> DecodeEntryText(std::string_view encoded) {
  std::optional<std::string> plain = DecodeUserValue(encoded);
  if (plain) plain->resize(std::strlen(plain->c_str()));
  return plain;
}

int FlagOfValue(std::string_view plain) {
  std::size_t comma = plain.find(',');
  if (comma == std::string_view::npos) return 0;
  return std::atoi(std::string(plain.substr(comma + 1)).c_str());
}

std::optional<std::string> EncodeTextValue(std::string_view text, int flag) {
  std::string plain(text);
  plain += ',';
  plain += std::to_string(flag);
  plain += '\0';
  return EncodeUserValue(plain);
}

int OpenUserStore(const char* path) {
  try {
    if (path == nullptr || std::strlen(path) > 1023) return 1;
    UserStoreState& store = Store();
    {
      std::lock_guard<std::mutex> guard(store.readerGuard);
      store.reader = std::make_shared<Config>(path);
      store.path = path;
    }
    store.opened = true;
    ReloadUserFile();
    std::lock_guard<std::mutex> lock(store.lock);
    if (!store.watcherStarted) {
      if (StartThread(WatchUserFile, nullptr) == nullptr) return 1;
      store.watcherStarted = true;
    }
    return 0;
  } catch (...) {
    ReportStoreFailure("OpenUserStore");
    return AUTH_FAILURE;
  }
}

int LoadUserStore() {
  try {
    {
      std::lock_guard<std::mutex> lock(Store().lock);
      if (Store().loadedFromSettings) return 0;
    }
    char root[1024];
    GetRootInstallPath(root, sizeof root);
    char settings[1024];
    if (std::snprintf(settings, sizeof settings, "%s%c%s%c%s", root, '\\', "conf", '\\', "hulm.conf") >=
        int(sizeof settings)) {
      return 1;
    }
    char authFile[kValueBuffer];
    {
      Config config(settings);
      if (config.FindFirst_A("HULM_AuthFile", authFile, sizeof authFile) != 0 || authFile[0] == '\0') {
        return 1;
      }
    }
    std::string path = std::string(root) + "\\" + authFile;
    OpenUserStore(path.c_str());
    std::lock_guard<std::mutex> lock(Store().lock);
    Store().loadedFromSettings = true;
    return 0;
  } catch (...) {
    ReportStoreFailure("LoadUserStore");
    return AUTH_FAILURE;
  }
}

int ReloadUserFile() {
  UserStoreState& store = Store();
  if (!store.opened) return AUTH_NOT_INITIALIZED;
  try {
    std::lock_guard<std::mutex> lock(store.lock);
    std::shared_ptr<Config> reader = StoreReader();
    // The reader, the lines and the checksum each read the file. Another process replacing it
    // in between would make a sound file look tampered with until the next change; a file that
    // reads differently after the check is therefore read again.
    for (int attempt = 1;; ++attempt) {
      std::optional<std::vector<std::string>> pieces = ReadUserFilePieces(StorePath());
      reader->LoadFile();
      {
        std::vector<std::string> lines = ReaderLines(pieces.value_or(std::vector<std::string>()));
        std::lock_guard<std::mutex> walk(store.walkGuard);
        store.lines = std::move(lines);
      }
      store.corrupted = ValidateSignature() != 0;
      if (!store.corrupted || attempt == kReloadAttempts) break;
      if (ReadUserFilePieces(StorePath()) == pieces) break;
    }
    if (store.corrupted) {
      store.authState = AUTH_STATE_ON;
      return 0;
    }
    char value[kValueBuffer];
    if (reader->FindFirst_A(kAuthKey, value, sizeof value) == 0) {
      std::string text = DecodeEntryText(value).value_or("");
      text = text.substr(0, text.find(','));
      store.authState = SameKey(text, "off") ? AUTH_STATE_OFF : AUTH_STATE_ON;
    }
    return 0;
  } catch (...) {
    ReportStoreFailure("ReloadUserFile");
    return AUTH_FAILURE;
  }
}

unsigned long WatchUserFile(void*) {
  try {
    platform::DirWatch watch;
    std::string watched;
    for (;;) {
      std::string folder = FolderOf(StorePath());
      if (folder != watched) {
        watched = watch.Open(folder) ? folder : std::string();
        // A change made before the watch began would otherwise go unnoticed.
        if (!watched.empty()) ReloadUserFile();
      }
      if (watched.empty()) {
        // The folder cannot be watched (yet): try again, it may appear or the store may move.
        std::this_thread::sleep_for(std::chrono::milliseconds(kWatchPollMs));
        continue;
      }
      platform::DirWatch::Result result = watch.Wait(kWatchPollMs);
      if (result == platform::DirWatch::Result::TimedOut) continue;
      std::this_thread::sleep_for(std::chrono::milliseconds(kReloadDelayMs));
      // Whatever changed while waiting is covered by the reload that follows. A folder that went
      // away is reloaded too (the store then finds no file) and watched again when it is back.
      if (result == platform::DirWatch::Result::Failed || watch.Wait(0) == platform::DirWatch::Result::Failed) {
        watched.clear();
      }
      ReloadUserFile();
    }
  } catch (...) {
    ReportStoreFailure("WatchUserFile");
    return AUTH_FAILURE;
  }
}

int GetSignature(unsigned char record[40]) {
  if (!Store().opened) return AUTH_NOT_INITIALIZED;
  try {
    char value[kValueBuffer];
    if (StoreReader()->FindFirst_A(kSignatureKey, value, sizeof value) != 0 || value[0] == '\0') {
      return AUTH_NO_SIGNATURE;
    }
    std::optional<std::string> plain = DecodeUserValue(value);
    if (!plain || plain->size() < kSignatureSize) return AUTH_NO_SIGNATURE;
    std::memcpy(record, plain->data(), kSignatureSize);
    return 0;
  } catch (...) {
    ReportStoreFailure("GetSignature");
    return AUTH_FAILURE;
  }
}

int ValidateSignature() {
  if (!Store().opened) {
    DebugPrintf(kDebugLog, "ValidateSignature() -- AUTH_NOT_INITIALIZED");
    return AUTH_NOT_INITIALIZED;
  }
  try {
    unsigned char record[kSignatureSize];
    int rc = GetSignature(record);
    if (rc != 0) {
      DebugPrintf(kDebugLog, "ValidateSignature() -- GetSignature() returned %d", rc);
      return rc;
    }
    return UserFileChecksum() == SignatureChecksum(record) ? 0 : 1;
  } catch (...) {
    ReportStoreFailure("ValidateSignature");
    return AUTH_FAILURE;
  }
}

std::uint64_t UserFileChecksum() {
  try {
    std::optional<std::vector<std::string>> pieces = ReadUserFilePieces(StorePath());
    return pieces ? ChecksumOfPieces(*pieces) : AUTH_CANNOT_OPEN;
  } catch (...) {
    ReportStoreFailure("UserFileChecksum");
    return AUTH_CANNOT_OPEN;
  }
}
