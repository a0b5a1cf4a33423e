// The settings of hulm.conf: every key read once, in a fixed order, with its default and message.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <optional>

#include "platform/FileSystem.h"
#include "runtime/InstallPaths.h"
#include "runtime/accounts/UserStore.h"
#include "server/HULM.h"

namespace {

constexpr int kValueSize = 1024;

constexpr const char* kDefaultDocumentName = "Default.html";
constexpr const char* kDefaultAuthFile = "conf\\user.conf";
// Names the conf folder itself: without the key no status file is read.
constexpr const char* kDefaultStatusFile = "conf\\";

// A copy of text in a new buffer; null when memory runs out.
char* CopyText(const char* text) {
  std::size_t length = std::strlen(text);
  char* copy = new (std::nothrow) char[length + 1];
  if (copy != nullptr) std::memcpy(copy, text, length + 1);
  return copy;
}

// Copies at most size - 1 characters of text (empty for null) into buffer and terminates it.
char* CopyOut(const char* text, char* buffer, int size) {
  if (size <= 0) return buffer;
  std::snprintf(buffer, static_cast<std::size_t>(size), "%s", text != nullptr ? text : "");
  return buffer;
}

}  // namespace

int HULM::LoadConfigFile() {
  int lm = __LINE__;
  try {
    if (settings_ == nullptr) return 1;
    char value[kValueSize] = {};
    // True when the key is present with a non-empty value.
    auto lookup = [&](const char* key) {
      return settings_->FindFirst_A(key, value, sizeof value) == 0 && value[0] != '\0';
    };

    lm = __LINE__;
    if (lookup("HULM_DefaultDocument")) {
      SetDefaultDocument(value);
    } else {
      SetDefaultDocument(kDefaultDocumentName);
      MainLog().LogPrintf("Unable to find %s in the config file, using default of '%s'",
                          "HULM_DefaultDocument", kDefaultDocumentName);
    }

    lm = __LINE__;
    settings_->FindFirst_A("HULM_StreamAddy", streamAddress_, sizeof streamAddress_);

    lm = __LINE__;
    if (lookup("HULM_ListenPort")) {
      listenPort_ = static_cast<std::uint16_t>(std::atoi(value));
    } else {
      MainLog().LogPrintf("Unable to find %s in the config file, using default port of %d",
                          "HULM_ListenPort", listenPort_);
    }

    lm = __LINE__;
    if (lookup("HULM_CGIHome")) {
      SetCGIHome(value);
    } else {
      MainLog().LogWarning(__LINE__, LOG_SOURCE, lm, "Unable to find %s in the config file",
                           "HULM_CGIHome");
    }

    lm = __LINE__;
    if (lookup("HULM_DocumentHome")) {
      SetDocumentHome(value);
    } else {
      MainLog().LogWarning(__LINE__, LOG_SOURCE, lm, "Unable to find %s in the config file",
                           "HULM_DocumentHome");
    }

    lm = __LINE__;
    if (lookup("HULM_MaxConcurent")) {
      maxConcurrent_ = std::atoi(value);
    } else {
      MainLog().LogPrintf("Unable to find %s in the config file, using default of %d",
                          "HULM_MaxConcurent", maxConcurrent_);
    }

    lm = __LINE__;
    SetAccessType();

    lm = __LINE__;
    // Present with an empty value still counts: error pages then offer an empty address.
    if (settings_->FindFirst_A("HULM_WebAdminAddy", value, sizeof value) == 0) {
      char* copy = CopyText(value);
      if (copy == nullptr) {
        MainLog().LogError(__LINE__, LOG_SOURCE, lm,
                           "Memory allocation error saving web server admin email address");
      } else {
        delete[] webAdminAddress_;
        webAdminAddress_ = copy;
      }
    }

    lm = __LINE__;
    SetAuthentication(lookup("HULM_AuthFile") ? value : kDefaultAuthFile);
    lm = __LINE__;
    SetStatusFile(lookup("HULM_StatusFile") ? value : kDefaultStatusFile);
    lm = __LINE__;
    LoadStatus();
    lm = __LINE__;
    LoadNumberSettings();
    lm = __LINE__;
    SetTlsSettings();
    lm = __LINE__;
    LoadStreamSecret();
    return 0;
  } catch (...) {
    MainLog().LogMessage(__LINE__, LOG_SOURCE, lm,
                         "Exception error caught in function HULM::LoadConfigFile()");
    return 0;
  }
}

