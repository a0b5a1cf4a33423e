/*
 * Byte-string helpers for the CGI programs: slash conversion, path containment, quote and plus
 * escaping, space decoding, copying a file to standard output, case-free suffix tests, bounded
 * copies, and HTML and percent escaping. The in-place rewriters work on callers' 1,024-byte
 * buffers. Several entry points catch exceptions, report them through ReportCommonFault and answer
 * an error code.
 */
#include "runtime/TextHelpers.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <strings.h>

#include "platform/NoCase.h"
#include "platform/TextFile.h"
#include "runtime/LogFile.h"

namespace {

// The texts that TranslateFileNameToURL and ConvertEscToSpace rewrite in place stay within the
// 1,024-byte buffers their callers hold.
constexpr std::size_t kInPlaceLimit = 1023;

void ReplaceAll(char* text, char from, char to) {
  for (char* c = text; *c; ++c) {
    if (*c == from) *c = to;
  }
}

}  // namespace

// The '\0' test is needed because strchr finds the terminator of kWhiteSpace, which would make the
// end of a text count as white space.
bool IsWhiteSpace(char c) { return c != '\0' && std::strchr(kWhiteSpace, c) != nullptr; }

const char* SkipWhite(const char* text) {
  try {
    if (!text) return nullptr;
    while (IsWhiteSpace(*text)) ++text;
    return text;
  } catch (...) {
    ReportCommonFault("SkipWhite");
    return nullptr;
  }
}

char* SkipWhite(char* text) { return const_cast<char*>(SkipWhite(static_cast<const char*>(text))); }

char* StandardizePath(char* text) {
  if (!text) {
    ReportCommonFault("StandardizePath");
    return nullptr;
  }
  ReplaceAll(text, '/', '\\');
  return text;
}

int ForwardSlash(char* text) {
  if (!text) {
    ReportCommonFault("ForwardSlash");
    return 2;
  }
  ReplaceAll(text, '\\', '/');
  return 0;
}

char* StripFileExtension(char* fileName) {
  if (!fileName) {
    ReportCommonFault("StripFileExtension");
    return nullptr;
  }
  // Cuts at the last dot anywhere in the text: "a.b.txt" becomes "a.b", and a text without a dot
  // is left as it is.
  if (char* dot = std::strrchr(fileName, '.')) *dot = '\0';
  return fileName;
}

int IsLegalPath(const char* path, const char* root) {
  try {
    if (!path || !root) return 0;
    // Texts beyond the 2,048- and 1,024-byte work buffers are refused: cutting a root could
    // admit paths beside it.
    const std::size_t pathLength = std::strlen(path), rootLength = std::strlen(root);
    if (pathLength > 2046 || rootLength > 1022) return 0;
    // Any "\.." or "..\" anywhere refuses the path, whatever root is.
    if (std::strstr(path, "\\..") || std::strstr(path, "..\\")) return 0;
    std::string pathCopy(path), rootCopy(root);
    if (pathCopy.empty() || pathCopy.back() != '\\') pathCopy += '\\';
    if (rootCopy.empty() || rootCopy.back() != '\\') rootCopy += '\\';
    // Both sides end in a backslash, so a root matches only whole folders: "C:\lib" admits
    // "C:\lib\books" but not "C:\library", whose copy differs at the seventh character.
    return strncasecmp(pathCopy.c_str(), rootCopy.c_str(), rootCopy.size()) == 0 ? 1 : 0;
  } catch (...) {
    ReportCommonFault("IsLegalPath");
    return 0;
  }
}

int BuildEscapeString(const char* text, char* output) {
  if (!text || !output) {
    ReportCommonFault("BuildEscapeString");
    return 2;
  }
  char* out = output;
  for (const char* c = text; *c; ++c) {
    if (*c == '\'') {
      // Prints "%27", 0x27 being the code of the quote, so "it's" becomes "it%27s".
      out += std::sprintf(out, "%%%x", '\'');
    } else {
      *out++ = *c;
    }
  }
  *out = '\0';
  return 0;
}

