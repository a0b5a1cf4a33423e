#pragma once
// A secret a program makes once and keeps in a file that only its owner may read: made from the
// system's random source the first time, read back every time after.
#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

struct SecretFileResult {
  bool ok = false;
  bool made = false;      // the file was made by this call
  bool narrowed = false;  // the file was readable by others and is now its owner's only
  std::string secret;     // the file's text: 2 * bytes lower-case hex digits
  std::string error;      // the failed host call, such as "open: EACCES"
};

// Reads the secret in the file (internal path), or makes it with `bytes` random bytes when the
// file does not exist: written to a temporary file of mode 0600 and linked into place, so two
// programs starting at once agree on one secret and a crash never leaves half a file.
SecretFileResult LoadOrMakeSecretFile(std::string_view path, std::size_t bytes);

}  // namespace platform
