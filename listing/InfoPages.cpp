// The document pages: a help document of the installation's help folder copied into the page.
#include "listing/InfoPages.h"

#include "pages/PageRun.h"
#include "runtime/InstallPaths.h"
#include "runtime/TextHelpers.h"

int DisplayDocFile(const PageRun& run, const char* helpDocument) {
  try {
    char path[1024];
    // A document that is missing leaves the page with its header and end only.
    if (helpDocument && GetHelpPath(helpDocument, path, sizeof path) == 0) FileToStdio(path);
  } catch (...) {
    run.Message(LOG_SOURCE, __LINE__, "Exception error caught in DisplayDocFile()");
  }
  return 0;
}
