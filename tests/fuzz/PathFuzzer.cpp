// A request's path on its way to the file system: the one rule every road confines its paths with
// (each decoding, with and without collapsing, against a real installation whose library links
// into the installation's own files), and the name helpers of the listing's links.
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/Path.h"
#include "runtime/ConfinedPath.h"
#include "runtime/TextHelpers.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

struct Installation {
  std::string root;     // internal notation
  std::string library;  // the document folder, internal notation
};

const Installation& TheInstallation() {
  static const Installation* made = [] {
    const std::string host = fuzz::MakeInstallation("");
    std::error_code ignored;
    // A link the owner might plant, into the installation's settings.
    std::filesystem::create_directory_symlink(host + "/conf", host + "/htdocs/Media/conf", ignored);
    return new Installation{platform::InternalPath(host), platform::InternalPath(host + "/htdocs")};
  }();
  return *made;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 4096) return 0;
  const Installation& installation = TheInstallation();
  std::string input(reinterpret_cast<const char*>(data), size);
  input.resize(std::strlen(input.c_str()));  // the roads see a terminated text
  for (PathDecoding decoding :
       {PathDecoding::kNone, PathDecoding::kPercent, PathDecoding::kPercentPlusSpace}) {
    for (bool collapse : {false, true}) {
      PathRule rule;
      rule.decoding = decoding;
      rule.collapse = collapse;
      rule.limit = 1024;
      rule.installation = installation.root;
      ConfinePath(installation.library + "\\" + input, installation.library, rule);
    }
  }
  std::vector<char> name(input.begin(), input.end());
  name.resize(std::max<std::size_t>(name.size(), 1024) + 1, '\0');
  name[1023] = '\0';
  ConvertEscToSpace(name.data());
  TranslateFileNameToURL(name.data());
  EscapeNonAscii(input);
  return 0;
}
