/*
 * Derives the installation's folders and names. The root is read from the registry once and cached
 * under a mutex, and GetLogPath, MakeLogFileName and GetHelpPath build on it; GetHelpPath also
 * adds the MediaFolder setting from the shared display settings reader. ReservedFile compares a
 * file's base name with names it caches from that same reader. ResetInstallPathCache empties both
 * caches so the next calls read again. Each function answers 2 for a bad argument or a caught
 * failure, and the builders answer 103 when the output is too small.
 */
#include "runtime/InstallPaths.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <string>
#include <string_view>
#include <strings.h>

#include "platform/NoCase.h"
#include "platform/Path.h"
#include "platform/Registry.h"
#include "runtime/Config.h"
#include "runtime/DisplaySettings.h"
#include "runtime/LogFile.h"
#include "runtime/TextHelpers.h"

namespace {

constexpr std::size_t kRootLimit = 1023;  // the root is read into 1,024 bytes
constexpr const char* kHelpFolder = "HELP";

// The root and the reserved names are read once per process and kept.
struct InstallCache {
  std::mutex lock;
  std::string root;
  bool reservedRead = false;
  std::string artWork;  // base names of the ArtWork and AdditionalDetails settings
  std::string details;
};

InstallCache& Cache() {
  static InstallCache cache;
  return cache;
}

// The name without folder and without extension.
std::string BaseName(const char* name) {
  std::string base(name);
  if (const std::size_t slash = base.find_last_of("\\/"); slash != std::string::npos) base.erase(0, slash + 1);
  if (const std::size_t dot = base.rfind('.'); dot != std::string::npos) base.erase(dot);
  return base;
}

std::string Setting(Config& settings, const char* key) {
  char value[1024];
  settings.FindFirst_A(key, value, sizeof value);
  return value;
}

}  // namespace

int GetRootInstallPath(char* output, int size) {
  try {
    if (!output || size <= 0) {
      ReportMiscFault("GetRootInstallPath");
      return 2;
    }
    InstallCache& cache = Cache();
    std::lock_guard<std::mutex> guard(cache.lock);
    // A missing key answers 102. Any other failure leaves the cache empty, so the call answers 0
    // with an empty root and the next call reads again.
    if (cache.root.empty()) {
      const std::string key = std::string(kServicesKey) + "\\" + kServiceName;
      std::string value;
      const int rc = platform::RegistryRead(key, kInstallValue, value);
      if (rc == platform::kRegKeyMissing) {
        DebugPrintf(kCritLog,
                    "Installation may be corrupt. Unable to locate registry key '%s'. HULM cannot "
                    "start, rc = %d",
                    key.c_str(), rc);
        output[0] = '\0';
        return 102;
      }
      // The root is recorded as a host path; inside the system it is written with backslashes.
      if (rc == platform::kRegOk) cache.root = platform::InternalPath(value).substr(0, kRootLimit);
    }
    CopyToBuffer(output, size, cache.root);
    return 0;
  } catch (...) {
    ReportMiscFault("GetRootInstallPath");
    return 2;
  }
}

int GetLogPath(char* output, int size) {
  try {
    if (!output || size <= 0) {
      ReportMiscFault("GetLogPath");
      return 2;
    }
    char root[1024];
    GetRootInstallPath(root, sizeof root);
    // Four characters for "\\log" and one for the terminator: a 20-character root needs size 25.
    if (std::strlen(root) + 5 > static_cast<std::size_t>(size)) {
      output[0] = '\0';
      return 103;
    }
    CopyToBuffer(output, size, std::string(root) + "\\log");
    return 0;
  } catch (...) {
    ReportMiscFault("GetLogPath");
    return 2;
  }
}

int MakeLogFileName(const char* fileName, char* output, int size) {
  try {
    if (!fileName || !output || size <= 0) {
      ReportMiscFault("MakeLogFileName");
      return 2;
    }
    char folder[1024];
    GetLogPath(folder, sizeof folder);
    // One separator and one terminator beyond the two texts.
    if (std::strlen(folder) + 1 + std::strlen(fileName) + 1 > static_cast<std::size_t>(size)) {
      output[0] = '\0';
      return 103;
    }
    CopyToBuffer(output, size, std::string(folder) + "\\" + fileName);
    return 0;
  } catch (...) {
    ReportMiscFault("MakeLogFileName");
    return 2;
  }
}

