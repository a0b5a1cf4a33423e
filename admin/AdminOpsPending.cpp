// Stand-in pages for the account manager and the builders while their sources are not part of the
// build. This file goes when UserAccess.cpp, BuildThumbnails.cpp and BuildIndex.cpp land.
#include "admin/AdminPages.h"
#include "admin/BuildIndex.h"
#include "admin/BuildThumbnails.h"
#include "admin/UserAccess.h"

namespace {

int NotAvailable(const char* title) {
  DisplayStart(title);
  SendToBrowser("<p>This page is not available in this version.</p>");
  return 0;
}

}  // namespace

int DisplayUserAccess() { return NotAvailable("User Account Manager"); }
int SetAuthenticationState() { return NotAvailable("User Account Manager"); }
int ResetUserPassword() { return NotAvailable("User Account Manager"); }
int AddUserAccount() { return NotAvailable("User Account Manager"); }
int DeleteUsers(const char*) { return NotAvailable("User Account Manager"); }
int BuildThumbnails() { return NotAvailable("Build Thumbnails"); }
int BuildThumbnailsAsk() { return NotAvailable("Build Thumbnails"); }
int BuildSearchIndex() { return NotAvailable("Build Search Index"); }
