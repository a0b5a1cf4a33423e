#include "admin/AdminRouting.h"

#include <strings.h>

#include <new>
#include <string>

#include "admin/AdminPages.h"
#include "admin/BuildIndex.h"
#include "admin/BuildThumbnails.h"
#include "admin/DisplaySetup.h"
#include "admin/Help.h"
#include "admin/MainPage.h"
#include "admin/UserAccess.h"
#include "pages/PageRun.h"
#include "platform/TextFile.h"
#include "runtime/DisplaySettings.h"
#include "runtime/InstallPaths.h"
#include "runtime/StateChangeOrigin.h"
#include "runtime/TextHelpers.h"
#include "runtime/accounts/UserStore.h"

namespace {

// The button a result page offers to go back to the page it came from.
enum class BackButton { kNone, kSetup, kUsers };

// Whether a page writes a file or an account, switches authentication or starts a builder: such
// a page runs only for a POST from this server's own pages.
enum class Effect { kShows, kChanges };

struct PageRow {
  const char* id;
  int (*show)(AdminRun& run);
  bool rule;
  BackButton extra;
  const char* help;
  bool credit;
  Effect effect = Effect::kShows;
};

int ShowHelpDocument(AdminRun& run) {
  char helpFile[1024];
  AdminArgument(run, "PAGE_TO_DISPLAY", helpFile, sizeof helpFile);
  return DisplayHelpPage(run, helpFile);
}

int DeleteUsersOfCurrentUser(AdminRun& run) { return DeleteUsers(run, run.currentUser); }

// Tried in this order; the first row whose id equals the request's (case ignored) wins. The last
// four columns are what DisplayEnd is given after the page.
const PageRow kPages[] = {
    {"", DisplayMainPage, true, BackButton::kNone, "MAIN_PAGE_HELP", true},
    {"USER_ACCESS", DisplayUserAccess, true, BackButton::kNone, "USER_ACCOUNT_MANAGER_HELP", true},
    {"SERVER_RESTRICT_ACCESS", RestrictAccessSetup, true, BackButton::kNone, nullptr, true},
    {"BUILD_THUMBNAILS", BuildThumbnails, true, BackButton::kNone, nullptr, true, Effect::kChanges},
    {"BUILD_THUMBNAILS_ASK", BuildThumbnailsAsk, true, BackButton::kNone, nullptr, true},
    {"BUILD_INDEX", BuildSearchIndex, true, BackButton::kNone, nullptr, true, Effect::kChanges},
    {"DISPLAY_PAGE", ShowHelpDocument, true, BackButton::kNone, nullptr, true},
    {"DISPLAY_SETUP_RESET_DEFAULTS", DisplayPageREstoreDefaultSettings, false, BackButton::kSetup,
     nullptr, true, Effect::kChanges},
    {"ABOUT_MERVANE", DisplayAboutPage, false, BackButton::kNone, nullptr, false},
    {"DISPLAY_SETUP_UPDATE", DisplaySetupUpdate, false, BackButton::kSetup, nullptr, true,
     Effect::kChanges},
    {"RESET_PASSWORD", ResetUserPassword, true, BackButton::kUsers, nullptr, true,
     Effect::kChanges},
    {"AUTH_STATE", SetAuthenticationState, true, BackButton::kNone, nullptr, true,
     Effect::kChanges},
    {"ADD_NEW_USER", AddUserAccount, true, BackButton::kUsers, nullptr, true, Effect::kChanges},
    {"DELETE_USERS", DeleteUsersOfCurrentUser, true, BackButton::kUsers, nullptr, true,
     Effect::kChanges},
    {"MAIN_PAGE_HELP", MainPageHelp, true, BackButton::kNone, nullptr, true},
    {"DISPLAY_SETUP_HELP", PageDisplaySetupHelp, true, BackButton::kNone, nullptr, true},
    {"DISPLAY_SETUP", PageDisplaySetup, true, BackButton::kNone, "DISPLAY_SETUP_HELP", true},
    {"USER_ACCOUNT_MANAGER_HELP", UserAccountManagerHelp, true, BackButton::kNone, nullptr, true},
};

std::string BackButtonHtml(BackButton button) {
  if (button == BackButton::kNone) return {};
  const bool setup = button == BackButton::kSetup;
  char icon[256];
  std::snprintf(icon, sizeof icon, "%s",
                setup ? "/na/icons/BackToPageSetupButton.gif"
                      : "/na/icons/BackToUserAccountManagerButton.gif");
  ForwardSlash(icon);
  char html[1024];
  std::snprintf(html, sizeof html, "    <a href=\"%s%s%s\"><img src=\"%s\" border=\"0\"></a>",
                kConfigProgram, kPageArgument, setup ? "DISPLAY_SETUP" : "USER_ACCESS", icon);
  return html;
}

void ShowInvalidPage(const AdminRun& run, const char* pageId) {
  DisplayStart(run, "Invalid Configuration Option");
  SendToBrowser("Invalid Page request '%s'\n", HtmlEscape(pageId).c_str());
}

void RefuseAccess(const AdminRun& run) {
  DisplayStart(run, "Access Denied");
  platform::out::Write("Only administrators may access this page.\n");
  DisplayEnd(run, true, nullptr, nullptr, true);
}

// A change asked for by a link, or by a form of another web site that the administrator's
// browser sent with the credentials it resends by itself, is refused and logged.
bool ChangeAllowed(const AdminRun& run, const PageRow& row) {
  if (row.effect != Effect::kChanges) return true;
  const StateChangeCheck check = CheckStateChange(run.arguments.text);
  if (check.allowed) return true;
  if (run.log) {
    run.log->LogPrintf(
        "Refused %s by user '%s': not a POST from this server's pages (method '%s', origin '%s')",
        row.id, run.currentUser, check.method.c_str(), check.origin.c_str());
  }
  RefuseAccess(run);
  return false;
}

void Route(AdminRun& run, const char* pageId) {
  for (const PageRow& row : kPages) {
    if (strcasecmp(pageId, row.id) != 0) continue;
    if (!ChangeAllowed(run, row)) return;
    row.show(run);
    const std::string extra = BackButtonHtml(row.extra);
    DisplayEnd(run, row.rule, extra.empty() ? nullptr : extra.c_str(), row.help, row.credit);
    return;
  }
  ShowInvalidPage(run, pageId);
  DisplayEnd(run, true, nullptr, nullptr, true);
}

// Administrators always; everybody while authentication is off. A user the store does not hold
// has no administrator flag, and a store that cannot be read counts as authentication on.
bool Admitted(const AdminRun& run) {
  if (GetUserAdminFlag(run.currentUser) == 1) return true;
  return SetAuthState(AUTH_STATE_QUERY) != AUTH_STATE_ON;
}

// Settings, log and the writer's hooks. False when the log cannot be created.
bool SetUp(AdminRun& run) {
  run.displaySettings = std::make_unique<Config>(kDisplaySettingsFile);
  run.settings = run.displaySettings.get();
  char logName[1024] = {};
  MakeLogFileName("MervaneConfig.log", logName, sizeof logName);
  run.log.reset(new (std::nothrow) LogFile(logName));
  if (!run.log) {
    SendToBrowser("FATAL ERROR, unable to create the log file '%s'\n", logName);
    return false;
  }
  SetDisplaySettingsWriterHooks(
      {run.log.get(), run.settings, [&run](int reset) { DisplayConfigWritten(run, reset); }});
  return true;
}

}  // namespace

int RunConfig(AdminRun& run) {
  try {
    if (!SetUp(run)) return -1;
    // A text naming nobody (a browser that added its own user pair) gets no administrator.
    GetSignedInUser(run.arguments.text, run.currentUser, sizeof run.currentUser);
    LoadUserStore();
    if (!Admitted(run)) {
      RefuseAccess(run);
      return 0;
    }
    char pageId[1024] = {};
    AdminArgument(run, "PAGE=", pageId, sizeof pageId);
    Route(run, pageId);
    platform::out::Flush();
  } catch (...) {
    AdminMessage(run, LOG_SOURCE, __LINE__, "Exception trapped in function main()");
  }
  return 0;
}
