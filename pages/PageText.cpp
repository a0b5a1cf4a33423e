/*
 * Text helpers shared by the pages: a line to the browser, cutting the document folder or
 * directories from a path, escaping and URL-decoding path text, and building folder paths. The
 * in-place helpers keep the caller's terminator within the given size. GetPath takes the text
 * before the first "&" of the run's arguments and hands it to BuildFolderPath.
 */
#include "pages/PageText.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <vector>

#include "pages/PageRun.h"
#include "platform/TextFile.h"
#include "runtime/TextHelpers.h"

int SendToBrowser(const char* format, ...) {
  va_list args;
  va_start(args, format);
  platform::out::VPrintf(format, args);
  va_end(args);
  platform::out::Write("\n");
  platform::out::Flush();
  return 0;
}

char* StripRootPath(const PageRun& run, char* path) {
  if (!path) return path;
  const std::string_view prefix = run.DocumentFolder();
  if (std::strncmp(path, prefix.data(), prefix.size()) == 0 ||
      strncasecmp(path, prefix.data(), prefix.size()) == 0) {
    // The + 1 moves the terminator too. For example, D\Music with document folder D leaves \Music.
    std::memmove(path, path + prefix.size(), std::strlen(path + prefix.size()) + 1);
  }
  return path;
}

char* StripPath(char* path) {
  if (!path) return path;
  // A path without a backslash is left whole.
  if (char* last = std::strrchr(path, '\\'))
    std::memmove(path, last + 1, std::strlen(last + 1) + 1);
  return path;
}

char* GetFileName(char* destination, int size, const char* source) {
  if (!destination || !source || size <= 0) return nullptr;
  // Written straight into the destination; a text that does not fit is cut at its size, in the
  // middle of a "%20" if that is where the room ends.
  const std::size_t room = static_cast<std::size_t>(size) - 1;
  std::size_t used = 0;
  for (const char* p = source; *p && used < room; ++p) {
    if (*p != ' ') {
      destination[used++] = *p;
      continue;
    }
    // For example, with size 5 (room 4) and "a b", the characters a, %, 2 and 0 fill the room, so
    // the result is a%20 and b is dropped.
    for (const char c : {'%', '2', '0'}) {
      if (used < room) destination[used++] = c;
    }
  }
  destination[used] = '\0';
  return destination;
}

int CountChars(const char* text, char ch) {
  if (!text) return 0;
  int count = 0;
  for (const char* p = text; *p; ++p) count += (*p == ch);
  return count;
}

char* EscapeQueryPath(char* path, int size) {
  if (!path || size <= 0) return path;
  try {
    std::string out;
    for (const char* p = path; *p; ++p) {
      if (*p == '&') out += "%26";
      else if (*p == '+') out += "%2B";
      else out += *p;
    }
    // Each escaped character grows from one to three, so the text is built in a string and copied
    // back, using at most 1,024 bytes of the buffer.
    CopyToBuffer(path, std::min(size, 1024), out);
  } catch (...) {
  }
  return path;
}

int DecodeCGIPath(const char* source, char* destination, int size, int plusAsSpace) {
  if (!source || !destination || size <= 0) return 1;
  try {
    // The decoder may change its input (plus signs), so it works on a copy.
    std::string input(source);
    std::vector<char> decoded(input.size() + 1, '\0');
    if (TranslateCGIInput(input.data(), decoded.data(), plusAsSpace) != 0) {
      destination[0] = '\0';
      return 1;
    }
    const std::size_t length = std::strlen(decoded.data());
    CopyToBuffer(destination, size, std::string(decoded.data(), length));
    // For example, with size 4, "a%20bc" decodes to "a bc" (4 characters), so the destination
    // holds "a b" and the answer is 1.
    return length > static_cast<std::size_t>(size - 1) ? 1 : 0;
  } catch (...) {
    return 2;
  }
}

std::string BuildFolderPath(const PageRun& run, const std::string& pathPart) {
  const std::string part = pathPart.empty() ? std::string(run.mediaRoot) : pathPart;
  std::string path = run.DocumentFolder();
  // For example, Music/Rock gives D\Music\Rock, while /Music gives D\Music without a doubled
  // separator.
  if (part[0] != '\\' && part[0] != '/') path += '\\';
  path += part;
  for (char& c : path) {
    if (c == '/') c = '\\';
  }
  return path;
}

std::string DecodedPath(const char* path) {
  char decoded[1024];
  DecodeCGIPath(path ? path : "", decoded, sizeof decoded, 1);
  return decoded;
}

char* GetPath(const PageRun& run, char* destination, int size) {
  try {
    if (!destination || size <= 0) return destination;
    std::string part = run.arguments.text ? run.arguments.text : "";
    // When there is no "&", find gives npos and the whole text is the path part.
    part = part.substr(0, part.find('&'));
    CopyToBuffer(destination, size, BuildFolderPath(run, part));
  } catch (...) {
    run.Message(LOG_SOURCE, __LINE__, "Exception error caught in function GetPath()");
  }
  return destination;
}
