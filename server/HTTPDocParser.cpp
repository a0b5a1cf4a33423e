/*
 * Takes raw request text apart into views, without copying. It finds the blank line that ends the
 * header block and the header lines between the request line and that blank line. SplitRequest
 * fills RequestParts with method, URL, protocol, rest and POST body, all pointing into the
 * caller's text, which must therefore outlive them. FindHeaderValue matches one header by name,
 * ignoring case. HeaderBlockLength and DeclaredContentLength measure a partly received request. It
 * also formats RFC 1123 times and derives the MIME lookup key of a file name.
 */
#include "server/HTTPDocParser.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "platform/NoCase.h"
#include "runtime/TextHelpers.h"

namespace {

bool IsWhite(char c) { return IsWhiteSpace(c); }

bool IsBlankOrTab(char c) { return c == ' ' || c == '\t'; }

std::size_t SkipWhiteFrom(std::string_view text, std::size_t at) {
  while (at < text.size() && IsWhite(text[at])) ++at;
  return at;
}

// Where the line that starts at `at` ends (its carriage return or line feed), or the text's end.
std::size_t LineEnd(std::string_view text, std::size_t at) {
  const std::size_t end = text.find_first_of("\r\n", at);
  return end == std::string_view::npos ? text.size() : end;
}

// A Content-Length beyond any request this server would read.
constexpr std::size_t kBeyondAnyRequest = 1'000'000'001;

}  // namespace

std::size_t FindBlankLine(std::string_view text, std::size_t from, std::size_t* length) {
  for (std::size_t at = text.find('\n', from); at != std::string_view::npos;
       at = text.find('\n', at + 1)) {
    std::size_t next = at + 1;
    if (next < text.size() && text[next] == '\r') ++next;
    // A line feed followed by another, optionally with one carriage return between, ends the
    // block; any other line feed only ends a header line.
    if (next >= text.size() || text[next] != '\n') continue;
    // The carriage return before the first line feed belongs to the blank line unless it lies at
    // or before `from`. For "A\r\n\r\nB" the line feed at 2 is followed by "\r\n", so the start is
    // 1 and the length 4.
    const std::size_t start = at > from && text[at - 1] == '\r' ? at - 1 : at;
    if (length != nullptr) *length = next + 1 - start;
    return start;
  }
  return std::string_view::npos;
}

std::string_view HeaderLines(std::string_view request) {
  const std::size_t firstEnd = request.find('\n');
  if (firstEnd == std::string_view::npos) return {};
  const std::size_t blank = FindBlankLine(request);
  // The blank line's own line ends belong to the last header line, up to its first line feed.
  std::size_t end = request.size();
  // The blank line always holds a line feed, so this find succeeds. For "GET / HTTP/1.1\r\nHost:
  // a\r\n\r\n" the header lines are "Host: a\r\n".
  if (blank != std::string_view::npos) end = request.find('\n', blank) + 1;
  // A request line followed directly by the blank line has no header lines.
  if (end <= firstEnd + 1) return {};
  return request.substr(firstEnd + 1, end - firstEnd - 1);
}

bool SplitRequest(std::string_view request, RequestParts& parts) {
  parts = RequestParts{};
  parts.headers = HeaderLines(request);
  const std::size_t space = request.find(' ');
  if (space == std::string_view::npos) return false;
  // Only a request starting "post " (any case) gets a body view.
  const bool post = request.size() >= 5 && platform::EqualNoCase(request.substr(0, 5), "post ");
  parts.method = request.substr(0, space);

  const std::size_t urlStart = SkipWhiteFrom(request, space + 1);
  std::size_t urlEnd = urlStart;
  while (urlEnd < request.size() && !IsWhite(request[urlEnd])) ++urlEnd;
  parts.url = request.substr(urlStart, urlEnd - urlStart);
  // A request line of just method and URL still counts as parsed, with protocol, rest and body
  // empty.
  if (urlEnd >= request.size()) return true;

  const std::size_t protocolStart = SkipWhiteFrom(request, urlEnd + 1);
  const std::size_t protocolEnd = LineEnd(request, protocolStart);
  parts.protocol = request.substr(protocolStart, protocolEnd - protocolStart);
  // Rest starts at the protocol's line end, so it holds the header lines and everything after
  // them.
  parts.rest = request.substr(protocolEnd);
  if (post) {
    const std::size_t blank = FindBlankLine(request, protocolStart);
    // The body view starts at the blank line itself, its line ends included.
    if (blank != std::string_view::npos) parts.body = request.substr(blank);
  }
  return true;
}

