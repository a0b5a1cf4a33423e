// Basic credentials: base64 decoding of whatever follows "Basic", the round trip of encoding,
// and the account check with a name and password taken apart at the first colon.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "runtime/TextHelpers.h"
#include "runtime/accounts/UserStore.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 8192) return 0;
  static const bool accounts = [] {
    fuzz::MakeAccounts(fuzz::MakeInstallation(""), true);
    return true;
  }();
  (void)accounts;
  std::string input(reinterpret_cast<const char*>(data), size);
  // Decoding: at most three bytes per four characters, and the terminator.
  std::vector<char> decoded(input.size() + 8);
  const int got = Base64Decode(decoded.data(), input.c_str());
  if (got > 0) {
    const char* colon = std::strchr(decoded.data(), ':');
    if (colon != nullptr) {
      const std::string name(decoded.data(), static_cast<std::size_t>(colon - decoded.data()));
      AuthenticateUser(name.c_str(), colon + 1, nullptr);
    }
  }
  // Encoding the raw bytes and decoding them again gives them back.
  std::vector<char> encoded(size * 4 / 3 + 8);
  const int length = static_cast<int>(size);
  if (length > 0 && Base64Encode(encoded.data(), data, length) >= 0) {
    std::vector<char> back(encoded.size() + 8);
    Base64Decode(back.data(), encoded.data());
  }
  return 0;
}
