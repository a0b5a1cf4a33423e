// A request's path on its way to the file system: URL decoding, standardising, and the test that
// keeps it below its root.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "runtime/TextHelpers.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 4096) return 0;
  std::string input(reinterpret_cast<const char*>(data), size);
  input.resize(std::strlen(input.c_str()));  // the roads see a terminated text
  std::vector<char> decoded(input.size() + 1);
  if (TranslateCGIInput(input.data(), decoded.data(), 0) != 0) return 0;
  std::string path = "\\opt\\hulm\\htdocs\\";
  path += decoded.data();
  for (char& c : path) {
    if (c == '/') c = '\\';
  }
  std::vector<char> standard(path.begin(), path.end());
  standard.push_back('\0');
  StandardizePath(standard.data());
  IsLegalPath(standard.data(), "\\opt\\hulm\\htdocs");
  std::vector<char> name(input.begin(), input.end());
  name.resize(std::max<std::size_t>(name.size(), 1024) + 1, '\0');
  name[1023] = '\0';
  ConvertEscToSpace(name.data());
  TranslateFileNameToURL(name.data());
  return 0;
}
