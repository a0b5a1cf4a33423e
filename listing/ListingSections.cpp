/*
 * Writes a folder page's file table and subfolder links, and surveys which sections a folder
 * needs. GetFileListing hands out one entry per call from the list FolderEntries gives for the
 * folder, keeping its position in the run's fileWalk. BuildNonImagePage and BuildFolderLinks each
 * start their own walk and filter it: the first keeps listable non-image files, the second keeps
 * subfolders. FileTypesExist reads the same entries directly. Each table row is put together in a
 * reused string buffer and written whole.
 */
#include "listing/ListingSections.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "pages/FolderEntries.h"
#include "pages/ListingFilters.h"
#include "pages/ListingLinks.h"
#include "pages/PageRun.h"
#include "pages/PageText.h"
#include "platform/DirSearch.h"
#include "platform/TextFile.h"
#include "runtime/InstallPaths.h"
#include "runtime/TextHelpers.h"
#include "runtime/thumbnail/Thumbnail.h"

namespace {

// Width in percent of each narrow column: checkbox, download icon and type icon.
constexpr int kNarrowColumn = 5;
// Longest folder path that GetFileListing will join with an entry name.
constexpr std::size_t kFolderPathMax = 2048;
constexpr const char* kFontFace = "Comic Sans MS";

bool Visible(const platform::DirEntry& entry) {
  // Only a ReservedFile result of 1 hides an entry; directories pass, since the folder links need
  // them.
  return !(entry.attributes & platform::kAttrHidden) && ReservedFile(entry.name.c_str()) != 1;
}

// The name a file is shown with: without its folder, and without its extension while the
// strip-extension flag is on.
std::string_view ShownName(const PageRun& run, std::string_view fullPath) {
  std::string_view name = fullPath;
  // Backslash is the only separator looked for: "C:\Music\Song.mp3" gives "Song.mp3", or "Song"
  // with the flag on. The dot search runs on the name alone, so a dot in a folder name is never
  // taken as the extension.
  if (const std::size_t slash = name.rfind('\\'); slash != std::string_view::npos)
    name.remove_prefix(slash + 1);
  if (run.stripExtension) {
    if (const std::size_t dot = name.rfind('.'); dot != std::string_view::npos)
      name = name.substr(0, dot);
  }
  // The view points into fullPath, which must outlive it.
  return name;
}

// The cells of a row. A folder of a thousand songs writes a thousand rows, so each row is put
// together in one reused buffer instead of through a format per cell.
void EmptyCell(std::string& row) {
  row += "          <td width=\"5%\"></td>\n";
}

void OpenCell(std::string& row, int width) {
  row += "          <td width=\"";
  row += std::to_string(width);
  row += "%\">";
}

void IconCell(std::string& row, std::string_view href, std::string_view icon) {
  OpenCell(row, kNarrowColumn);
  row.append("<a href=\"").append(href).append("\"><img border=\"0\" src=\"").append(icon);
  row += "\"></a></td>\n";
}

// The buffers of the rows of one table, reused from row to row.
struct RowBuffers {
  // link holds the escaped file link, target is where the name and icon point (the playlist link
  // for streamable files), and row is the row being built.
  std::string link, target, row;
};

void WriteFileRow(PageRun& run, RowBuffers& buffers, const char* fullPath,
                  const char* matchedType) {
  // An empty link means the link would not fit, so the file is left out of the table with a
  // warning.
  const std::string rawLink = FileLink(run, fullPath);
  if (rawLink.empty()) {
    run.Warning(LOG_SOURCE, __LINE__, "Link of '%s' does not fit, file not listed", fullPath);
    return;
  }
  const bool streamable = ExtensionInList(run.streamingTypes, fullPath);
  auto& [link, target, row] = buffers;
  link.clear();
  AppendHtmlEscaped(link, rawLink);
  if (streamable) {
    target.clear();
    AppendPlaylistLink(target, link);
  } else {
    target = link;
  }
  // The checkbox and type icon columns are 5% each, plus a 5% download column when downloads are
  // on. The name takes the rest: 85% with downloads, 90% without.
  const int nameWidth = 100 - (run.enableDownload ? 3 : 2) * kNarrowColumn;

  row = "        <tr>\n";
  if (streamable) {
    // The checkbox value is the file link, so the form submits one PL value per selected file.
    row.append("          <td width=\"5%\"><input type=\"checkbox\" name=\"PL\" value=\"")
        .append(link)
        .append("\"></td>\n");
  } else {
    EmptyCell(row);
  }
  if (run.enableDownload) {
    if (streamable) {
      // Only streamable files get a download icon; other files keep an empty cell so the columns
      // stay aligned.
      IconCell(row, link, NamedIcon(run, "IconDownload"));
    } else {
      EmptyCell(row);
    }
  }
  IconCell(row, target, FileIcon(run, matchedType));
  OpenCell(row, nameWidth);
  row.append("<A HREF=\"").append(target).append("\">");
  if (streamable) row.append("<font face=\"").append(kFontFace).append("\">");
  row += "<b>";
  AppendHtmlEscaped(row, ShownName(run, fullPath));
  row += "</b>";
  if (streamable) row += "</font>";
  row += "</A></td>\n";
  row += "        </tr>\n";
  platform::out::Write(row);
}

}  // namespace

