// The user file as read from disk: its pieces, each line's key and value, the signature record
// and the checksum it is compared with.
#include <cstdint>
#include <string>

#include "platform/Path.h"
#include "runtime/accounts/UserFile.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = platform::InternalPath(fuzz::WriteScratchFile("user.conf", data, size));
  const auto pieces = ReadUserFilePieces(path);
  if (!pieces) return 0;
  for (const std::string& piece : *pieces) {
    LineKey(piece);
    LineValue(piece);
  }
  const std::uint64_t sum = ChecksumOfPieces(*pieces);
  if (const auto record = SignatureOfPieces(*pieces); record && record->size() >= kSignatureSize) {
    const bool matches =
        SignatureChecksum(reinterpret_cast<const unsigned char*>(record->data())) == sum;
    (void)matches;
  }
  return 0;
}
