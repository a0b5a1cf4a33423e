#include "listing/RequestRouting.h"

#include <strings.h>

#include <cstdio>
#include <cstring>
#include <new>

#include "listing/FolderPage.h"
#include "listing/ImagePage.h"
#include "listing/InfoPages.h"
#include "pages/AccountState.h"
#include "pages/GalleryGeometry.h"
#include "pages/PageFrame.h"
#include "pages/PageRun.h"
#include "pages/PageText.h"
#include "platform/TextFile.h"
#include "runtime/ConfinedPath.h"
#include "runtime/DisplaySettings.h"
#include "runtime/InstallPaths.h"
#include "runtime/TextHelpers.h"

namespace {

constexpr std::size_t kPathPartMax = 1023;     // the request's path part
constexpr std::size_t kFolderPathMax = 10239;  // a folder path built from it
constexpr std::size_t kArgumentValueMax = 1023;

// The decoded value of a named argument, cut to its 1,024-byte buffer; empty when absent.
std::string Argument(const char* name, const char* query) {
  char value[2048] = {};
  if (GetCGIArgument(name, value, query, nullptr, 1) != 0) return {};
  value[kArgumentValueMax] = '\0';
  return value;
}

// A gallery page number past this is past the last page of any folder: it shows page 1.
constexpr int kMaxPageNumber = 1000000;

// IMAGE= names the image whose gallery page is shown; otherwise PAGE= holds the number.
int PageNumber(PageRun& run, const std::string& folderPath, const char* query) {
  const std::string image = Argument("IMAGE=", query);
  if (!image.empty()) return GetImagePage(run, folderPath.c_str(), image.c_str());
  return LeadingNumber(Argument("PAGE=", query), kMaxPageNumber);
}

// The help page: a help document below the document folder, never outside it.
void ShowHelp(PageRun& run, const std::string& value, const std::string& folderPath) {
  const ConfinedPath helpFile =
      ConfinePath(run.DocumentFolder() + value, run.DocumentFolder() + "\\",
                  {.decoding = PathDecoding::kNone,
                   .collapse = false,
                   .limit = 0,
                   .installation = run.installRoot});
  DisplayHeader(run, "Lumarel - Help", FixedHeader("<br>Streaming Media Server<br>Help").c_str(),
                nullptr, 0, 0);
  if (helpFile.legal) {
    FileToStdio(helpFile.path.c_str());
  } else {
    // Refused, but answered: a browser left without a single byte shows nothing useful.
    run.Warning(LOG_SOURCE, __LINE__, "User specified illegal help path '%s'", value.c_str());
    platform::out::Printf("<p>This help document cannot be shown.</p>\n");
  }
  DisplayEnd(run, folderPath.c_str(), nullptr);
}

// The fixed pages of "PAGE=". False when the value names none that is offered now.
bool ShowFixedPage(PageRun& run, const std::string& page, const std::string& argument,
                   const std::string& folderPath) {
  const char* id = page.c_str();
  if (AuthenticationOn() && strcasecmp(id, kPageChangePasswordInput) == 0) {
    DisplayHeader(run, "Lumarel - Change Password",
                  FixedHeader("<br>Streaming Media Server<br>Change Password").c_str(), nullptr, 0,
                  0);
    ChangeUserPage(run);
    DisplayEnd(run, folderPath.c_str(), "MervaneListingChangePassword.hlp");
    return true;
  }
  if (AuthenticationOn() && strcasecmp(id, kPageChangePassword) == 0) {
    DisplayHeader(run, "Lumarel - Password Updated",
                  FixedHeader("<br>Streaming Media Server<br>Password Updated").c_str(), nullptr, 0,
                  0);
    ChangeUserPassword(run, argument.c_str());
    DisplayEnd(run, folderPath.c_str(), nullptr);
    return true;
  }
  if (strcasecmp(id, kPageAbout) == 0) {
    DisplayHeader(run, "Lumarel - About",
                  FixedHeader("<br>Streaming Media Server<br>About").c_str(), nullptr, 0, 0);
    DisplyAbout(run);
    return true;
  }
  if (strcasecmp(id, kPageFAQ) == 0) {
    DisplayHeader(run, "Lumarel - FAQ",
                  FixedHeader("<br>Streaming Media Server<br>User FAQ").c_str(), nullptr, 0, 0);
    DisplayDocFile(run, "MervaneUserFAQ.hlp");
    DisplayEnd(run, folderPath.c_str(), nullptr);
    return true;
  }
  return false;
}

}  // namespace

namespace {

void ShowFolder(PageRun& run, const std::string& folderPath, int page) {
  DisplayPage(run, CheckedFolderPath(run, folderPath).c_str(), page == 0 ? 1 : page);
}

void RouteArgumentForm(PageRun& run, const std::string& argument) {
  std::string pathPart = argument.substr(0, argument.find('&')).substr(0, kPathPartMax);
  const std::string folderPath = BuildFolderPath(run, pathPart).substr(0, kFolderPathMax);

  const std::string help = Argument("Help=", argument.c_str());
  if (!help.empty()) {
    ShowHelp(run, help, folderPath);
    return;
  }
  if (ShowFixedPage(run, Argument("PAGE=", argument.c_str()), argument, folderPath)) return;
  ShowFolder(run, folderPath, PageNumber(run, folderPath, argument.c_str()));
}

// A conventional CGI host's request: folder and page number only.
void RouteEnvironmentForm(PageRun& run) {
  char folderPath[kFolderPathMax + 1];
  GetPath(run, folderPath, sizeof folderPath);
  const char* query = run.arguments.text;
  ShowFolder(run, folderPath, query ? PageNumber(run, folderPath, query) : 0);
}

}  // namespace

std::string CheckedFolderPath(const PageRun& run, const std::string& folderPath) {
  std::string mediaRoot = run.DocumentFolder() + "\\" + run.mediaRoot;
  StandardizePath(mediaRoot.data());
  // The check runs on the decoded path: an encoded "%2f" is a separator on the host as well, so
  // "x%2f..%2f.." climbs just as "x\..\.." does. Pages read the file system through a 1,024-byte
  // decoded path; a longer one is refused rather than cut into another folder.
  const PathRule rule = {.decoding = PathDecoding::kPercentPlusSpace,
                         .collapse = false,
                         .limit = 1024,
                         .installation = run.installRoot};
  if (ConfinePath(folderPath, mediaRoot, rule).legal) return folderPath;
  run.Warning(LOG_SOURCE, __LINE__, "User specified illegal path '%s', resetting path to root",
              folderPath.c_str());
  return mediaRoot;
}

int RunListing(PageRun& run) {
  try {
    const int ready = run.SetUp("MervaneListing.log");
    if (ready != 1) return ready;
    if (run.arguments.fromServer) {
      RouteArgumentForm(run, run.arguments.text);
    } else {
      RouteEnvironmentForm(run);
    }
  } catch (...) {
    run.Message(LOG_SOURCE, __LINE__, "Exception error caught in function main()");
  }
  platform::out::Finish();  // the page is whole: the server may end the response now
  return 0;
}
