/*
 * Builds the argument pairs that tell a CGI program the request's method, Host and origin. The
 * method is the request text up to its first blank or line end. The Host and Origin values come
 * from the header lines only. An absent or empty Origin falls back to the Referer, cut to its
 * scheme and authority.
 */
#include "server/CgiRequestPairs.h"

#include <cstddef>

#include "runtime/StateChangeOrigin.h"
#include "server/HTTPDocParser.h"

namespace {

constexpr std::size_t kValueLimit = 512;

// The value of the header line `name`, from the request's header lines only.
std::string_view HeaderLineValue(std::string_view request, std::string_view name) {
  return FindHeaderValue(HeaderLines(request), name);
}

// "scheme://authority" of a URL: everything before the first "/", "?" or "#" after "://".
std::string_view OriginOf(std::string_view url) {
  const std::size_t scheme = url.find("://");
  // A Referer without "://" is returned whole, so a relative value passes through as the origin;
  // with none of "/?#" after the authority, substr keeps the whole URL.
  if (scheme == std::string_view::npos) return url;
  const std::size_t end = url.find_first_of("/?#", scheme + 3);
  return url.substr(0, end);
}

void AppendPair(std::string& out, const char* name, std::string_view value) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  out += '&';
  out += name;
  for (const char c : value.substr(0, kValueLimit)) {
    const auto byte = static_cast<unsigned char>(c);
    const bool plain = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
                       (byte >= '0' && byte <= '9') ||
                       std::string_view("-._~:/[]").find(c) != std::string_view::npos;
    if (plain) {
      out += c;
    } else {
      out += '%';
      // High nibble, then low: a space (0x20) becomes "%20".
      out += kHex[byte >> 4];
      out += kHex[byte & 0x0f];
    }
  }
}

}  // namespace

std::string CgiRequestPairs(std::string_view request) {
  const std::size_t space = request.find_first_of(" \r\n");
  const std::string_view method = request.substr(0, space);
  std::string_view origin = HeaderLineValue(request, "Origin");
  if (origin.empty()) origin = OriginOf(HeaderLineValue(request, "Referer"));
  std::string pairs;
  AppendPair(pairs, kMethodPair, method);
  AppendPair(pairs, kHostPair, HeaderLineValue(request, "Host"));
  AppendPair(pairs, kOriginPair, origin);
  return pairs;
}
