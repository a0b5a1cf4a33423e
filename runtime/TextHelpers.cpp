#include "runtime/TextHelpers.h"
#include <cstring>
const char* SkipWhite(const char* text) {
  if (!text) return nullptr;
  while (*text && std::strchr(" \t\n\v\f\r", *text)) ++text;
  return text;
}
char* SkipWhite(char* text) { return const_cast<char*>(SkipWhite(static_cast<const char*>(text))); }
