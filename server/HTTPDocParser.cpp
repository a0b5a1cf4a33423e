#include "server/HTTPDocParser.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "platform/NoCase.h"
#include "runtime/TextHelpers.h"

namespace {

constexpr std::string_view kBlankLine = "\r\n\r\n";

bool IsWhite(char c) { return IsWhiteSpace(c); }

std::size_t SkipWhiteFrom(std::string_view text, std::size_t at) {
  while (at < text.size() && IsWhite(text[at])) ++at;
  return at;
}

// Position of `needle` in `text` without regard to case, or npos.
std::size_t FindNoCase(std::string_view text, std::string_view needle) {
  if (needle.empty()) return 0;
  auto it = std::search(text.begin(), text.end(), needle.begin(), needle.end(), [](char a, char b) {
    return platform::FoldUpper(static_cast<unsigned char>(a)) ==
           platform::FoldUpper(static_cast<unsigned char>(b));
  });
  return it == text.end() ? std::string_view::npos : static_cast<std::size_t>(it - text.begin());
}

}  // namespace

bool SplitRequest(std::string_view request, RequestParts& parts) {
  parts = RequestParts{};
  const std::size_t space = request.find(' ');
  if (space == std::string_view::npos) return false;
  const bool post = request.size() >= 5 && platform::EqualNoCase(request.substr(0, 5), "post ");
  parts.method = request.substr(0, space);

  const std::size_t urlStart = SkipWhiteFrom(request, space + 1);
  std::size_t urlEnd = urlStart;
  while (urlEnd < request.size() && !IsWhite(request[urlEnd])) ++urlEnd;
  parts.url = request.substr(urlStart, urlEnd - urlStart);
  if (urlEnd >= request.size()) return true;

  const std::size_t protocolStart = SkipWhiteFrom(request, urlEnd + 1);
  std::size_t protocolEnd = request.find('\r', protocolStart);
  if (protocolEnd == std::string_view::npos) protocolEnd = request.size();
  parts.protocol = request.substr(protocolStart, protocolEnd - protocolStart);
  parts.rest = request.substr(protocolEnd);
  if (post) {
    const std::size_t blank = request.find(kBlankLine, protocolStart);
    if (blank != std::string_view::npos) parts.body = request.substr(blank);
  }
  return true;
}

std::string_view FindHeaderValue(std::string_view request, std::string_view name) {
  const std::size_t at = FindNoCase(request, name);
  if (at == std::string_view::npos) return {};
  const std::size_t colon = request.find(':', at);
  if (colon == std::string_view::npos) return {};
  const std::size_t start = SkipWhiteFrom(request, colon + 1);
  std::size_t end = request.find('\r', start);
  if (end == std::string_view::npos) end = request.size();
  return request.substr(start, end - start);
}

std::size_t HeaderBlockLength(std::string_view received) {
  const std::size_t blank = received.find(kBlankLine);
  return blank == std::string_view::npos ? blank : blank + kBlankLine.size();
}

std::optional<std::size_t> DeclaredContentLength(std::string_view headerBlock) {
  constexpr std::string_view kName = "content-length:";
  for (std::size_t line = headerBlock.find("\r\n"); line != std::string_view::npos;
       line = headerBlock.find("\r\n", line + 2)) {
    const std::string_view header = headerBlock.substr(line + 2);
    if (header.size() < kName.size() || !platform::EqualNoCase(header.substr(0, kName.size()), kName))
      continue;
    std::size_t at = kName.size();
    while (at < header.size() && (header[at] == ' ' || header[at] == '\t')) ++at;
    std::size_t value = 0, digits = 0;
    for (; at < header.size() && std::isdigit(static_cast<unsigned char>(header[at])); ++at, ++digits) {
      if (value > 1'000'000'000) return std::nullopt;  // beyond any request we would read
      value = value * 10 + static_cast<std::size_t>(header[at] - '0');
    }
    if (digits == 0) return std::nullopt;
    return value;
  }
  return std::nullopt;
}

std::size_t CgiQueryPosition(std::string_view url) {
  const std::size_t query = url.find('?');
  if (query != std::string_view::npos) return query;
  constexpr std::string_view kProgram = ".exe";
  if (url.size() >= kProgram.size() &&
      platform::EqualNoCase(url.substr(url.size() - kProgram.size()), kProgram)) {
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
  std::snprintf(text, sizeof text, "%s, %02d %s %04d %02d:%02d:%02d", kDays[utc.tm_wday % 7],
                utc.tm_mday, kMonths[utc.tm_mon % 12], utc.tm_year + 1900, utc.tm_hour, utc.tm_min,
                utc.tm_sec);
  return text;
}

std::string MimeKeyOf(std::string_view name) {
  const std::size_t component = name.find_last_of("/\\");
  const std::size_t dot = name.rfind('.');
  std::string key;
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
