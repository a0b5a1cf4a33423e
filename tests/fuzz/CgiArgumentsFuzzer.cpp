// The arguments text of a CGI program (the browser's query or form, then the server's pairs):
// named arguments with and without decoding, the signed-in user, URL decoding.
#include <cstdint>
#include <string>
#include <vector>

#include "runtime/TextHelpers.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 16384) return 0;
  const std::string query(reinterpret_cast<const char*>(data), size);
  std::vector<char> output(query.size() + 2048);
  for (const char* name : {"PAGE", "Folder", "File", "Play", "HULM_SUSER", "Help", "P"}) {
    for (int decode : {0, 1}) {
      const char* remainder = nullptr;
      const char* from = query.c_str();
      // Every occurrence in turn, as the playlist and the builders walk them.
      for (int i = 0; i < 64 && from != nullptr; ++i) {
        if (GetCGIArgument(name, output.data(), from, &remainder, decode) != 0) break;
        if (remainder == nullptr || remainder == from) break;
        from = remainder;
      }
    }
  }
  char user[64];
  GetSignedInUser(query.c_str(), user, sizeof user);
  std::string input = query;
  std::vector<char> decoded(input.size() + 1);
  TranslateCGIInput(input.data(), decoded.data(), 1);
  return 0;
}
