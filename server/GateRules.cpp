#include "server/GateRules.h"

#include <strings.h>

#include <cstring>
#include <string_view>

#include "runtime/TextHelpers.h"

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
  Base64Decode(decoded, value);

  const char* colon = std::strchr(decoded, ':');
  const bool found = colon != nullptr;
  if (found) {
    CopyToBuffer(name, nameSize, std::string_view(decoded, colon - decoded));
    CopyToBuffer(password, passwordSize, colon + 1);
  }
  explicit_bzero(decoded, sizeof decoded);
  explicit_bzero(value, sizeof value);
  return found;
}

std::string LoggableName(const char* name) {
  std::string text = name != nullptr ? name : "";
  for (char& c : text) {
    const unsigned char byte = static_cast<unsigned char>(c);
    if (byte < 32 || byte == 127) c = '?';
  }
  return text;
}
