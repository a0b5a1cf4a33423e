// The TLS settings of hulm.conf: the port, the certificate pair and whether the plain port sends
// clients there. Without HULM_TLSPort the server speaks plain HTTP only and logs nothing of TLS.
#include <strings.h>

#include <cstdlib>
#include <memory>
#include <new>
#include <string>

#include "platform/TlsServer.h"
#include "runtime/InstallPaths.h"
#include "server/HULM.h"

namespace {

constexpr int kValueSize = 1024;

// A value names a file below the installation root, unless it starts at the host's root.
std::string RootedPath(const char* value) {
  if (value[0] == '\\' || value[0] == '/') return value;
  char root[kValueSize] = {};
  GetRootInstallPath(root, sizeof root);
  return std::string(root) + "\\" + value;
}

}  // namespace

int HULM::SetTlsSettings() {
  int lm = __LINE__;
  try {
    tls_.reset();
    tlsPort_.number = 0;
    tlsRequired_ = false;
    if (settings_ == nullptr) return 0;
    char value[kValueSize] = {};
    auto lookup = [&](const char* key) {
      return settings_->FindFirst_A(key, value, sizeof value) == 0 && value[0] != '\0';
    };
    if (!lookup("HULM_TLSPort")) return 0;

    lm = __LINE__;
    const long port = std::strtol(value, nullptr, 10);
    if (port < 1 || port > 65535) {
      MainLog().LogError(__LINE__, LOG_SOURCE, lm, "HULM_TLSPort '%s' is no port, TLS is off",
                         value);
      return 0;
    }
    if (!lookup("HULM_TLSCertificate")) {
      MainLog().LogError(__LINE__, LOG_SOURCE, lm,
                         "HULM_TLSPort is set but HULM_TLSCertificate is missing, TLS is off");
      return 0;
    }
    const std::string certificate = RootedPath(value);
    if (!lookup("HULM_TLSKey")) {
      MainLog().LogError(__LINE__, LOG_SOURCE, lm,
                         "HULM_TLSPort is set but HULM_TLSKey is missing, TLS is off");
      return 0;
    }
    const std::string key = RootedPath(value);

    lm = __LINE__;
    std::unique_ptr<platform::TlsServer> tls(new (std::nothrow) platform::TlsServer);
    if (tls == nullptr) return 0;
    std::string error;
    if (!tls->Load(certificate, key, error)) {
      MainLog().LogError(__LINE__, LOG_SOURCE, lm,
                         "TLS certificate '%s' or key '%s' could not be loaded, TLS is off: %s",
                         certificate.c_str(), key.c_str(), error.c_str());
      return 0;
    }
    tls_ = std::move(tls);
    tlsPort_.number = static_cast<std::uint16_t>(port);
    tlsRequired_ = lookup("HULM_TLSRequired") && strcasecmp(value, "yes") == 0;
  } catch (...) {
    MainLog().LogMessage(__LINE__, LOG_SOURCE, lm,
                         "Exception error caught in function HULM::SetTlsSettings()");
  }
  return 0;
}
