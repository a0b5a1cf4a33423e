/*
 * Builds the text of one log line from a printf-style format, one conversion at a time.
 * ReadConversion splits each conversion into its parts, Convert takes its argument from the list
 * in the order printf would and formats it alone through Formatted, and AppendCut adds the result
 * to the line up to the limit. Text from %s and %c goes through AppendLogSafe, so control bytes
 * become visible escapes; the format's literal text and numbers are copied unchanged.
 */
#include "runtime/LogText.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <cwchar>

namespace {

// Bytes 0x80 and above pass through unchanged; only controls below 0x20 and DEL are escaped.
bool Unsafe(unsigned char c) { return c < 0x20 || c == 0x7f; }

// The parts of one conversion: its text ("%-*.3ld") and what it takes from the arguments.
struct Conversion {
  std::string spec;
  char length[3] = {};  // "", "h", "hh", "l", "ll", "j", "z", "t", "L"
  char type = 0;
  bool starWidth = false;
  bool starPrecision = false;
};

// Reads the conversion that starts after a "%" at `format`; answers the character after it.
const char* ReadConversion(const char* format, Conversion& c) {
  // For "%-*.3ld" this reads flag '-', a star width, precision 3, length "l" and type 'd', and
  // spec becomes "%-*.3ld".
  const char* p = format;
  while (*p && std::strchr("-+ #0'", *p)) ++p;
  if (*p == '*') {
    c.starWidth = true;
    ++p;
  } else {
    while (*p >= '0' && *p <= '9') ++p;
  }
  if (*p == '.') {
    ++p;
    if (*p == '*') {
      c.starPrecision = true;
      ++p;
    } else {
      while (*p >= '0' && *p <= '9') ++p;
    }
  }
  std::size_t n = 0;
  while (*p && std::strchr("hljztL", *p) && n < 2) c.length[n++] = *p++;
  // A format ending right after the percent sign leaves type 0 and the pointer on the terminator.
  c.type = *p;
  if (*p) ++p;
  c.spec.assign("%").append(format, p);
  return p;
}

template <typename T>
std::string Formatted(const Conversion& c, int width, int precision, T value) {
  char piece[512];
  int n;
  if (c.starWidth && c.starPrecision) {
    n = std::snprintf(piece, sizeof piece, c.spec.c_str(), width, precision, value);
  } else if (c.starWidth || c.starPrecision) {
    n = std::snprintf(piece, sizeof piece, c.spec.c_str(), c.starWidth ? width : precision, value);
  } else {
    n = std::snprintf(piece, sizeof piece, c.spec.c_str(), value);
  }
  if (n < 0) return {};
  // A piece that outgrows 512 bytes is formatted again at its exact length: a 600-character %s
  // gives n = 600, a string of 601, then a resize to 600 drops the terminator.
  if (static_cast<std::size_t>(n) < sizeof piece) return std::string(piece, n);
  std::string whole(static_cast<std::size_t>(n) + 1, '\0');
  if (c.starWidth && c.starPrecision) {
    std::snprintf(whole.data(), whole.size(), c.spec.c_str(), width, precision, value);
  } else if (c.starWidth || c.starPrecision) {
    std::snprintf(whole.data(), whole.size(), c.spec.c_str(), c.starWidth ? width : precision,
                  value);
  } else {
    std::snprintf(whole.data(), whole.size(), c.spec.c_str(), value);
  }
  whole.resize(static_cast<std::size_t>(n));
  return whole;
}

bool IsLength(const Conversion& c, const char* length) { return std::strcmp(c.length, length) == 0; }

// One conversion with its argument taken from `args`; `outside` tells whether its text came from
// a caller's data (a string or a character) rather than from a number.
std::string Convert(const Conversion& c, va_list& args, bool& outside) {
  // Star width and precision are read before the value, matching where printf expects them among
  // the arguments.
  const int width = c.starWidth ? va_arg(args, int) : 0;
  const int precision = c.starPrecision ? va_arg(args, int) : 0;
  outside = false;
  switch (c.type) {
    case 'd':
    case 'i':
      if (IsLength(c, "l")) return Formatted(c, width, precision, va_arg(args, long));
      if (IsLength(c, "ll")) return Formatted(c, width, precision, va_arg(args, long long));
      if (IsLength(c, "j")) return Formatted(c, width, precision, va_arg(args, std::intmax_t));
      if (IsLength(c, "z")) return Formatted(c, width, precision, va_arg(args, std::size_t));
      if (IsLength(c, "t")) return Formatted(c, width, precision, va_arg(args, std::ptrdiff_t));
      return Formatted(c, width, precision, va_arg(args, int));
    case 'u':
    case 'o':
    case 'x':
    case 'X':
      if (IsLength(c, "l")) return Formatted(c, width, precision, va_arg(args, unsigned long));
      if (IsLength(c, "ll")) {
        return Formatted(c, width, precision, va_arg(args, unsigned long long));
      }
      if (IsLength(c, "j")) return Formatted(c, width, precision, va_arg(args, std::uintmax_t));
      if (IsLength(c, "z")) return Formatted(c, width, precision, va_arg(args, std::size_t));
      if (IsLength(c, "t")) return Formatted(c, width, precision, va_arg(args, std::ptrdiff_t));
      return Formatted(c, width, precision, va_arg(args, unsigned));
    case 'f': case 'F': case 'e': case 'E': case 'g': case 'G': case 'a': case 'A':
      if (IsLength(c, "L")) return Formatted(c, width, precision, va_arg(args, long double));
      return Formatted(c, width, precision, va_arg(args, double));
    case 'p':
      return Formatted(c, width, precision, va_arg(args, void*));
    case 'c':
      outside = true;
      if (IsLength(c, "l")) return Formatted(c, width, precision, va_arg(args, std::wint_t));
      return Formatted(c, width, precision, va_arg(args, int));
    case 's':
      outside = true;
      if (IsLength(c, "l")) return Formatted(c, width, precision, va_arg(args, const wchar_t*));
      return Formatted(c, width, precision, va_arg(args, const char*));
    case 'n':
      (void)va_arg(args, void*);  // counts are never written back
      return {};
    case '%':
      return "%";
    default:
      return c.spec;  // not a conversion: written as it stands
  }
}

// Appends as much of `piece` as fits below `limit`, escaping it when it came from outside.
void AppendCut(std::string& out, std::size_t limit, std::string_view piece, bool outside) {
  if (!outside) {
    // Own text and numbers are simply cut at the limit; limit - out.size() is zero once the line
    // is full.
    out.append(piece.substr(0, limit - out.size()));
    return;
  }
  std::string safe;
  AppendLogSafe(safe, piece);
  if (out.size() + safe.size() <= limit) {
    out += safe;
    return;
  }
  // Cut whole: a piece of an escape would read as something else.
  for (unsigned char c : piece) {
    // Each unsafe byte becomes four characters. With limit 10, 8 characters used and piece "a\nb",
    // 'a' fits to give 9, and the newline would need 13, so the cut stops there.
    const std::size_t need = Unsafe(c) ? 4 : 1;
    if (out.size() + need > limit) break;
    AppendLogSafe(out, std::string_view(reinterpret_cast<const char*>(&c), 1));
  }
}

}  // namespace

void AppendLogSafe(std::string& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  for (unsigned char c : text) {
    if (Unsafe(c)) {
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 0xF];
    } else {
      out += static_cast<char>(c);
    }
  }
}

std::string FormatLogText(std::size_t limit, const char* format, va_list args) {
  std::string out;
  if (!format) return out;
  va_list walk;
  // The walk runs on a copy, so the caller's va_list is not advanced.
  va_copy(walk, args);
  const char* p = format;
  // The loop stops once the limit is reached, leaving later conversions unread.
  while (*p && out.size() < limit) {
    const char* percent = std::strchr(p, '%');
    const char* end = percent ? percent : p + std::strlen(p);
    // Literal text up to the next percent sign is appended unescaped, as the format belongs to the
    // program.
    AppendCut(out, limit, std::string_view(p, static_cast<std::size_t>(end - p)), false);
    if (!percent) break;
    Conversion conversion;
    p = ReadConversion(percent + 1, conversion);
    bool outside = false;
    const std::string piece = Convert(conversion, walk, outside);
    AppendCut(out, limit, piece, outside);
  }
  va_end(walk);
  return out;
}