int GetHelpPath(const char* helpFile, char* output, int size) {
  try {
    if (!helpFile || !output || size <= 0) {
      ReportMiscFault("GetHelpPath");
      return 2;
    }
    output[0] = '\0';
    Config& settings = DisplaySettingsReader();
    char root[1024];
    if (GetRootInstallPath(root, sizeof root) != 0) return 104;
    const std::string mediaFolder = Setting(settings, "MediaFolder");
    // Three separators and the terminator: a 10-character root, MediaFolder "htdocs", "HELP" and
    // "a.htm" need size 29.
    if (std::strlen(root) + mediaFolder.size() + std::strlen(kHelpFolder) + std::strlen(helpFile) + 4 >
        static_cast<std::size_t>(size)) {
      return 103;
    }
    CopyToBuffer(output, size, std::string(root) + "\\" + mediaFolder + "\\" + kHelpFolder + "\\" + helpFile);
    return 0;
  } catch (...) {
    ReportMiscFault("GetHelpPath");
    return 2;
  }
}

int ReservedFile(const char* fileName) {
  try {
    if (!fileName) {
      ReportMiscFault("ReservedFile");
      return 2;
    }
    // "." and ".." count as reserved before any name is read.
    if (std::strcmp(fileName, ".") == 0 || std::strcmp(fileName, "..") == 0) return 1;
    const char* slash = std::strrchr(fileName, '\\');
    // Takes whichever separator comes last, so both "\\" and "/" end the folder part.
    if (const char* forward = std::strrchr(fileName, '/'); forward > slash) slash = forward;
    std::string_view base(slash ? slash + 1 : fileName);
    // Only the last extension is removed: "THUMBNAIL.x.jpg" keeps "THUMBNAIL.x" and is not
    // reserved.
    if (const std::size_t dot = base.rfind('.'); dot != std::string_view::npos) base = base.substr(0, dot);
    InstallCache& cache = Cache();
    std::lock_guard<std::mutex> guard(cache.lock);
    // The names are read at the first call and kept until ResetInstallPathCache, so a changed
    // setting shows only after a reset.
    if (!cache.reservedRead) {
      Config& settings = DisplaySettingsReader();
      cache.artWork = BaseName(Setting(settings, "ArtWork").c_str());
      cache.details = BaseName(Setting(settings, "AdditionalDetails").c_str());
      cache.reservedRead = true;
    }
    // An unset name reserves nothing; it would otherwise hide every file named only by an extension.
    for (const std::string_view reserved : {std::string_view(cache.artWork),
                                            std::string_view(cache.details),
                                            std::string_view("Background"),
                                            std::string_view("THUMBNAIL")}) {
      // Case is ignored: "thumbnail.jpg" and "BACKGROUND.png" are both reserved.
      if (!reserved.empty() && platform::EqualNoCase(base, reserved)) return 1;
    }
    return 0;
  } catch (...) {
    ReportMiscFault("ReservedFile");
    return 2;
  }
}

// Each run of white space becomes one blank, leading and trailing runs included: "  a \t b " gives
// " a b ". output must hold at least strlen(text) + 1 bytes.
char* GetNormalizedName(const char* text, char* output) {
  try {
    if (!text || !output) return nullptr;
    char* out = output;
    bool inWhite = false;
    for (const char* c = text; *c; ++c) {
      const bool white = IsWhiteSpace(*c);
      if (white) {
        if (!inWhite) *out++ = ' ';
      } else {
        *out++ = *c;
      }
      inWhite = white;
    }
    *out = '\0';
    return output;
  } catch (...) {
    ReportMiscFault("GetNormalizedName");
    return nullptr;
  }
}

// Only the cache is emptied; the settings reader keeps the file text it loaded.
void ResetInstallPathCache() {
  InstallCache& cache = Cache();
  std::lock_guard<std::mutex> guard(cache.lock);
  cache.root.clear();
  cache.reservedRead = false;
  cache.artWork.clear();
  cache.details.clear();
}
