/*
 * Builds the gallery section of a folder page: a table of thumbnail cells, rows by columns per
 * page, each cell linking to its image. _tmain joins the request path to the document folder,
 * confines it there and hands the full path to BuildPage. Every function walks the folder through
 * GetImageFileName. That function keeps its open directory search in the run's imageSearch, so a
 * start call ends any walk in progress and only one walk runs at a time. Rows, columns and
 * thumbnail bounds come from the run's settings through ReadGalleryGeometry.
 */
#include "listing/ImagePage.h"

#include <strings.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "pages/PageRun.h"
#include "pages/PageText.h"
#include "pages/GalleryGeometry.h"
#include "runtime/ConfinedPath.h"
#include "runtime/InstallPaths.h"
#include "runtime/TextHelpers.h"
#include "runtime/thumbnail/Thumbnail.h"

namespace {

// Size of the fixed path buffers that the paths here must fit, terminator included.
constexpr std::size_t kPathBuffer = 1024;
// Returned by _tmain when a joined path exceeds kPathBuffer.
constexpr int kResultBufferOverflow = 2100;

// Whole pages for the count, the last one possibly short.
std::int64_t PagesFor(std::int64_t count, std::int64_t perPage) {
  // Ceiling division: 25 images at 12 per page give 2 + 1 = 3 pages, 24 give exactly 2, and 0 give
  // 0.
  return count / perPage + (count % perPage ? 1 : 0);
}

// root\MediaFolder, then the relative path (joined directly when it starts with a backslash);
// false when it would not fit the 1,024-byte buffer of the original.
bool JoinDocumentPath(const PageRun& run, const char* relative, std::string& path) {
  path = std::string(run.installRoot) + "\\" + run.mediaFolder;
  if (relative && *relative) {
    if (relative[0] != '\\') path += '\\';
    path += relative;
  }
  // The +1 counts the terminating NUL, so 1,023 characters is the longest path accepted.
  return path.size() + 1 <= kPathBuffer;
}

// The handle is reset to invalid after closing, so a second close or a continuing GetImageFileName
// call finds no search.
void CloseImageSearch(PageRun& run) {
  if (run.imageSearch != kInvalidDirHandle) dirFindClose(run.imageSearch);
  run.imageSearch = kInvalidDirHandle;
}

bool IsGalleryImage(const PageRun& run, const platform::DirEntry& entry) {
  // Directories and hidden entries never join the gallery; after them reserved files go, and only
  // names that IsImageFile accepts for the run's image types remain.
  if (entry.attributes & (platform::kAttrHidden | platform::kAttrDirectory)) return false;
  if (ReservedFile(entry.name.c_str()) != 0) return false;
  return IsImageFile(run.imageTypes, entry.name.c_str()) == 1;
}

std::string Html(const std::string& text) { return HtmlEscape(text); }

}  // namespace

int GetImageFileName(PageRun& run, char* name, int nameSize, char* thumbName, int thumbNameSize,
                     int width, int height, int start, const char* folderPath) {
  try {
    // Outputs are emptied first, so every 0 return leaves them as empty strings.
    CopyToBuffer(name, nameSize, "");
    CopyToBuffer(thumbName, thumbNameSize, "");
    platform::DirEntry entry;
    if (start) {
      if (!folderPath) return 0;
      CloseImageSearch(run);
      // Leaves room for the four characters of the "\*.*" pattern plus the terminator, so 1,020
      // characters is the longest folder path that fits.
      if (std::strlen(folderPath) + 5 > kPathBuffer) return 0;
      run.imageSearch = dirFindFirst((std::string(folderPath) + "\\*.*").c_str(), &entry);
      if (run.imageSearch == kInvalidDirHandle) return 0;
    } else {
      if (run.imageSearch == kInvalidDirHandle) return 0;
      // Continuing past the last entry closes the search, so later continuing calls return 0 at
      // the handle check above.
      if (dirFindNext(run.imageSearch, &entry) != 0) {
        CloseImageSearch(run);
        return 0;
      }
    }
    // The first entry of a new search goes through the same filter, so subfolders and other
    // non-images are skipped before any name is returned.
    while (!IsGalleryImage(run, entry)) {
      if (dirFindNext(run.imageSearch, &entry) != 0) {
        CloseImageSearch(run);
        return 0;
      }
    }
    CopyToBuffer(name, nameSize, entry.name);
    if (thumbName) {
      // The thumbnail name is derived from the file's size, write time and the bounds as well as
      // its name.
      MakeThumbnailFileName(thumbName, thumbNameSize, entry.name.c_str(), entry.size,
                            entry.writeTime, width, height);
    }
    return 1;
  } catch (...) {
    if (run.log)
      run.log->LogMessage(__LINE__, LOG_SOURCE, __LINE__,
                          "Except error caught in function GetImageFileName()");
    return 0;
  }
}

