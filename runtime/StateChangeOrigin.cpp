/*
 * Decides whether a request may change state: its method must be POST, and the scheme and
 * authority of its origin must name the same host and port as its Host header. CheckStateChange
 * reads the three server pairs from the CGI argument text into fixed buffers and keeps log-sized
 * copies of the method and origin. It hands the plain values to IsSameOriginPost, which strips the
 * scheme and parses both sides with ParseAuthority.
 */
#include "runtime/StateChangeOrigin.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <optional>

#include "platform/NoCase.h"
#include "runtime/TextHelpers.h"

namespace {

// What a log line shows of a value from outside (the log itself escapes control characters).
constexpr std::size_t kLogValueLimit = 200;

struct Authority {
  std::string_view host;
  unsigned port = 0;
};

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// "host", "host:port", "[v6]" or "[v6]:port"; the port defaults to defaultPort. None when the
// host is empty, carries user information, or the port is not a number from 1 to 65535.
std::optional<Authority> ParseAuthority(std::string_view text, unsigned defaultPort) {
  // An '@' anywhere means user information, so the whole authority is refused.
  if (text.empty() || text.find('@') != std::string_view::npos) return std::nullopt;
  Authority authority;
  std::string_view port;
  if (text.front() == '[') {
    const std::size_t close = text.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    // The brackets stay in the host, so "[::1]" compares with brackets on both sides; anything
    // after ']' must be ':' and a port, so "[::1]x" is refused.
    authority.host = text.substr(0, close + 1);
    const std::string_view after = text.substr(close + 1);
    if (!after.empty()) {
      if (after.front() != ':') return std::nullopt;
      port = after.substr(1);
      if (port.empty()) return std::nullopt;
    }
  } else {
    // The first colon splits: an unbracketed "::1" leaves an empty host, and "a:b:c" leaves a port
    // that fails the digit test.
    const std::size_t colon = text.find(':');
    authority.host = text.substr(0, colon);
    if (colon != std::string_view::npos) {
      port = text.substr(colon + 1);
      if (port.empty()) return std::nullopt;
    }
  }
  if (authority.host.empty() || authority.host == "[]") return std::nullopt;
  for (const char c : authority.host) {
    if (static_cast<unsigned char>(c) <= ' ' || c == '/' || c == '\\') return std::nullopt;
  }
  if (port.empty()) {
    authority.port = defaultPort;
    return authority;
  }
  // At most five digits, so the value cannot overflow: "00080" gives 80, and "65536" is refused
  // below.
  if (port.size() > 5) return std::nullopt;
  unsigned value = 0;
  for (const char c : port) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<unsigned>(c - '0');
  }
  if (value == 0 || value > 65535) return std::nullopt;
  authority.port = value;
  return authority;
}

}  // namespace

bool IsSameOriginPost(std::string_view method, std::string_view origin, std::string_view host) {
  if (method != "POST") return false;
  origin = Trimmed(origin);
  unsigned defaultPort = 0;
  if (origin.size() > 7 && platform::EqualNoCase(origin.substr(0, 7), "http://")) {
    defaultPort = 80;
    origin.remove_prefix(7);
  } else if (origin.size() > 8 && platform::EqualNoCase(origin.substr(0, 8), "https://")) {
    defaultPort = 443;
    origin.remove_prefix(8);
  } else {
    return false;
  }
  const std::size_t end = origin.find_first_of("/?#");
  const auto from = ParseAuthority(origin.substr(0, end), defaultPort);
  const auto to = ParseAuthority(Trimmed(host), defaultPort);
  return from && to && from->port == to->port && platform::EqualNoCase(from->host, to->host);
}

StateChangeCheck CheckStateChange(const char* arguments) {
  StateChangeCheck check;
  char method[64];
  char host[1024];
  char origin[1024];
  const bool read = GetServerArgument(kMethodPair, arguments, method, sizeof method) == 0 &&
                    GetServerArgument(kHostPair, arguments, host, sizeof host) == 0 &&
                    GetServerArgument(kOriginPair, arguments, origin, sizeof origin) == 0;
  // Any missing or disbelieved pair leaves allowed false and the method and origin empty.
  if (!read) return check;
  check.method = std::string(method).substr(0, kLogValueLimit);
  check.origin = std::string(origin).substr(0, kLogValueLimit);
  check.allowed = IsSameOriginPost(method, origin, host);
  return check;
}
