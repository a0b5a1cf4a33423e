// The breadcrumb of a folder page: its ancestors as links, its own name, its gallery pages.
#include <cstring>
#include <string>
#include <vector>

#include "pages/PageRun.h"
#include "pages/PageText.h"
#include "pages/PageFrame.h"
#include "platform/TextFile.h"
#include "runtime/TextHelpers.h"

namespace {

// Apostrophes written as %27, so a link can also stand between apostrophes.
std::string EscapeApostrophes(const std::string& text) {
  std::vector<char> escaped(text.size() * 3 + 1, '\0');
  BuildEscapeString(text.c_str(), escaped.data());
  return escaped.data();
}

// A link back into the listing for an ancestor: slashes for backslashes, "&" and "+" escaped so
// that the folder name survives the query, apostrophes escaped.
std::string AncestorLink(std::string link) {
  ForwardSlash(link.data());
  link.resize(link.size() * 3 + 1);
  EscapeQueryPath(link.data(), static_cast<int>(link.size()));
  link.resize(std::strlen(link.c_str()));
  return EscapeNonAscii(EscapeApostrophes(link));
}

std::vector<std::string> Components(const std::string& path) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find('\\', start);
    if (end == std::string::npos) end = path.size();
    if (end > start) parts.push_back(path.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

void WritePageLinks(const char* relativePath, int pageCount, int pageNumber) {
  using platform::out::Printf;
  std::string link = std::string("/") + kListingProgram + "?" + relativePath;
  ForwardSlash(link.data());
  link = HtmlEscape(EscapeNonAscii(EscapeApostrophes(link)));
  Printf("    <b> -> </b>\n");
  for (int page = 1; page <= pageCount; ++page) {
    if (page == pageNumber) {
      Printf("    <b>Page %d</b>\n", page);
    } else {
      Printf("    <A HREF=\"%s&PAGE=%d\"><b>[Page %d]</b></A>\n", link.c_str(), page, page);
    }
  }
}

}  // namespace

void DisplayPath(PageRun& run, const char* relativePath, int pageCount, int pageNumber) {
  try {
    using platform::out::Printf;
    const std::vector<std::string> parts = Components(DecodedPath(relativePath));
    std::string link = std::string("/") + kListingProgram + "?";
    for (std::size_t i = 0; i < parts.size(); ++i) {
      if (i > 0) {
        Printf("    <b> > </b>\n");
        link += "\\";
      }
      link += parts[i];
      const std::string name = HtmlEscape(parts[i]);
      if (i + 1 == parts.size()) {
        Printf("    <b>%s</b>\n", name.c_str());
      } else {
        Printf("    <A HREF=\"%s\"><b>%s</b></A>\n", HtmlEscape(AncestorLink(link)).c_str(),
               name.c_str());
      }
    }
    if (pageCount != 0) WritePageLinks(relativePath, pageCount, pageNumber);
  } catch (...) {
    run.Message(LOG_SOURCE, __LINE__, "Exception error caught in DisplayPath()");
  }
}