char* GetFileListing(PageRun& run, int start, const char* folderPath, const char* pattern,
                     char* output, int size, std::uint32_t* attributes) {
  // The walk's state lives in run.fileWalk, so it carries over between calls and a start call
  // resets it.
  auto& [entries, next, folder, walkPattern, walkPath] = run.fileWalk;
  try {
    if (start) {
      if (!folderPath || !pattern) return nullptr;
      folder = folderPath;
      // The callers walk every entry ("*.*"); the one reading of the folder serves them.
      entries = &FolderEntries(run, folder);
      walkPattern = pattern;
      next = 0;
    }
    // Once a walk ends, entries is null, so continuing calls return null until the next start.
    if (!entries || !output || size <= 0) return nullptr;
    // next advances before the checks, so a skipped entry is never revisited.
    while (next < entries->size()) {
      const platform::DirEntry& entry = (*entries)[next++];
      if (!Visible(entry) || !platform::WildcardMatch(walkPattern, entry.name)) continue;
      // Checked for each entry to be returned: an over-long folder ends the walk with null, as if
      // the folder were empty.
      if (folder.size() > kFolderPathMax) {
        run.Warning(LOG_SOURCE, __LINE__, "pszPath in GetFileList() is too large, len = %d",
                    static_cast<int>(folder.size()));
        entries = nullptr;
        return nullptr;
      }
      std::string& full = walkPath;
      full.assign(folder).append(1, '\\').append(entry.name);
      // The path is built in the reused walkPath and copied out, cut to size.
      CopyToBuffer(output, size, full);
      if (attributes) *attributes = entry.attributes;
      return output;
    }
    entries = nullptr;
  } catch (...) {
    run.Message(LOG_SOURCE, __LINE__, "Exception error caught in function GetFileListing()");
    entries = nullptr;
  }
  return nullptr;
}

int FileTypesExist(PageRun& run, const char* folderPath, int* images, int* others, int* folders) {
  try {
    if (!folderPath || !images || !others || !folders) return 0;
    *images = *others = *folders = 0;
    char match[1024];
    for (const platform::DirEntry& entry : FolderEntries(run, folderPath)) {
      // Stops as soon as all three kinds are found.
      if (*images && *others && *folders) break;
      if (!Visible(entry)) continue;
      const char* name = entry.name.c_str();
      // The order of the checks decides the kind: a directory never counts as an image, and an
      // image never counts as another file.
      if (entry.attributes & platform::kAttrDirectory) {
        *folders = 1;
      } else if (IsImageFile(run.imageTypes, name) == 1) {
        *images = 1;
      } else if (!*others && DisplayLink(run, name, kLinkOmitTest | kLinkIncludeTest, match,
                                         sizeof match) == 1) {
        *others = 1;
      }
    }
  } catch (...) {
    run.Message(LOG_SOURCE, __LINE__, "Exception error caught in function FileTypesExist()");
  }
  return 0;
}