int TranslateFileNameToURL(char* fileName) {
  try {
    if (!fileName) return 1;
    // With nothing to rewrite and the text already within the limit, it stays as it is.
    if (!std::strchr(fileName, '+') && std::strlen(fileName) <= kInPlaceLimit) return 0;
    std::string url;
    for (const char* c = fileName; *c; ++c) {
      const char* piece = *c == '+' ? "%2b" : nullptr;
      const std::size_t length = piece ? 3 : 1;
      // Copying stops at the first piece that would pass 1,023 characters, so "a+b" becomes
      // "a%2b", and a long text loses its tail rather than half an escape.
      if (url.size() + length > kInPlaceLimit) break;  // cut, but never inside an escape
      if (piece) {
        url += piece;
      } else {
        url += *c;
      }
    }
    // At most 1,023 characters plus the terminator, which the caller's 1,024-byte buffer holds.
    std::memcpy(fileName, url.c_str(), url.size() + 1);
    return 0;
  } catch (...) {
    ReportCommonFault("TranslateFileNameToURL");
    return 2;
  }
}

int ConvertEscToSpace(char* text) {
  try {
    if (!text) return 0;
    // The result is never longer than the text, so it is written over it directly.
    char* out = text;
    for (const char* in = text; *in;) {
      // Only the exact "%20" is decoded: "a%20b" becomes "a b", and other escapes pass through.
      if (std::strncmp(in, "%20", 3) == 0) {
        *out++ = ' ';
        in += 3;
      } else {
        *out++ = *in++;
      }
    }
    *out = '\0';
    return 0;
  } catch (...) {
    ReportCommonFault("ConvertEscToSpace");
    return 2;
  }
}

int FileToStdio(const char* path) {
  try {
    if (!path) return 1;
    platform::TextFile file;
    if (!file.Open(path, "r")) return 1;
    char piece[1024];
    for (;;) {
      // At most 1,023 bytes, leaving room for the terminator put after them.
      const std::size_t read = file.Read(piece, sizeof piece - 1);
      if (read == 0) break;
      piece[read] = '\0';
      // The piece goes out as a text: a zero byte ends it.
      platform::out::Write(piece, std::strlen(piece));
      platform::out::Flush();
    }
    return 0;
  } catch (...) {
    ReportCommonFault("FileToStdio");
    return 2;
  }
}

const char* EndsWithNoCase(std::string_view text, const char* suffix) {
  if (!suffix) return nullptr;
  const std::size_t suffixLength = std::strlen(suffix);
  if (text.size() < suffixLength) return nullptr;
  // The answer points into text: "Book.PDF" with ".pdf" answers the position of ".PDF".
  const char* start = text.data() + text.size() - suffixLength;
  return platform::EqualNoCase(std::string_view(start, suffixLength), suffix) ? start : nullptr;
}

void CopyToBuffer(char* output, int size, std::string_view text) {
  if (!output || size <= 0) return;
  // Cut to size - 1: "hello" into size 4 gives "hel" and its terminator, and size 1 gives an empty
  // text.
  const std::size_t length = std::min(text.size(), static_cast<std::size_t>(size - 1));
  if (length > 0) std::memcpy(output, text.data(), length);  // an empty view may have no data
  output[length] = '\0';
}

std::string HtmlEscape(std::string_view text) {
  std::string escaped;
  AppendHtmlEscaped(escaped, text);
  return escaped;
}

void AppendHtmlEscaped(std::string& escaped, std::string_view text) {
  // A 256-entry table built at compile time marks the four bytes that need an entity.
  static constexpr auto kSpecial = [] {
    std::array<bool, 256> special{};
    for (const unsigned char c : {'<', '>', '"', '&'}) special[c] = true;
    return special;
  }();
  std::size_t special = 0;
  while (special < text.size() && !kSpecial[static_cast<unsigned char>(text[special])]) ++special;
  // The longest prefix without a special byte is appended in one piece; a text with none returns
  // here unchanged.
  escaped.append(text.substr(0, special));
  if (special == text.size()) return;
  for (const char c : text.substr(special)) {
    switch (c) {
      case '<': escaped += "&lt;"; break;
      case '>': escaped += "&gt;"; break;
      case '"': escaped += "&quot;"; break;
      case '&': escaped += "&amp;"; break;
      default: escaped += c;
    }
  }
}

std::string EscapeNonAscii(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80) {
      out += c;
    } else {
      out += '%';
      // High and low nibbles as upper-case hex: byte 0xE2 becomes "%E2".
      out += kHex[byte >> 4];
      out += kHex[byte & 0xF];
    }
  }
  return out;
}
