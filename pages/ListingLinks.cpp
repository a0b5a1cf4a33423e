/*
 * Turns full file-system paths into the URLs a listing writes. The root prefix is stripped, the
 * name is translated and escaped, and each result is checked against a 1,023-character limit; an
 * empty string means no link. The icon lookups keep their HTML-escaped results in the run's maps,
 * so returned references last for the run.
 */
#include "pages/ListingLinks.h"

#include <cstdio>
#include <cstring>

#include "pages/ListingFilters.h"
#include "pages/PageRun.h"
#include "pages/PageText.h"
#include "runtime/TextHelpers.h"

namespace {

constexpr std::size_t kLinkMax = 1023;

}  // namespace

std::string FileLink(const PageRun& run, std::string_view fullPath) {
  // A path longer than a link can be gives no link either way.
  char relative[4 * (kLinkMax + 1)];
  if (fullPath.size() >= sizeof relative) return {};
  CopyToBuffer(relative, sizeof relative, fullPath);
  StripRootPath(run, relative);
  char link[kLinkMax + 1];
  GetFileName(link, sizeof link, relative);
  // Each "+" grows by two characters when escaped, so the grown length is checked before the fixed
  // buffer is changed: 1,000 characters holding 12 "+" count as 1,024 and give no link.
  if (std::strlen(link) + 2 * static_cast<std::size_t>(CountChars(link, '+')) >= kLinkMax) return {};
  TranslateFileNameToURL(link);
  ForwardSlash(link);
  char escaped[3 * kLinkMax + 1];  // each character grows to three at most
  BuildEscapeString(link, escaped);
  const std::size_t length = std::strlen(escaped);
  if (length > kLinkMax) return {};
  return EscapeNonAscii(std::string_view(escaped, length));
}

std::string FolderLink(const PageRun& run, const std::string& fullPath) {
  std::string relative = fullPath;
  StripRootPath(run, relative.data());
  relative.resize(std::strlen(relative.c_str()));
  char link[kLinkMax + 1];
  GetFileName(link, sizeof link, relative.c_str());
  // "&" and "+" each grow by two characters in EscapeQueryPath, so the grown length must stay
  // under the link buffer.
  const std::size_t grown = std::strlen(link) + 2 * (CountChars(link, '&') + CountChars(link, '+'));
  if (grown >= kLinkMax) return {};
  EscapeQueryPath(link, sizeof link);
  std::string result = std::string("/") + kListingProgram + "?" + link;
  ForwardSlash(result.data());
  return EscapeNonAscii(result);
}

std::string PlaylistLink(std::string_view fileLink) {
  std::string link;
  AppendPlaylistLink(link, fileLink);
  return link;
}

void AppendPlaylistLink(std::string& out, std::string_view fileLink) {
  out.append("/PlayList.wax?PL='").append(fileLink).append("'&Submit=Play+Selections");
}

const std::string& FileIcon(PageRun& run, const char* matchedType) {
  auto& icons = run.fileIcons;
  auto found = icons.find(std::string_view(matchedType));
  if (found != icons.end()) return found->second;
  char icon[1024];
  std::snprintf(icon, sizeof icon, "%s", matchedType);
  // A type with no icon of its own, or an empty one, falls back to the .UNKNOWN key; if that fails
  // too, the icon is empty.
  if (!GetIconFileName(run, icon, icon, sizeof icon) || !icon[0]) {
    std::snprintf(icon, sizeof icon, "%s", ".UNKNOWN");
    if (!GetIconFileName(run, icon, icon, sizeof icon)) icon[0] = '\0';
  }
  return icons.emplace(matchedType, HtmlEscape(icon)).first->second;
}

const std::string& NamedIcon(PageRun& run, const char* key) {
  auto& icons = run.namedIcons;
  auto found = icons.find(std::string_view(key));
  if (found != icons.end()) return found->second;
  char icon[1024] = {};
  if (!GetIconFileName(run, key, icon, sizeof icon)) icon[0] = '\0';
  return icons.emplace(key, HtmlEscape(icon)).first->second;
}