int GetImageCount(PageRun& run, const char* folderPath, int& imageCount, int& pageCount,
                  int& pageNumber) {
  try {
    const GalleryGeometry g = ReadGalleryGeometry(run.settings);
    imageCount = 0;
    char name[1024], thumb[1024];
    // Counts by running a full walk, which ends with the search closed by the call that finds
    // nothing more.
    for (int found = GetImageFileName(run, name, sizeof name, thumb, sizeof thumb, g.width,
                                      g.height, 1, folderPath);
         found; found = GetImageFileName(run, name, sizeof name, thumb, sizeof thumb, g.width,
                                         g.height, 0, nullptr)) {
      ++imageCount;
    }
    pageCount = static_cast<int>(PagesFor(imageCount, g.PerPage()));
    // The unsigned compare also catches negative pages. With 3 pages, 4 becomes 1 and -1 (a huge
    // unsigned value) becomes 1. With no images, every positive page becomes 1.
    if (static_cast<unsigned>(pageCount) < static_cast<unsigned>(pageNumber)) pageNumber = 1;
  } catch (...) {
    if (run.log)
      run.log->LogMessage(__LINE__, LOG_SOURCE, __LINE__,
                          "Except error caught in function GetImageCount()");
  }
  return 0;
}

int GetImagePage(PageRun& run, const char* folderPath, const char* imageName) {
  try {
    if (!folderPath || !imageName) return 1;
    const GalleryGeometry g = ReadGalleryGeometry(run.settings);
    std::string encoded(folderPath);
    std::string decoded(encoded.size() + 1, '\0');
    // folderPath arrives URL-encoded, and a failed decode answers page 1. The output buffer is the
    // encoded length plus a terminator, and the next line trims it at the first NUL.
    if (TranslateCGIInput(encoded.data(), decoded.data(), 1) != 0) return 1;
    decoded.resize(std::strlen(decoded.c_str()));
    char name[1024], thumb[1024];
    std::int64_t position = 0;
    for (int found = GetImageFileName(run, name, sizeof name, thumb, sizeof thumb, g.width,
                                      g.height, 1, decoded.c_str());
         found; found = GetImageFileName(run, name, sizeof name, thumb, sizeof thumb, g.width,
                                         g.height, 0, nullptr)) {
      ++position;
      if (strcasecmp(name, imageName) == 0) {
        // A match stops the walk midway, so the search is closed here; a walk that reaches its end
        // has already closed itself.
        CloseImageSearch(run);
        // The image's 1-based position gives its page: the 13th image at 12 per page is on page 2.
        return static_cast<int>(PagesFor(position, g.PerPage()));
      }
    }
    return 1;
  } catch (...) {
    return 1;
  }
}

