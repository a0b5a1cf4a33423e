/*
 * Builds a folder's listing page. The path is shortened for display and decoded, and the kinds of
 * entries present decide which sections appear. The header is written first, then the sections for
 * other files, images and subfolders, each after a rule. An empty-folder notice and a repeated
 * breadcrumb may follow before the page end. Exceptions are logged and the answer is 0 regardless.
 */
#include "listing/FolderPage.h"

#include <cstring>
#include <string>

#include "listing/ImagePage.h"
#include "listing/ListingSections.h"
#include "pages/PageRun.h"
#include "pages/PageText.h"
#include "pages/PageDecoration.h"
#include "pages/PageFrame.h"
#include "platform/TextFile.h"
#include "runtime/TextHelpers.h"

namespace {

void Rule() { platform::out::Printf("    <hr>\n\n"); }

}  // namespace

int DisplayPage(PageRun& run, const char* folderPath, int pageNumber) {
  try {
    // The copy is capped at 1023 characters because StripRootPath works in place on it.
    std::string relative = std::string(folderPath).substr(0, 1023);
    StripRootPath(run, relative.data());
    // The size is brought back in line with the text that StripRootPath shortened in place.
    relative.resize(std::strlen(relative.c_str()));
    const std::string decodedFolder = DecodedPath(folderPath);

    int images = 0, others = 0, folders = 0;
    FileTypesExist(run, decodedFolder.c_str(), &images, &others, &folders);
    int imageCount = 0, pageCount = 0;
    if (images) GetImageCount(run, decodedFolder.c_str(), imageCount, pageCount, pageNumber);

    char title[1024];
    GetTitle(run, folderPath, "Lumarel - Listing", title, sizeof title);
    const int shown =
        DisplayHeader(run, title, relative.c_str(), folderPath, pageCount, pageNumber);

    if (others) {
      Rule();
      BuildNonImagePage(run, decodedFolder.c_str());
    }
    const std::string decodedRelative = DecodedPath(relative.c_str());
    if (images) {
      Rule();
      _tmain(run, decodedRelative.c_str(), pageNumber);
    }
    if (folders) {
      Rule();
      BuildFolderLinks(run, decodedFolder.c_str());
    }
    // The empty notice is shown only when no kind of entry exists and the header reported 0.
    if (!images && !others && !folders && shown == 0) {
      Rule();
      platform::out::Printf("    <p>This folder is empty</p>\n");
    }
    // Folders two or more levels below the document folder repeat the breadcrumb at the foot.
    std::string standardized = decodedRelative;
    StandardizePath(standardized.data());
    // For example, "\a\b" has two backslashes and gets the footer, while "\a" does not.
    if (CountChars(standardized.c_str(), '\\') > 1) {
      platform::out::Printf("    <hr>\n");
      DisplayPath(run, relative.c_str(), pageCount, pageNumber);
    }
    DisplayEnd(run, folderPath, "MervaneListing.hlp");
  } catch (...) {
    run.Message(LOG_SOURCE, __LINE__, "Exception error caught in function DisplayPage()");
  }
  return 0;
}
