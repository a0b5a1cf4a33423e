// The help pages: a document of the help folder copied into the page unchanged.
#include "admin/Help.h"

#include <cstring>

#include "admin/AdminPages.h"
#include "runtime/InstallPaths.h"
#include "runtime/TextHelpers.h"

namespace {

// A plain file name of the help folder: no folder separator of either kind and no ".." in it, so the
// name cannot climb out of the folder on any file system.
bool PlainDocumentName(const char* name) {
  return name && name[0] && !std::strpbrk(name, "\\/") && !std::strstr(name, "..");
}

// Writes the page start and copies the document; a document that is missing, or whose path cannot
// be formed, leaves the page with its title alone.
void ShowDocument(AdminRun& run, const char* title, const char* helpFile) {
  char path[1024];
  const bool formed = PlainDocumentName(helpFile) && GetHelpPath(helpFile, path, sizeof path) == 0;
  DisplayStart(run, title);
  if (formed) FileToStdio(path);
}

}  // namespace

int MainPageHelp(AdminRun& run) {
  try {
    ShowDocument(run, "Main Page Help", "MervaneConfigMain.hlp");
  } catch (...) {
    AdminMessage(run, LOG_SOURCE, __LINE__, "Exception trapped in function MainPageHelp()");
  }
  return 0;
}

int PageDisplaySetupHelp(AdminRun& run) {
  try {
    ShowDocument(run, "Page Display Setup Help", "MervaneConfigPageDisplaySetup.hlp");
  } catch (...) {
    AdminMessage(run, LOG_SOURCE, __LINE__, "Exception trapped in function PageDisplaySetupHelp");
  }
  return 0;
}

int UserAccountManagerHelp(AdminRun& run) {
  try {
    ShowDocument(run, "User Account Manager", "MervaneConfigUserAccountManager.hlp");
  } catch (...) {
    AdminMessage(run, LOG_SOURCE, __LINE__,
                 "Exception trapped in function UserAccountManagerHelp()");
  }
  return 0;
}

int DisplayHelpPage(AdminRun& run, const char* helpFile) {
  try {
    if (!PlainDocumentName(helpFile) && helpFile && helpFile[0]) {
      AdminMessage(run, LOG_SOURCE, __LINE__, "Help document '%s' refused: not a plain file name",
                   helpFile);
    }
    ShowDocument(run, "", helpFile);
  } catch (...) {
    AdminMessage(run, LOG_SOURCE, __LINE__, "Exception trapped in function DisplayHelpPage()");
  }
  return 0;
}
