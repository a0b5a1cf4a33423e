#include "listing/ListingSections.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "listing/ListingFilters.h"
#include "listing/ListingState.h"
#include "listing/ListingText.h"
#include "platform/DirSearch.h"
#include "platform/TextFile.h"
#include "runtime/InstallPaths.h"
#include "runtime/TextHelpers.h"
#include "runtime/thumbnail/Thumbnail.h"

namespace {

constexpr int kNarrowColumn = 5;
constexpr std::size_t kLinkMax = 1023;
constexpr std::size_t kFolderPathMax = 2048;
constexpr const char* kFontFace = "Comic Sans MS";

// The entries of a folder, read once per run: the survey and both sections walk the same folder.
const std::vector<platform::DirEntry>& FolderEntries(const std::string& pattern) {
  static std::map<std::string, std::vector<platform::DirEntry>> folders;
  auto found = folders.find(pattern);
  if (found == folders.end()) found = folders.emplace(pattern, platform::ListFolder(pattern)).first;
  return found->second;
}

bool Visible(const platform::DirEntry& entry) {
  return !(entry.attributes & platform::kAttrHidden) && ReservedFile(entry.name.c_str()) != 1;
}

// The URL path of a file: document-folder prefix removed, blanks as %20, "+" as %2b, slashes,
// apostrophes as %27. Empty when it would not fit a 1,024-byte link.
std::string FileLink(const std::string& fullPath) {
  std::string relative = fullPath;
  StripRootPath(relative.data());
  relative.resize(std::strlen(relative.c_str()));
  char link[kLinkMax + 1];
  GetFileName(link, sizeof link, relative.c_str());
  if (std::strlen(link) + 2 * static_cast<std::size_t>(CountChars(link, '+')) >= kLinkMax) return {};
  TranslateFileNameToURL(link);
  ForwardSlash(link);
  std::vector<char> escaped(std::strlen(link) * 3 + 1, '\0');
  BuildEscapeString(link, escaped.data());
  if (std::strlen(escaped.data()) > kLinkMax) return {};
  return escaped.data();
}

// The link of a subfolder's page: blanks as %20, "&" as %26 and "+" as %2B, so the name survives
// the query; empty when it would not fit.
std::string FolderLink(const std::string& fullPath) {
  std::string relative = fullPath;
  StripRootPath(relative.data());
  relative.resize(std::strlen(relative.c_str()));
  char link[kLinkMax + 1];
  GetFileName(link, sizeof link, relative.c_str());
  const std::size_t grown = std::strlen(link) + 2 * (CountChars(link, '&') + CountChars(link, '+'));
  if (grown >= kLinkMax) return {};
  EscapeQueryPath(link, sizeof link);
  std::string result = std::string("/") + kListingProgram + "?" + link;
  ForwardSlash(result.data());
  return result;
}

// The name a file is shown with: without its folder, and without its extension while the
// strip-extension flag is on.
std::string ShownName(const std::string& fullPath) {
  std::string name = fullPath;
  StripPath(name.data());
  name.resize(std::strlen(name.c_str()));
  if (Listing().stripExtension) {
    StripFileExtension(name.data());
    name.resize(std::strlen(name.c_str()));
  }
  return name;
}

std::string FileIcon(const char* matchedType) {
  char icon[1024];
  std::snprintf(icon, sizeof icon, "%s", matchedType);
  if (!GetIconFileName(icon, icon, sizeof icon) || !icon[0]) {
    std::snprintf(icon, sizeof icon, "%s", ".UNKNOWN");
    if (!GetIconFileName(icon, icon, sizeof icon)) icon[0] = '\0';
  }
  return icon;
}

std::string NamedIcon(const char* key) {
  char icon[1024] = {};
  if (!GetIconFileName(key, icon, sizeof icon)) icon[0] = '\0';
  return icon;
}

void WriteFileRow(const std::string& fullPath, const char* matchedType) {
  using platform::out::Printf;
  const std::string rawLink = FileLink(fullPath);
  if (rawLink.empty()) {
    ListingWarning(__LINE__, "Link of '%s' does not fit, file not listed", fullPath.c_str());
    return;
  }
  const bool streamable = ExtensionInList(Listing().streamingTypes, fullPath.c_str());
  const std::string link = HtmlEscape(rawLink);
  const std::string name = HtmlEscape(ShownName(fullPath));
  const std::string icon = HtmlEscape(FileIcon(matchedType));
  int nameWidth = 100 - 2 * kNarrowColumn;

  Printf("        <tr>\n");
  if (streamable) {
    Printf("          <td width=\"%d%%\"><input type=\"checkbox\" name=\"%s\" value=\"%s\"></td>\n",
           kNarrowColumn, "PL", link.c_str());
  } else {
    Printf("          <td width=\"%d%%\"></td>\n", kNarrowColumn);
  }
  if (Listing().enableDownload) {
    nameWidth -= kNarrowColumn;
    if (streamable) {
      Printf("          <td width=\"%d%%\"><a href=\"%s\"><img border=\"0\" src=\"%s\"></a></td>\n",
             kNarrowColumn, link.c_str(), HtmlEscape(NamedIcon("IconDownload")).c_str());
    } else {
      Printf("          <td width=\"%d%%\"></td>\n", kNarrowColumn);
    }
  }
  if (streamable) {
    Printf("          <td width=\"%d%%\"><a href=\"/PlayList.wax?PL='%s'&Submit=Play+Selections\">"
           "<img border=\"0\" src=\"%s\"></a></td>\n",
           kNarrowColumn, link.c_str(), icon.c_str());
    Printf("          <td width=\"%d%%\"><A HREF=\"/PlayList.wax?PL='%s'&Submit=Play+Selections\">"
           "<font face=\"%s\"><b>%s</b></font></A></td>\n",
           nameWidth, link.c_str(), kFontFace, name.c_str());
  } else {
    Printf("          <td width=\"%d%%\"><a href=\"%s\"><img border=\"0\" src=\"%s\"></a></td>\n",
           kNarrowColumn, link.c_str(), icon.c_str());
    Printf("          <td width=\"%d%%\"><A HREF=\"%s\"><b>%s</b></A></td>\n", nameWidth,
           link.c_str(), name.c_str());
  }
  Printf("        </tr>\n");
}

}  // namespace

