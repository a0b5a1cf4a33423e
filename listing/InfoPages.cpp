#include "listing/InfoPages.h"

#include "listing/PageDecoration.h"
#include "platform/TextFile.h"
#include "runtime/InstallPaths.h"
#include "runtime/TextHelpers.h"

// Short bodies until the full information pages are written.

int DisplayDocFile(const char* helpDocument) {
  char path[1024];
  if (GetHelpPath(helpDocument, path, sizeof path) == 0) FileToStdio(path);
  return 0;
}

void DisplyAbout() {
  platform::out::Printf("<p><b>%s</b></p>\n", kCreditText);
  platform::out::Printf("  </BODY>\n");
  platform::out::Printf("</HTML>\n");
  platform::out::Flush();
}

int ChangeUserPage() {
  platform::out::Printf("<hr><p>Password changes are not available yet.</p>\n");
  return 0;
}

int ChangeUserPassword(const char*) {
  platform::out::Printf("<hr><p>Password changes are not available yet.</p>\n");
  return 1;
}
