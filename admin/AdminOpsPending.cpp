// Stand-in pages for the account manager and the builders while they are not part of the build.
#include "admin/AdminOpsPending.h"

#include "admin/AdminPages.h"

namespace {

[[maybe_unused]] int NotAvailable(const char* title) {
  DisplayStart(title);
  SendToBrowser("<p>This page is not available in this version.</p>");
  return 0;
}

}  // namespace

#ifdef HULM_USER_ACCESS_PENDING
int DisplayUserAccess() { return NotAvailable("User Account Manager"); }
int SetAuthenticationState() { return NotAvailable("User Account Manager"); }
int ResetUserPassword() { return NotAvailable("User Account Manager"); }
int AddUserAccount() { return NotAvailable("User Account Manager"); }
int DeleteUsers(const char*) { return NotAvailable("User Account Manager"); }
#endif

#ifdef HULM_BUILD_THUMBNAILS_PENDING
int BuildThumbnails() { return NotAvailable("Build Thumbnails"); }
int BuildThumbnailsAsk() { return NotAvailable("Build Thumbnails"); }
#endif

#ifdef HULM_BUILD_INDEX_PENDING
int BuildSearchIndex() { return NotAvailable("Build Search Index"); }
#endif
