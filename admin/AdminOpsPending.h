#pragma once
// The account manager and builder pages the page table calls. Each comes from its own header once
// that page is built; until then a stand-in page (AdminOpsPending.cpp) says it is not available.
// All of them write their own DisplayStart and leave DisplayEnd to the routing.

#if __has_include("admin/UserAccess.h")
#include "admin/UserAccess.h"
#else
#define HULM_USER_ACCESS_PENDING 1
int DisplayUserAccess();
int SetAuthenticationState();
int ResetUserPassword();
int AddUserAccount();
int DeleteUsers(const char* currentUser);
#endif

#if __has_include("admin/BuildThumbnails.h")
#include "admin/BuildThumbnails.h"
#else
#define HULM_BUILD_THUMBNAILS_PENDING 1
int BuildThumbnails();
int BuildThumbnailsAsk();
#endif

#if __has_include("admin/BuildIndex.h")
#include "admin/BuildIndex.h"
#else
#define HULM_BUILD_INDEX_PENDING 1
int BuildSearchIndex();
#endif
