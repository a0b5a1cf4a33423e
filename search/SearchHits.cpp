#include "search/SearchHits.h"

#include <cstdio>
#include <cstring>

#include "pages/ListingFilters.h"
#include "pages/ListingLinks.h"
#include "pages/PageRun.h"
#include "platform/FileSystem.h"
#include "runtime/ConfinedPath.h"
#include "runtime/InstallPaths.h"
#include "runtime/TextHelpers.h"
#include "runtime/thumbnail/Thumbnail.h"

namespace {

// A name as stored is one path component; anything else could step elsewhere once joined.
bool PlainName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." &&
         name.find_first_of("\\/") == std::string::npos;
}

// True when a component of the path below the document folder begins with "." (hidden here).
bool HiddenComponent(const std::string& relative) {
  for (std::size_t at = relative.find('\\'); at != std::string::npos;
       at = relative.find('\\', at + 1)) {
    if (at + 1 < relative.size() && relative[at + 1] == '.') return true;
  }
  return false;
}

// The holding folder as a reader sees it: \Media\Music becomes Media/Music.
std::string HolderText(std::string holder) {
  ForwardSlash(holder.data());
  holder.erase(0, holder.find_first_not_of('/'));
  return holder;
}

}  // namespace

std::string MediaRootFolder(const PageRun& run) {
  std::string folder = run.DocumentFolder() + "\\" + run.mediaRoot;
  StandardizePath(folder.data());
  return folder;
}

std::string QueryValue(const std::string& text) {
  std::string value;
  for (unsigned char c : text) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
        std::strchr("-._~", c)) {
      value += static_cast<char>(c);
    } else {
      char escape[4];
      std::snprintf(escape, sizeof escape, "%%%02X", c);
      value += escape;
    }
  }
  return value;
}

std::optional<SearchHit> HitFor(PageRun& run, const IndexRecord& record, bool& reportedOutside) {
  std::string holder = record.holder;
  StandardizePath(holder.data());
  if (holder.empty() || holder[0] != '\\') holder.insert(0, "\\");
  while (holder.size() > 1 && holder.back() == '\\') holder.pop_back();
  const std::string holderPath = run.DocumentFolder() + holder;
  const std::string fullPath = holderPath + "\\" + record.name;
  const std::string mediaRoot = MediaRootFolder(run);

  // Strictly below the media root: the holder inside it, the entry one plain name further.
  if (!PlainName(record.name) || fullPath.size() > 1023 ||
      !ConfinePath(holderPath, mediaRoot, {.decoding = PathDecoding::kNone,
                                        .collapse = false,
                                        .limit = 0,
                                        .installation = run.installRoot}).legal) {
    // One line per search: a forged index must not fill the log with every record.
    if (!reportedOutside) {
      run.Warning(LOG_SOURCE, __LINE__, "Index record '%s' lies outside the media root, dropped",
                  (record.holder + "\\" + record.name).c_str());
    }
    reportedOutside = true;
    return std::nullopt;
  }
  if (HiddenComponent(holder + "\\" + record.name) || ReservedFile(record.name.c_str()) == 1) {
    return std::nullopt;
  }
  // A stale record (the entry was removed or replaced since the index was built) leads nowhere.
  if (!platform::PathExists(fullPath) || platform::IsFolder(fullPath) != record.folder) {
    return std::nullopt;
  }

  SearchHit hit;
  hit.folder = record.folder;
  hit.name = record.name;
  hit.holderLink = FolderLink(run, holderPath);
  hit.holderText = HolderText(holder);
  // The listing's own rules: no folder link into an omitted or thumbnail folder, so nothing
  // below one is reachable; files are shown when omitted by nothing and of a listed type.
  char match[1024];
  if (holderPath != mediaRoot &&
      DisplayLink(run, holderPath.c_str(), kLinkOmitTest, match, sizeof match) != 1) {
    return std::nullopt;
  }
  if (record.folder) {
    if (DisplayLink(run, fullPath.c_str(), kLinkOmitTest, match, sizeof match) != 1)
      return std::nullopt;
    hit.link = FolderLink(run, fullPath);
    hit.icon = NamedIcon(run, "IconFolder");
  } else {
    if (DisplayLink(run, fullPath.c_str(), kLinkOmitTest | kLinkIncludeTest, match, sizeof match) !=
        1) {
      return std::nullopt;
    }
    hit.icon = FileIcon(run, match);
    if (IsImageFile(run.imageTypes, record.name.c_str()) == 1) {
      // The gallery page that holds the image.
      if (!hit.holderLink.empty()) hit.link = hit.holderLink + "&IMAGE=" + QueryValue(record.name);
    } else if (ExtensionInList(run.streamingTypes, record.name.c_str())) {
      const std::string fileLink = FileLink(run, fullPath);
      if (!fileLink.empty()) hit.link = PlaylistLink(fileLink);
    } else {
      hit.link = hit.holderLink;
    }
  }
  if (hit.link.empty() || hit.holderLink.empty()) {
    run.Warning(LOG_SOURCE, __LINE__, "Link of '%s' does not fit, not listed", fullPath.c_str());
    return std::nullopt;
  }
  return hit;
}