int HULM::StoreRootedPath(char** field, const char* value, const char* memoryMessage) {
  int lm = __LINE__;
  delete[] *field;
  *field = nullptr;
  char root[kValueSize] = {};
  GetRootInstallPath(root, sizeof root);
  if (value == nullptr) value = "";
  lm = __LINE__;
  std::size_t size = std::strlen(root) + std::strlen(value) + 2;
  char* path = new (std::nothrow) char[size];
  if (path == nullptr) {
    MainLog().LogError(__LINE__, LOG_SOURCE, lm, "%s", memoryMessage);
    return 1;
  }
  std::snprintf(path, size, "%s\\%s", root, value);
  *field = path;
  return 0;
}

int HULM::SetDocumentHome(const char* folder) {
  try {
    return StoreRootedPath(&documentHome_, folder, "Memory allocation error saving DocumentHome");
  } catch (...) {
    MainLog().LogMessage(__LINE__, LOG_SOURCE, __LINE__,
                         "Exception error caught in function HULM::SetDocumentHome()");
    return 0;
  }
}

int HULM::SetCGIHome(const char* folder) {
  try {
    return StoreRootedPath(&cgiHome_, folder, "Memory allocation error saving CGIHome");
  } catch (...) {
    MainLog().LogMessage(__LINE__, LOG_SOURCE, __LINE__,
                         "Exception error caught in function HULM::SetCGIHome()");
    return 0;
  }
}

int HULM::SetAuthentication(const char* file) {
  try {
    int rc = StoreRootedPath(&authFile_, file, "Memory allocation error saving Auth File name");
    if (rc != 0) return rc;
    // The scrambling of the passwords has no key: the file's mode is what keeps them from the
    // machine's other users, so a file left readable by others is narrowed before it is used.
    if (std::optional<unsigned> wider = platform::NarrowToOwner(authFile_)) {
      MainLog().LogPrintf("User file '%s' was open to other users (mode %03o), now to its owner only (mode %03o)",
                          authFile_, *wider, *wider & 0700u);
    }
    // The store loads, checks and watches the file. Its result is not consulted: a server whose
    // store cannot be opened still starts (and refuses every user when authentication is on).
    OpenUserStore(authFile_);
    return 0;
  } catch (...) {
    MainLog().LogMessage(__LINE__, LOG_SOURCE, __LINE__,
                         "Exception error caught in function HULM::SetAuthentication()");
    return 0;
  }
}

int HULM::SetStatusFile(const char* file) {
  try {
    return StoreRootedPath(&statusFile_, file,
                           "Memory allocation error saving Status Code file name");
  } catch (...) {
    return 0;  // swallowed: the server goes on without a status file
  }
}

int HULM::SetDefaultDocument(const char* name) {
  try {
    delete[] defaultDocument_;
    defaultDocument_ = CopyText(name != nullptr ? name : "");
    if (defaultDocument_ == nullptr) {
      MainLog().LogError(__LINE__, LOG_SOURCE, __LINE__,
                         "Memory allocation error saving the DefaultDocument name()");
    }
  } catch (...) {
    MainLog().LogMessage(__LINE__, LOG_SOURCE, __LINE__,
                         "Exception error caught in function HULM::SetDefaultDocument()");
  }
  return 0;
}

char* HULM::GetDocumentHome(char* buffer, int size) {
  try {
    if (buffer == nullptr) {
      MainLog().LogError(__LINE__, LOG_SOURCE, __LINE__,
                         "NULL argument passed to GetDocumentHome()");
      return nullptr;
    }
    return CopyOut(documentHome_, buffer, size);
  } catch (...) {
    MainLog().LogMessage(__LINE__, LOG_SOURCE, __LINE__,
                         "Exception error caught in function HULM:GetDocumentHome()");
    return nullptr;
  }
}

char* HULM::GetCGIHome(char* buffer, int size) {
  try {
    if (buffer == nullptr) {
      MainLog().LogInfo(__LINE__, LOG_SOURCE, __LINE__, "NULL argument passed to GetCGIHome()");
      return nullptr;
    }
    return CopyOut(cgiHome_, buffer, size);
  } catch (...) {
    MainLog().LogError(__LINE__, LOG_SOURCE, __LINE__,
                       "Exception error caught in function HULM:GetCGIHome()");
    return nullptr;
  }
}

char* HULM::GetDefaultDocument(char* buffer, int size) {
  try {
    if (buffer == nullptr) {
      MainLog().LogError(__LINE__, LOG_SOURCE, __LINE__,
                         "NULL argument passed to GetDefaultDocument()");
      return nullptr;
    }
    return CopyOut(defaultDocument_, buffer, size);
  } catch (...) {
    MainLog().LogMessage(__LINE__, LOG_SOURCE, __LINE__,
                         "Exception error caught in function HULM::GetDefaultDocument()");
    return nullptr;
  }
}
