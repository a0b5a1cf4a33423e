#pragma once
// Writes a 32-bit bitmap as a JPEG file with libjpeg's default settings (quality 75, 4:2:0), or
// as a grey JPEG (one channel) for a picture without colour.
#include <cstdint>
#include <vector>

#include "runtime/thumbnail/Bitmap.h"

namespace thumbnail {

class JpegEncoder {
 public:
  // The JPEG data of the bitmap; with grey, of its green channel alone (equal to the others in a
  // grey picture). False on failure.
  bool Encode(const Bitmap& bitmap, std::vector<std::uint8_t>& data, bool grey = false);
  // Encodes and writes the file (internal path), replacing one of that name. False on failure.
  bool Write(const Bitmap& bitmap, const char* path, bool grey = false);
};

}  // namespace thumbnail
