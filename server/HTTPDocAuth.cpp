// The authentication gate: every request outside /NA/ carries Basic credentials of a user the
// account store knows, whenever the store has authentication switched on. Nothing is remembered
// between requests; each one is checked anew against the store, which reloads its file when
// another program changes it.
#include <string.h>

#include <chrono>
#include <cstdint>
#include <thread>
#include <cstring>
#include <ctime>
#include <optional>
#include <string>

#include "runtime/TextHelpers.h"
#include "runtime/accounts/UserStore.h"
#include "server/GateRules.h"
#include "server/HTTPDoc.h"
#include "server/HULM.h"
#include "server/StreamLink.h"

namespace {

// A wrong guess costs the guesser time, not the server: only the refused request's worker waits.
constexpr auto kRefusalPause = std::chrono::milliseconds(3000);

void LogHold(std::uint32_t address, const AuthFailCounter& fails) {
  const auto* ip = reinterpret_cast<const unsigned char*>(&address);
  MainLog().LogPrintf(
      "Sign-ins from %d.%d.%d.%d refused without a check for %lld seconds after %d failures",
      ip[0], ip[1], ip[2], ip[3], static_cast<long long>(fails.Window().count()), fails.Limit());
}

}  // namespace

int HTTPDoc::AuthenticationRequired() {
  try {
    if (SetAuthState(AUTH_STATE_QUERY) == AUTH_STATE_OFF) return 0;
    char url[kGateUrlSize];
    GetURLInfo(nullptr, 0, url, sizeof url, nullptr, 0, nullptr, 0, nullptr, 0);
    return IsOpenPath(url) ? 0 : 1;
  } catch (...) {
    MainLog().LogMessage(__LINE__, LOG_SOURCE, __LINE__,
                         "Exception caught in function HTTPDoc::AuthenticationRequired()");
    return 1;
  }
}

int HTTPDoc::Authenticate() {
  int result = 1;
  guessRefused_ = false;
  try {
    char authorization[kCredentialsSize];
    if (GetHeaderValue("Authorization", authorization, sizeof authorization) == nullptr) {
      authorization[0] = '\0';
    }
    // No credentials at all: the first request of every visit, nothing to check or to count.
    if (authorization[0] == '\0') return result;

    AuthFailCounter* fails = server_ != nullptr ? &server_->AuthFails() : nullptr;
    const std::uint32_t address = peer_.sin_addr.s_addr;
    if (fails != nullptr && !fails->Admit(address)) {
      explicit_bzero(authorization, sizeof authorization);
      return result;
    }
    // The slot Admit gave is returned whatever happens; a check that failed by an exception
    // counts as a wrong guess.
    bool failed = true;
    const auto settle = [&] {
      if (fails != nullptr && fails->Settle(address, failed)) LogHold(address, *fails);
    };
    try {
      result = CheckCredentials(authorization);
    } catch (...) {
      settle();
      throw;
    }
    failed = result != 0;
    guessRefused_ = failed;
    settle();
    return result;
  } catch (...) {
    MainLog().LogMessage(__LINE__, LOG_SOURCE, __LINE__,
                         "Exception error caught in function HTTPDoc::Authenticate()");
    return result;
  }
}

int HTTPDoc::CheckCredentials(char* authorization) {
  char password[kMaxCredentialLength + 1] = {};
  char name[kMaxCredentialLength + 1];
  const bool found = SplitCredentials(authorization, name, sizeof name, password, sizeof password);
  explicit_bzero(authorization, kCredentialsSize);
  if (!found) return 1;

  CopyToBuffer(userName_, sizeof userName_, name);
  int adminFlag = 0;
  const int result = AuthenticateUser(userName_, password, &adminFlag);
  explicit_bzero(password, sizeof password);
  if (result == 0) return 0;
  if (result == AUTH_CORRUPTED) {
    MainLog().LogMessage(__LINE__, LOG_SOURCE, __LINE__,
                         "ERROR: Authenticaton file 'USER.CONF' is corrupted, unable to "
                         "authenticate users!");
  } else {
    MainLog().LogPrintf("Authentication failed for user '%s', rc = %d", userName_, result);
  }
  return result;
}

void HTTPDoc::RefuseCredentials() {
  if (guessRefused_) std::this_thread::sleep_for(kRefusalPause);
  HTTPError(401);
  FlushOutput();
}

bool HTTPDoc::AdmitStreamLink() {
  try {
    if (server_ == nullptr || server_->GetStreamSecret().empty() || request_ == nullptr) {
      return false;
    }
    char method[16];
    std::string url(static_cast<std::size_t>(requestSize_) + 1, '\0');
    GetURLInfo(method, sizeof method, url.data(), static_cast<int>(url.size()), nullptr, 0,
               nullptr, 0, nullptr, 0);
    url.resize(std::strlen(url.c_str()));
    if (std::strcmp(method, "GET") != 0 && std::strcmp(method, "HEAD") != 0) return false;
    const std::optional<StreamLinkGrant> grant =
        CheckStreamPath(server_->GetStreamSecret(), url, std::time(nullptr));
    if (!grant) return false;
    CopyToBuffer(userName_, sizeof userName_, grant->user);
    streamPath_ = grant->path;
    return true;
  } catch (...) {
    MainLog().LogMessage(__LINE__, LOG_SOURCE, __LINE__,
                         "Exception error caught in function HTTPDoc::AdmitStreamLink()");
    return false;
  }
}