std::string_view FindHeaderValue(std::string_view headerLines, std::string_view name) {
  for (std::size_t line = 0; line < headerLines.size();) {
    const std::size_t end = LineEnd(headerLines, line);
    const std::string_view text = headerLines.substr(line, end - line);
    // The colon must follow the name directly, so "Host :" never matches; the first matching line
    // wins.
    if (text.size() > name.size() && text[name.size()] == ':' &&
        platform::EqualNoCase(text.substr(0, name.size()), name)) {
      std::size_t start = name.size() + 1;
      std::size_t end = text.size();
      while (start < end && IsBlankOrTab(text[start])) ++start;
      while (end > start && IsBlankOrTab(text[end - 1])) --end;
      return text.substr(start, end - start);
    }
    // Lines are stepped by line feeds, so text after a bare carriage return, up to the next line
    // feed, is never matched.
    const std::size_t next = headerLines.find('\n', end);
    if (next == std::string_view::npos) break;
    line = next + 1;
  }
  return {};
}

std::size_t HeaderBlockLength(std::string_view received) {
  std::size_t length = 0;
  const std::size_t blank = FindBlankLine(received, 0, &length);
  // No blank line yet gives npos; otherwise the offset just past the blank line.
  return blank == std::string_view::npos ? blank : blank + length;
}

std::optional<std::size_t> DeclaredContentLength(std::string_view headerBlock) {
  const std::string_view value = FindHeaderValue(HeaderLines(headerBlock), "Content-Length");
  std::size_t length = 0, digits = 0;
  for (; digits < value.size() && std::isdigit(static_cast<unsigned char>(value[digits])); ++digits) {
    // Only the leading run of digits is read ("12abc" gives 12), and the value stops growing once
    // it reaches the cap.
    if (length < kBeyondAnyRequest) length = length * 10 + static_cast<std::size_t>(value[digits] - '0');
  }
  // No leading digit, as with an absent or empty header, gives no length.
  if (digits == 0) return std::nullopt;
  return length < kBeyondAnyRequest ? length : kBeyondAnyRequest;
}

std::size_t CgiQueryPosition(std::string_view url) {
  const std::size_t query = url.find('?');
  if (query != std::string_view::npos) return query;
  constexpr std::string_view kProgram = ".exe";
  if (url.size() >= kProgram.size() &&
      platform::EqualNoCase(url.substr(url.size() - kProgram.size()), kProgram)) {
    // A URL ending in ".exe" (any case) with no "?" reports its own end as the query position.
    return url.size();
  }
  return std::string_view::npos;
}

std::string Rfc1123DateTime(std::time_t when) {
  static constexpr const char* kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  std::tm utc{};
  gmtime_r(&when, &utc);
  char text[64];
  // The % 7 and % 12 keep the table indexes in range.
  std::snprintf(text, sizeof text, "%s, %02d %s %04d %02d:%02d:%02d", kDays[utc.tm_wday % 7],
                utc.tm_mday, kMonths[utc.tm_mon % 12], utc.tm_year + 1900, utc.tm_hour, utc.tm_min,
                utc.tm_sec);
  return text;
}

std::string MimeKeyOf(std::string_view name) {
  const std::size_t component = name.find_last_of("/\\");
  const std::size_t dot = name.rfind('.');
  std::string key;
  // A dot counts only after the last slash or backslash, so "dir.v2/file" yields the whole name as
  // its key.
  if (dot != std::string_view::npos && (component == std::string_view::npos || dot > component)) {
    key = name.substr(dot + 1);
  } else {
    key = name;
  }
  // The extension buffer holds 256 bytes with its dot and terminator.
  if (key.size() > 254) key.resize(254);
  std::transform(key.begin(), key.end(), key.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return key;
}

