/*
 * Reads the title, header and footer texts through one shared lookup and writes the closing credit
 * link. Each getter only names its key and its default. Lookup clears the output first, so an
 * empty result from the folder file lets the site file and then the default be tried.
 */
#include "pages/PageDecoration.h"

#include <cstdio>

#include "pages/PageInfoFiles.h"
#include "platform/TextFile.h"
#include "runtime/Config.h"
#include "runtime/LogFile.h"

namespace {

// The first value of key in the folder file, else in the site file, else the default.
int Lookup(PageRun& run, const char* key, const char* folderPath, const char* defaultText,
           char* output, int size, const char* operation) {
  // A missing buffer or a size of zero answers 1 before anything is written, since both output[0]
  // and output[size - 1] would fall outside it.
  if (!output || size <= 0) return 1;
  output[0] = '\0';
  try {
    if (Config* folder = FolderPageInfo(run, folderPath)) folder->FindFirst_A(key, output, size);
    if (!output[0]) SitePageInfo(run)->FindFirst_A(key, output, size);
    if (!output[0] && defaultText) std::snprintf(output, size, "%s", defaultText);
  } catch (...) {
    // An exception still answers 0, and the next step cuts whatever was written so far at size -
    // 1.
    DebugPrintf(kDebugLog, "MSC: Exception generated in %s()", operation);
  }
  output[size - 1] = '\0';
  return 0;
}

}  // namespace

int GetTitle(PageRun& run, const char* folderPath, const char* defaultTitle, char* output,
             int size) {
  return Lookup(run, "TITLE", folderPath, defaultTitle, output, size, "GetTitle");
}

int GetHeader(PageRun& run, const char* folderPath, const char* defaultHeader, char* output,
              int size) {
  return Lookup(run, "Header", folderPath, defaultHeader, output, size, "GetHeader");
}

int GetFooter(PageRun& run, const char* folderPath, char* output, int size) {
  return Lookup(run, "Footer", folderPath, nullptr, output, size, "GetFooter");
}

void DisplayCredit() {
  platform::out::Printf("    <p align=\"centered\"><font size=\"%d\"><b><a href=\"%s\">%s</a></b>"
                        "</font></p>\n",
                        2, kCreditAddress, kCreditText);
  platform::out::Flush();
}
