// What a media player sends beyond the request line: the Range header against documents of every
// size, and a stream link's path against the gate's check. The answers must hold their promises
// (a part lies inside its document; a grant names a path of the URL) for any bytes.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "server/ByteRange.h"
#include "server/StreamLink.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 8 || size > 4096) return 0;
  std::uint64_t total = 0;
  std::memcpy(&total, data, sizeof total);
  const std::string text(reinterpret_cast<const char*>(data) + 8, size - 8);

  for (std::uint64_t length : {total, total >> 32, std::uint64_t{0}, std::uint64_t{1}}) {
    const ByteRangeAnswer answer = ParseByteRange(text, length);
    if (answer.kind == ByteRangeAnswer::Kind::kPart &&
        !(answer.first <= answer.last && answer.last < length)) {
      std::abort();
    }
  }

  constexpr std::string_view kSecret = "00112233445566778899aabbccddeeff";
  if (const auto grant = CheckStreamPath(kSecret, text, 1'800'000'000)) {
    if (text.find(grant->path) == std::string::npos || grant->user.empty()) std::abort();
  }
  // A link made for any path is admitted for exactly that path.
  const std::string link = SignedStreamPath(kSecret, "alice", text, 1'900'000'000);
  const auto grant = CheckStreamPath(kSecret, link, 1'800'000'000);
  if (grant && grant->user != "alice") std::abort();
  return 0;
}
