#include "server/GateRules.h"

#include <strings.h>

#include <algorithm>
#include <cstring>
#include <string_view>

#include "runtime/TextHelpers.h"

namespace {

// True when a zero byte in the first `length` bytes is followed by any other byte. The zeros
// that padding decodes to end the text; one inside it would cut the password short, so that
// "secret\0anything" passed as "secret".
bool HoldsInnerZero(const char* bytes, int length) {
  const char* end = bytes + (length > 0 ? length : 0);
  const char* zero = std::find(bytes, end, '\0');
  return std::any_of(zero, end, [](char c) { return c != '\0'; });
}

}  // namespace

bool IsOpenPath(const char* url) {
  if (url == nullptr) return false;
  char copy[kGateUrlSize];
  CopyToBuffer(copy, sizeof copy, url);
  ForwardSlash(copy);
  return strncasecmp(copy, "/NA/", 4) == 0;
}

bool SplitCredentials(const char* authorization, char* name, int nameSize, char* password,
                      int passwordSize) {
  CopyToBuffer(name, nameSize, "");
  CopyToBuffer(password, passwordSize, "");
  if (authorization == nullptr) return false;

  // The decoder writes three bytes per four characters, so a value cut to 1,023 characters
  // decodes into fewer than 1,024 bytes.
  char value[kCredentialsSize];
  CopyToBuffer(value, sizeof value, authorization);
  char decoded[kCredentialsSize] = {};
  const int written = Base64Decode(decoded, value);

  const char* colon = std::strchr(decoded, ':');
  const bool found = colon != nullptr && !HoldsInnerZero(decoded, written);
  if (found) {
    CopyToBuffer(name, nameSize, std::string_view(decoded, colon - decoded));
    CopyToBuffer(password, passwordSize, colon + 1);
  }
  explicit_bzero(decoded, sizeof decoded);
  explicit_bzero(value, sizeof value);
  return found;
}

std::string BasicChallenge(const char* definition) {
  return std::string("HTTP/1.1 401 ") + (definition != nullptr ? definition : "") +
         "\r\nWWW-Authenticate: Basic realm=\"" + kAuthRealm + "\"\r\n\r\n";
}
