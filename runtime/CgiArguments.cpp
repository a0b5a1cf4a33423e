// The CGI argument reader and URL decoding.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>

#include "runtime/LogFile.h"
#include "runtime/TextHelpers.h"

namespace {

constexpr std::size_t kValueLimit = 2047;  // the output holds 2,048 bytes

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The two characters of an escape read as a hexadecimal number, as far as they are digits.
unsigned char EscapeValue(const char pair[2]) {
  int value = 0;
  for (int i = 0; i < 2; ++i) {
    const int digit = HexDigit(pair[i]);
    if (digit < 0) break;
    value = value * 16 + digit;
  }
  return static_cast<unsigned char>(value);
}

// The start of the argument after the one at `argument` that did not match; null when none is left.
// A quoted argument may hold "&", so its end is looked for after its closing quote.
const char* NextArgument(const char* argument) {
  const char* from = argument;
  if (*argument == '\'') {
    from = FindClosingQuote(argument + 1);
    if (!from) return nullptr;
  }
  const char* ampersand = std::strchr(from, '&');
  if (!ampersand) return nullptr;
  const char* next = ampersand + 1;
  return std::strchr(next, '=') ? next : nullptr;
}

// Where the value that starts at `value` ends: the next "&", unless a single quote comes first,
// in which case the first "&" after the next quote. Null for an unclosed quote.
const char* ValueEnd(const char* value, const char** openingQuote) {
  const char* ampersand = std::strchr(value, '&');
  const char* quote = std::strchr(value, '\'');
  if (quote && (!ampersand || quote < ampersand)) {
    *openingQuote = quote;
    const char* closing = std::strchr(quote + 1, '\'');
    if (!closing) return nullptr;
    ampersand = std::strchr(closing, '&');
  }
  return ampersand ? ampersand : value + std::strlen(value);
}

}  // namespace

const char* FindClosingQuote(const char* text) {
  if (!text) return nullptr;
  if (*text == '\'') return text;
  if (*text == '\0') return nullptr;
  for (const char* c = text + 1; *c; ++c) {
    if (*c == '\'' && c[-1] != '\\') return c;
  }
  return nullptr;
}

int GetCGIArgument(const char* name, char* output, const char* query, const char** remainder,
                   int decode) {
  int lineMarker = __LINE__;
  const char* openingQuote = nullptr;
  try {
    if (output) output[0] = '\0';
    if (!name || !output) return 1;
    lineMarker = __LINE__;
    const char* text = query ? query : std::getenv("QUERY_STRING");
    if (!text) return 100;
    if (!std::strchr(text, '=')) return 101;

    const std::size_t nameLength = std::strlen(name);
    const char* argument = SkipWhite(text);
    while (strncasecmp(argument, name, nameLength) != 0) {
      argument = NextArgument(argument);
      if (!argument) return 101;
      argument = SkipWhite(argument);
    }

    lineMarker = __LINE__;
    const char* equals = std::strchr(argument, '=');
    if (!equals) return 101;
    const char* value = equals + 1;
    const char* end = ValueEnd(value, &openingQuote);
    if (!end) {
      DebugPrintf(kDebugLog, "COMMON: Exception generated in GetCGIArgument(), LM = %d, pszQuote = %p",
                  lineMarker, static_cast<const void*>(openingQuote));
      return 2;
    }
    if (remainder) *remainder = *end == '&' ? end + 1 : end;

    lineMarker = __LINE__;
    std::string copy(value, std::min<std::size_t>(end - value, kValueLimit));
    if (!copy.empty() && copy.front() == '\'') copy.erase(0, 1);
    if (!copy.empty() && copy.back() == '\'') copy.pop_back();
    if (decode == 1) return TranslateCGIInput(copy.data(), output, 1);
    std::memcpy(output, copy.c_str(), copy.size() + 1);
    return 0;
  } catch (...) {
    if (output) output[0] = '\0';
    DebugPrintf(kDebugLog, "COMMON: Exception generated in GetCGIArgument(), LM = %d, pszQuote = %p",
                lineMarker, static_cast<const void*>(openingQuote));
    return 2;
  }
}

int TranslateCGIInput(char* input, char* output, int plusFlag) {
  try {
    if (!input || !output) return 1;
    if (plusFlag) {
      for (char* c = input; *c; ++c) {
        if (*c == '+') *c = ' ';
      }
    }
    char* out = output;
    bool inEscape = false;
    char pair[2];
    int collected = 0;
    for (const char* c = input; *c; ++c) {
      if (!inEscape) {
        if (*c == '%') {
          inEscape = true;
          collected = 0;
        } else {
          *out++ = *c;
        }
        continue;
      }
      if (*c == '%' && collected == 0) {  // "%%" cancels the escape and writes nothing
        inEscape = false;
        continue;
      }
      pair[collected++] = *c;
      if (collected == 2) {
        const unsigned char byte = EscapeValue(pair);
        *out++ = static_cast<char>(byte);
        inEscape = false;
        if (byte == 0) break;  // a zero byte ends the decoded text
      }
    }
    *out = '\0';
    return 0;
  } catch (...) {
    ReportCommonFault("TranslateCGIInput");
    return 2;
  }
}

int GetServerArgument(const char* name, const char* arguments, char* output, int size) {
  if (!output || size <= 0) return 1;
  output[0] = '\0';
  if (!arguments || !name) return 1;
  const std::size_t nameLength = std::strlen(name);
  int pairs = 0;
  for (const char* start = arguments; start; start = std::strchr(start, '&')) {
    if (*start == '&') ++start;
    if (strncasecmp(SkipWhite(start), name, nameLength) == 0) ++pairs;
  }
  if (pairs != 1) return 1;
  char value[2048] = {};
  if (GetCGIArgument(name, value, arguments, nullptr, 1) != 0) return 1;
  CopyToBuffer(output, size, value);
  return 0;
}

int GetSignedInUser(const char* arguments, char* output, int size) {
  return GetServerArgument("HULM_SUSER=", arguments, output, size);
}
