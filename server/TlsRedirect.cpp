#include "server/TlsRedirect.h"

#include <cctype>
#include <cstdio>

#include "server/HTTPDocParser.h"

namespace {

// The host name or address of a Host header value, without its port; empty when it is none.
std::string_view HostName(std::string_view value) {
  std::string_view name = value;
  if (!name.empty() && name.front() == '[') {  // an IPv6 literal keeps its brackets
    const std::size_t close = name.find(']');
    if (close == std::string_view::npos) return {};
    name = name.substr(0, close + 1);
  } else {
    name = name.substr(0, name.find(':'));
  }
  for (const char c : name) {
    const bool allowed = std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' ||
                         c == '_' || c == '[' || c == ']' || c == ':';
    if (!allowed) return {};
  }
  return name;
}

// The value of the first "Host:" line, blanks around it dropped; empty when there is none. The
// lines may start with the end of the request line.
std::string_view HostHeader(std::string_view lines) {
  return FindHeaderValue(HeaderLines(lines), "Host");
}

}  // namespace

std::string TlsRedirectTarget(std::string_view headerLines, std::string_view url,
                              std::uint16_t tlsPort, std::string_view fallbackHost) {
  std::string_view host = HostName(HostHeader(headerLines));
  if (host.empty()) host = fallbackHost;
  std::string target = "https://";
  target += host;
  if (tlsPort != 443) target += ":" + std::to_string(tlsPort);
  if (url.empty() || url.front() != '/') url = "/";
  for (const char c : url) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte <= ' ' || byte >= 127) {
      char escaped[4];
      std::snprintf(escaped, sizeof escaped, "%%%02X", byte);
      target += escaped;
    } else {
      target += c;
    }
  }
  return target;
}
