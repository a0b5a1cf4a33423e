// The search index file as the search page reads it.
#include <cstdint>
#include <string_view>

#include "search/SearchIndex.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  int malformed = 0;
  ParseSearchIndex(std::string_view(reinterpret_cast<const char*>(data), size), &malformed);
  return 0;
}