int BuildPage(PageRun& run, const char* folderPath, int rows, int columns, int width, int height,
              int pageNumber) {
  try {
    // The path is cut to 1,023 characters and StripRootPath edits it in place. The resize then
    // trims the string at the terminator that StripRootPath leaves, which gives the link prefix.
    std::string linkBase = std::string(folderPath).substr(0, kPathBuffer - 1);
    StripRootPath(run, linkBase.data());
    linkBase.resize(std::strlen(linkBase.c_str()));
    // Links carry names byte for byte, non-ASCII bytes escaped; the cell shows the name itself.
    const std::string link = Html(EscapeNonAscii(linkBase));

    // SendToBrowser takes a format, hence the doubled percent sign.
    SendToBrowser("    <table border=1 cellspacing=0 cellpadding=5 width=\"100%%\">\n");
    char name[1024], thumb[1024];
    // The first call fetches image 1, and the skip loop then moves to the page's first image. Page
    // 3 of a 4-by-3 grid skips 24, so its grid starts at image 25.
    int have =
        GetImageFileName(run, name, sizeof name, thumb, sizeof thumb, width, height, 1, folderPath);
    const std::int64_t skip = (std::int64_t(pageNumber) - 1) * rows * columns;
    for (std::int64_t i = 0; i < skip && have; ++i)
      have =
          GetImageFileName(run, name, sizeof name, thumb, sizeof thumb, width, height, 0, nullptr);

    // Rows after the last image write nothing; stop there rather than count through them.
    for (int row = 0; row < rows && have; ++row) {
      const bool opened = have;
      if (opened) SendToBrowser("      <tr>");
      // Each cell position calls GetImageFileName once, so a row ends with the next row's first
      // image already fetched; once the walk is over, the row's remaining cells are left out.
      for (int column = 0; column < columns; ++column) {
        if (have) {
          int thumbWidth = width, thumbHeight = height;
          // thumbWidth and thumbHeight start as the bounds, and their values after the call size
          // the img tag and the log line.
          const int built = BuildThumbNail(folderPath, name, thumb, thumbWidth, thumbHeight);
          if (built == 0 && run.log) {
            run.log->LogPrintf("Created thumb nail '%s%c%s' with a resolution of %dx%d", folderPath,
                               '\\', thumb, thumbWidth, thumbHeight);
          }
          const std::string image = Html(name), imageLink = Html(EscapeNonAscii(name)),
                            thumbnail = Html(EscapeNonAscii(thumb));
          SendToBrowser("        <td>");
          SendToBrowser("          <p><center>");
          // 0 or THUMB_EXISTED means there is a thumbnail file to show.
          if (built == 0 || built == THUMB_EXISTED) {
            SendToBrowser("            <a href=\"%s%c%s\"><img src=\"%s%c%s%s\" hspace=0 vspace=0 "
                          "border=0 width=%d height=%d></a>",
                          link.c_str(), '\\', imageLink.c_str(), link.c_str(), '\\',
                          GetThumbNailDirectory(), thumbnail.c_str(), thumbWidth, thumbHeight);
          } else {
            // No thumbnail could be made (a damaged file, a format without its decoder): the
            // picture is still linked, without a broken image.
            SendToBrowser("            <a href=\"%s%c%s\">No thumbnail</a>", link.c_str(), '\\',
                          imageLink.c_str());
          }
          SendToBrowser("            <font face = \"%s\"><br><b>%s</b>", "Comic Sans MS",
                        image.c_str());
          SendToBrowser("          </center></p>");
          SendToBrowser("        </td>");
        }
        have = GetImageFileName(run, name, sizeof name, thumb, sizeof thumb, width, height, 0,
                                nullptr);
      }
      if (opened) SendToBrowser("      </tr>");
    }
    SendToBrowser("    </Table>");
    // The grid usually stops before the folder's last image, which leaves the search open, so it
    // is closed here.
    CloseImageSearch(run);
  } catch (...) {
    if (run.log)
      run.log->LogMessage(__LINE__, LOG_SOURCE, __LINE__,
                          "Except error caught in function BuildPage()");
  }
  return 0;
}

int _tmain(PageRun& run, const char* relativePath, int pageNumber) {
  try {
    const GalleryGeometry g = ReadGalleryGeometry(run.settings);
    // Page 0 is taken as page 1.
    if (pageNumber == 0) pageNumber = 1;
    std::string folder, documents;
    // Both the folder and the bare document root are built so that the first can be checked
    // against the second. If either is too long, the request ends with 2100 before anything is
    // written.
    if (!JoinDocumentPath(run, relativePath, folder) ||
        !JoinDocumentPath(run, nullptr, documents)) {
      if (run.log) run.log->LogError(__LINE__, LOG_SOURCE, __LINE__, "Buffer overflow error");
      return kResultBufferOverflow;
    }
    // A folder that ConfinePath judges illegal against the document root is not refused; it is
    // replaced by the root and shown from page 1.
    if (!ConfinePath(folder, documents, PathRule{}).legal) {
      if (run.log)
        run.log->LogWarning(
            __LINE__, LOG_SOURCE, __LINE__,
            "User attemted to pass an illegal URL path of '%s', resetting path to root.",
            folder.c_str());
      folder = documents;
      pageNumber = 1;
    }
    BuildPage(run, folder.c_str(), g.rows, g.columns, g.width, g.height, pageNumber);
  } catch (...) {
    if (run.log)
      run.log->LogMessage(__LINE__, LOG_SOURCE, __LINE__,
                          "Except error caught in function _tmain()");
  }
  return 0;
}
