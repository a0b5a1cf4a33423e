#include "server/PlayListText.h"

#include <cstring>

#include "runtime/TextHelpers.h"

const char kNoSelectionPage[] =
    "<html>\n<head>\n<meta charset=\"utf-8\">\n<meta http-equiv=\"Content-Language\" "
    "content=\"en-us\">\n"
    "<meta name=\"GENERATOR\" content=\"Microsoft FrontPage 4.0\">"
    "<meta name=\"ProgId\" content=\"FrontPage.Editor.Document\">"
    "<title>No media items selected</title></head><body><p>No Selection Made.</p><p>&nbsp;</p>"
    "<p>Unable to build the play list for streaming media. Please press the back button to go to "
    "the previous page and then select the check box of at least one media item before pressing "
    "the &quot;Play Selections&quot;&nbsp; button.</p></body></html>\n";

std::string FindPlayListHost(const char* headers) {
  if (headers == nullptr) return {};
  const char* found = std::strstr(headers, "Host:");
  if (found == nullptr) return {};
  // Only blanks and tabs: an empty Host line must not take the next header line as its value.
  const char* start = found + 5 + std::strspn(found + 5, " \t");
  return std::string(start, std::strcspn(start, "\r\n"));
}

std::string FormatPlayListEntry(const PlayListTarget& target, const char* value) {
  // Non-ASCII bytes of a name escaped: a player takes the reference as a URL, byte for byte.
  const std::string path = HtmlEscape(EscapeNonAscii(value != nullptr ? value : ""));
  const char* scheme = target.secure ? "https://" : "http://";
  std::string reference;
  if (!target.host.empty()) {
    reference = scheme + HtmlEscape(target.host) + path;
  } else if (!target.streamAddress.empty()) {
    reference = scheme + HtmlEscape(target.streamAddress) + ":" + std::to_string(target.port) +
                "/" + path;
  } else {
    reference = path;
  }
  return "  <Entry>\n    <ref HREF = \"" + reference + "\"/>\n  </Entry>\n";
}
