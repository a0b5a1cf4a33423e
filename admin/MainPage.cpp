// The administration home page.
#include "admin/MainPage.h"

#include "admin/AdminPages.h"

namespace {

// A page outside the local network that shows the address the Internet sees the caller under:
// the one to give friends who browse the library from outside.
constexpr const char* kPublicAddressPage = "https://ifconfig.me/";

struct MenuEntry {
  const char* format;
  const char* pageId;
};

// The index builder changes a file, so its entry is a form; the others only show pages.
const MenuEntry kMenu[] = {
    {"      <form method=\"POST\" action=\"%s%s%s\"><p align=\"left\"><button type=\"submit\" "
     "name=\"Build\" value=\"Index\" style=\"%s\"><b>Build Search Index</b></button></p></form>",
     "BUILD_INDEX"},
    {"      <p align=\"left\"><a href=\"%s%s%s\"><b>Build Image Thumbnails</b></a></p>",
     "BUILD_THUMBNAILS_ASK"},
    {"      <p align=\"left\"><a href=\"%s%s%s\"><b>Page Display Setup</b></a></p>", "DISPLAY_SETUP"},
    {"      <p align=\"left\"><a href=\"%s%s%s\"><b>User Access - IDs and Passwords</b></a></p>",
     "USER_ACCESS"},
};

}  // namespace

int DisplayMainPage(AdminRun& run) {
  try {
    DisplayStart(run, "Main Page");
    for (const MenuEntry& entry : kMenu) {
      SendToBrowser(entry.format, kConfigProgram, kPageArgument, entry.pageId, kLinkButtonStyle);
      SendToBrowser("      <br>\n");
    }
    SendToBrowser("      <p align=\"left\"><a href=\"%s\"><b>Tell Me My IP Address</b></a></p>",
                  kPublicAddressPage);
    SendToBrowser("\t\t\t<hr>");
  } catch (...) {
    AdminMessage(run, LOG_SOURCE, __LINE__, "Exception trapped in function DisplayMainPage()");
  }
  return 0;
}

int RestrictAccessSetup(AdminRun&) { return 0; }
