// Construction of the server object: logs, banner, settings path and the first load.
#include <cstring>
#include <new>
#include <string>

#include "platform/TlsServer.h"
#include "runtime/InstallPaths.h"
#include "server/HULM.h"
#include "server/HULMLogs.h"

namespace {

constexpr int kPathSize = 1024;

// Writes a rule of 67 equals signs and then the start line with the version, so each start stands
// out in the log.
void WriteBanner(LogFile& log) {
  log.LogPrintf("%s", std::string(67, '=').c_str());
  log.LogPrintf("Starting %s  version %d.%d.%d", "HULM", kHulmVersionMajor, kHulmVersionMinor,
                kHulmVersionBuild);
}

}  // namespace

HULM::HULM() {
  // lm holds the stage reached, so a caught exception is logged against it.
  int lm = __LINE__;
  try {
    char mainPath[kPathSize] = {};
    char requestPath[kPathSize] = {};
    MakeLogFileName("HULM.log", mainPath, sizeof mainPath);
    MakeLogFileName("HULMRequest.log", requestPath, sizeof requestPath);
    NameServerLogs(mainPath, requestPath);
    WriteBanner(MainLog());
    WriteBanner(RequestLog());

    lm = __LINE__;
    char root[kPathSize] = {};
    GetRootInstallPath(root, sizeof root);
    installRoot_ = root;
    // root, "\\conf\\hulm.conf" and the terminator must fit.
    if (std::strlen(root) + std::strlen("\\conf\\hulm.conf") + 1 > kPathSize) {
      MainLog().LogMessage(__LINE__, LOG_SOURCE, lm, "Config path too long.");
      return;
    }
    const std::string configPath = std::string(root) + "\\conf\\hulm.conf";
    // hCfg is a std::mutex: it exists with the object and cannot fail to be made.
    lm = __LINE__;
    // Besides storing the path, this makes the Config and loads every setting from it.
    SetConfigFile(configPath.c_str());
  } catch (...) {
    MainLog().LogMessage(__LINE__, LOG_SOURCE, lm,
                         "Exception error caught in function HULM::HULM()");
  }
}

HULM::~HULM() {
  // The lists are released through the Config before the Config itself is deleted.
  if (settings_ != nullptr) {
    settings_->DestroyEnteries(includeList_);
    settings_->DestroyEnteries(excludeList_);
  }
  delete settings_;
  delete localAddresses_;
  delete statusTable_;
  // delete[] of a null field does nothing, so fields never set need no check.
  for (char* text : {documentHome_, defaultDocument_, cgiHome_, authFile_, statusFile_,
                     webAdminAddress_}) {
    delete[] text;
  }
}

int HULM::SetConfigFile(const char* path) {
  int lm = __LINE__;
  try {
    // The access lists belong to the Config that made them.
    if (settings_ != nullptr) {
      settings_->DestroyEnteries(includeList_);
      settings_->DestroyEnteries(excludeList_);
      includeList_ = excludeList_ = nullptr;
    }
    delete settings_;
    settings_ = nullptr;
    {
      std::lock_guard<std::mutex> hold(hCfg_);
      // Cached MIME types came from the old Config, so the cache is emptied under the lock the
      // lookups take.
      mimeTypes_.clear();
    }
    lm = __LINE__;
    // A null path becomes an empty path rather than failing.
    settings_ = new (std::nothrow) Config(path != nullptr ? path : "");
    if (settings_ == nullptr) {
      MainLog().LogError(__LINE__, LOG_SOURCE, lm, "Memory allocation error setting ConfigFile");
      return 1;
    }
    lm = __LINE__;
    LoadConfigFile();
    return 0;
  } catch (...) {
    MainLog().LogMessage(__LINE__, LOG_SOURCE, lm,
                         "Exception error caught in function HULM::SetConfigFile()");
    // An exception is logged but still answers 0, not 1.
    return 0;
  }
}