int BuildNonImagePage(PageRun& run, const char* folderPath) {
  try {
    using platform::out::Printf;
    // The form submits by GET to the playlist address, carrying the checked PL values.
    Printf("    <form method=\"GET\" action=\"%s\">\n", "/PlayList.wax");
    Printf("      <table border=\"0\" width=\"100%%\">\n");
    char path[4096];
    char match[1024];
    std::uint32_t attributes = 0;
    RowBuffers buffers;
    for (char* entry = GetFileListing(run, 1, folderPath, "*.*", path, sizeof path, &attributes);
         entry; entry = GetFileListing(run, 0, folderPath, "*.*", path, sizeof path, &attributes)) {
      // Skips directories and gallery images, and keeps only files that DisplayLink accepts. match
      // receives the matched type, which picks the row's icon.
      if (attributes & platform::kAttrDirectory) continue;
      if (IsImageFile(run.imageTypes, entry) == 1) continue;
      if (DisplayLink(run, entry, kLinkOmitTest | kLinkIncludeTest, match, sizeof match) != 1)
        continue;
      WriteFileRow(run, buffers, entry, match);
    }
    Printf("      </table>\n");
    Printf("      <br>\n\n");
    Printf("    <input type=\"submit\" value=\"Play Selections\" name=\"Submit\">\n");
    Printf("    <input type=\"reset\" value=\"Reset Selections\" name=\"Reset\">\n");
    Printf("    </form>\n");
  } catch (...) {
    run.Message(LOG_SOURCE, __LINE__, "Exception error caught in BuildNonImagePage()");
  }
  return 0;
}

int BuildFolderLinks(PageRun& run, const char* folderPath) {
  try {
    char path[4096];
    char match[1024];
    std::uint32_t attributes = 0;
    char folderIcon[1024] = {};
    // Without a folder icon, the img src is left empty.
    if (!GetIconFileName(run, "IconFolder", folderIcon, sizeof folderIcon)) folderIcon[0] = '\0';
    const std::string icon = HtmlEscape(folderIcon);
    for (char* entry = GetFileListing(run, 1, folderPath, "*.*", path, sizeof path, &attributes);
         entry; entry = GetFileListing(run, 0, folderPath, "*.*", path, sizeof path, &attributes)) {
      if (!(attributes & platform::kAttrDirectory)) continue;
      // Folders pass only the omit test, not the include test that files must also pass.
      if (DisplayLink(run, entry, kLinkOmitTest, match, sizeof match) != 1) continue;
      std::string name = entry;
      StripPath(name.data());
      name.resize(std::strlen(name.c_str()));
      if (name == "." || name == "..") continue;
      const std::string rawLink = FolderLink(run, entry);
      if (rawLink.empty()) {
        run.Warning(LOG_SOURCE, __LINE__, "Link of '%s' does not fit, folder not listed", entry);
        continue;
      }
      const std::string link = HtmlEscape(rawLink);
      platform::out::Printf("    <a href=\"%s\"><img border=\"0\" src=\"%s\"></a>&nbsp;\n",
                            link.c_str(), icon.c_str());
      platform::out::Printf("    <A HREF=\"%s\">%s</A>\n", link.c_str(), HtmlEscape(name).c_str());
      platform::out::Printf("    <br>\n\n");
    }
  } catch (...) {
    run.Message(LOG_SOURCE, __LINE__, "Exception error caught in BuildFolderLinks()");
  }
  return 0;
}
