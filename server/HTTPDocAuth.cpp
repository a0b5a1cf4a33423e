// The authentication gate: every request outside /NA/ carries Basic credentials of a user the
// account store knows, whenever the store has authentication switched on. Nothing is remembered
// between requests; each one is checked anew against the store, which reloads its file when
// another program changes it.
#include <string.h>

#include "runtime/TextHelpers.h"
#include "runtime/accounts/UserStore.h"
#include "server/GateRules.h"
#include "server/HTTPDoc.h"
#include "server/HULM.h"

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
  char password[kMaxCredentialLength + 1] = {};
  try {
    char authorization[kCredentialsSize];
    if (GetHeaderValue("Authorization", authorization, sizeof authorization) == nullptr) {
      authorization[0] = '\0';
    }
    char name[kMaxCredentialLength + 1];
    const bool found =
        SplitCredentials(authorization, name, sizeof name, password, sizeof password);
    explicit_bzero(authorization, sizeof authorization);
    if (!found) return result;

    CopyToBuffer(userName_, sizeof userName_, name);
    int adminFlag = 0;
    result = AuthenticateUser(userName_, password, &adminFlag);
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
  } catch (...) {
    explicit_bzero(password, sizeof password);
    MainLog().LogMessage(__LINE__, LOG_SOURCE, __LINE__,
                         "Exception error caught in function HTTPDoc::Authenticate()");
    return result;
  }
}
