// Pictures dropped into the library: the engine's reader of every format it takes (JPEG directly,
// the others through their modules), its header and its decoding at a thumbnail's size.
#include <cstdint>
#include <string>

#include "platform/Path.h"
#include "runtime/thumbnail/Bitmap.h"
#include "runtime/thumbnail/PictureDecoder.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = platform::InternalPath(fuzz::WriteScratchFile("picture", data, size));
  thumbnail::PictureDecoder decoder;
  if (!decoder.Open(path.c_str())) return 0;
  thumbnail::Bitmap bitmap;
  decoder.Decode(160, 120, bitmap);
  return 0;
}