char* GetFileListing(int start, const char* folderPath, const char* pattern, char* output,
                     int size, std::uint32_t* attributes) {
  static const std::vector<platform::DirEntry>* entries = nullptr;
  static std::size_t next = 0;
  static std::string folder;
  try {
    if (start) {
      if (!folderPath || !pattern) return nullptr;
      folder = folderPath;
      entries = &FolderEntries(folder + "\\" + pattern);
      next = 0;
    }
    if (!entries || !output || size <= 0) return nullptr;
    while (next < entries->size()) {
      const platform::DirEntry& entry = (*entries)[next++];
      if (!Visible(entry)) continue;
      if (folder.size() > kFolderPathMax) {
        ListingWarning(__LINE__, "pszPath in GetFileList() is too large, len = %d",
                       static_cast<int>(folder.size()));
        entries = nullptr;
        return nullptr;
      }
      std::snprintf(output, size, "%s\\%s", folder.c_str(), entry.name.c_str());
      if (attributes) *attributes = entry.attributes;
      return output;
    }
    entries = nullptr;
  } catch (...) {
    ListingMessage(__LINE__, "Exception error caught in function GetFileListing()");
    entries = nullptr;
  }
  return nullptr;
}

int FileTypesExist(const char* folderPath, int* images, int* others, int* folders) {
  try {
    if (!folderPath || !images || !others || !folders) return 0;
    *images = *others = *folders = 0;
    char match[1024];
    for (const platform::DirEntry& entry : FolderEntries(std::string(folderPath) + "\\*.*")) {
      if (*images && *others && *folders) break;
      if (!Visible(entry)) continue;
      const char* name = entry.name.c_str();
      if (entry.attributes & platform::kAttrDirectory) {
        *folders = 1;
      } else if (IsImageFile(Listing().imageTypes, name) == 1) {
        *images = 1;
      } else if (!*others && DisplayLink(name, kLinkOmitTest | kLinkIncludeTest, match,
                                         sizeof match) == 1) {
        *others = 1;
      }
    }
  } catch (...) {
    ListingMessage(__LINE__, "Exception error caught in function FileTypesExist()");
  }
  return 0;
}

int BuildNonImagePage(const char* folderPath) {
  try {
    using platform::out::Printf;
    Printf("    <form method=\"GET\" action=\"%s\">\n", "/PlayList.wax");
    Printf("      <table border=\"0\" width=\"100%%\">\n");
    char path[4096];
    char match[1024];
    std::uint32_t attributes = 0;
    for (char* entry = GetFileListing(1, folderPath, "*.*", path, sizeof path, &attributes); entry;
         entry = GetFileListing(0, folderPath, "*.*", path, sizeof path, &attributes)) {
      if (attributes & platform::kAttrDirectory) continue;
      if (IsImageFile(Listing().imageTypes, entry) == 1) continue;
      if (DisplayLink(entry, kLinkOmitTest | kLinkIncludeTest, match, sizeof match) != 1) continue;
      WriteFileRow(entry, match);
    }
    Printf("      </table>\n");
    Printf("      <br>\n\n");
    Printf("    <input type=\"submit\" value=\"Play Selections\" name=\"Submit\">\n");
    Printf("    <input type=\"reset\" value=\"Reset Selections\" name=\"Reset\">\n");
    Printf("    </form>\n");
  } catch (...) {
    ListingMessage(__LINE__, "Exception error caught in BuildNonImagePage()");
  }
  return 0;
}

int BuildFolderLinks(const char* folderPath) {
  try {
    char path[4096];
    char match[1024];
    std::uint32_t attributes = 0;
    const std::string icon = HtmlEscape(NamedIcon("IconFolder"));
    for (char* entry = GetFileListing(1, folderPath, "*.*", path, sizeof path, &attributes); entry;
         entry = GetFileListing(0, folderPath, "*.*", path, sizeof path, &attributes)) {
      if (!(attributes & platform::kAttrDirectory)) continue;
      if (DisplayLink(entry, kLinkOmitTest, match, sizeof match) != 1) continue;
      std::string name = entry;
      StripPath(name.data());
      name.resize(std::strlen(name.c_str()));
      if (name == "." || name == "..") continue;
      const std::string rawLink = FolderLink(entry);
      if (rawLink.empty()) {
        ListingWarning(__LINE__, "Link of '%s' does not fit, folder not listed", entry);
        continue;
      }
      const std::string link = HtmlEscape(rawLink);
      platform::out::Printf("    <a href=\"%s\"><img border=\"0\" src=\"%s\"></a>&nbsp;\n",
                            link.c_str(), icon.c_str());
      platform::out::Printf("    <A HREF=\"%s\">%s</A>\n", link.c_str(), HtmlEscape(name).c_str());
      platform::out::Printf("    <br>\n\n");
    }
  } catch (...) {
    ListingMessage(__LINE__, "Exception error caught in BuildFolderLinks()");
  }
  return 0;
}
