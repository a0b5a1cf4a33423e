// Signed stream paths: the token's text, its keyed hash and its check.
#include "server/StreamLink.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <cctype>
#include <charconv>

#include "runtime/ConfinedPath.h"
#include "server/HTTPDocParser.h"

namespace {

constexpr char kHex[] = "0123456789abcdef";

// The path the document road will open for a URL path: decoded twice, as that road decodes,
// with every backslash a slash. Links are signed and checked over this form, so no spelling of
// the URL reaches another file than the one signed.
std::string OpenedPath(std::string_view urlPath) {
  std::string path = PercentDecoded(PercentDecoded(urlPath));
  for (char& c : path) {
    if (c == '\\') c = '/';
  }
  return path;
}

std::string Mac(std::string_view secret, std::string_view user, std::int64_t expiry,
                std::string_view openedPath) {
  // Fields separated by line feeds, which neither a user name nor a number holds.
  std::string message = "stream-link\n";
  message.append(user);
  message += '\n';
  message += std::to_string(expiry);
  message += '\n';
  message.append(openedPath);
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (HMAC(EVP_sha256(), secret.data(), static_cast<int>(secret.size()),
           reinterpret_cast<const unsigned char*>(message.data()), message.size(), digest,
           &length) == nullptr) {
    return {};
  }
  std::string hex;
  for (unsigned int i = 0; i < length; ++i) {
    hex += kHex[digest[i] >> 4];
    hex += kHex[digest[i] & 15];
  }
  return hex;
}

// Characters a URL path and the playlist's attribute value both carry as they are.
// A "%" stays: the value is a URL path already, or a name the document road decodes anyway.
bool StaysAsIs(unsigned char c) {
  return std::isalnum(c) || c == '/' || c == '%' || c == '-' || c == '.' || c == '_' || c == '~' ||
         c == '!' || c == '$' || c == '\'' || c == '(' || c == ')' || c == '*' || c == '+' ||
         c == ',' || c == ';' || c == '=' || c == ':' || c == '@';
}

bool IsUserName(std::string_view user) {
  if (user.empty() || user.size() > 63) return false;
  for (unsigned char c : user) {
    if (!std::isalnum(c)) return false;
  }
  return true;
}

}  // namespace

std::string SignedStreamPath(std::string_view secret, std::string_view user, std::string_view path,
                             std::int64_t expiry) {
  std::string encoded;
  if (path.empty() || path.front() != '/') encoded += '/';
  for (unsigned char c : path) {
    if (StaysAsIs(c)) {
      encoded += static_cast<char>(c);
    } else {
      encoded += '%';
      encoded += kHex[c >> 4];
      encoded += kHex[c & 15];
    }
  }
  std::string link(kStreamLinkPrefix);
  link.append(user);
  link += '.';
  link += std::to_string(expiry);
  link += '.';
  link += Mac(secret, user, expiry, OpenedPath(encoded));
  link += encoded;
  return link;
}

std::optional<StreamLinkGrant> CheckStreamPath(std::string_view secret, std::string_view url,
                                               std::int64_t now) {
  // A playlist on the stream address writes a second slash after the port.
  while (url.size() > 1 && url[0] == '/' && url[1] == '/') url.remove_prefix(1);
  if (secret.empty() || url.substr(0, kStreamLinkPrefix.size()) != kStreamLinkPrefix) return {};
  const std::string_view rest = url.substr(kStreamLinkPrefix.size());
  const std::size_t slash = rest.find('/');
  if (slash == std::string_view::npos) return {};
  const std::string_view token = rest.substr(0, slash);
  const std::string_view path = rest.substr(slash);
  // Neither as received nor as the document road will open it may the path name a program.
  if (path.size() < 2 || CgiQueryPosition(path) != std::string_view::npos ||
      CgiQueryPosition(OpenedPath(path)) != std::string_view::npos) {
    return {};
  }

  const std::size_t firstDot = token.find('.');
  const std::size_t secondDot = token.find('.', firstDot + 1);
  if (firstDot == std::string_view::npos || secondDot == std::string_view::npos) return {};
  const std::string_view user = token.substr(0, firstDot);
  const std::string_view expiryText = token.substr(firstDot + 1, secondDot - firstDot - 1);
  const std::string_view mac = token.substr(secondDot + 1);
  std::int64_t expiry = 0;
  const auto [end, error] =
      std::from_chars(expiryText.data(), expiryText.data() + expiryText.size(), expiry);
  if (!IsUserName(user) || error != std::errc() || end != expiryText.data() + expiryText.size() ||
      expiryText.empty() || expiry <= now) {
    return {};
  }
  const std::string expected = Mac(secret, user, expiry, OpenedPath(path));
  if (expected.empty() || mac.size() != expected.size() ||
      CRYPTO_memcmp(mac.data(), expected.data(), expected.size()) != 0) {
    return {};
  }
  return StreamLinkGrant{std::string(user), std::string(path)};
}
