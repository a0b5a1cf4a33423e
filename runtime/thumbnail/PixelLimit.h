#pragma once
// The largest picture the engine decodes. A few hundred bytes of a file can declare billions of
// pixels, and some decoders allocate for the declared size before they read any pixel data
// (progressive JPEG keeps coefficients for the whole picture whatever the output scale), so
// every decoder's header is checked against this before decoding starts. Twice a 200-megapixel
// panorama.
#include <cstdint>
#include <string>

namespace thumbnail {

constexpr std::int64_t kMaxPicturePixels = 400'000'000;

// Empty when width x height is within the limit; otherwise the reason for refusing it.
inline std::string OverPixelLimit(std::int64_t width, std::int64_t height) {
  if (width * height <= kMaxPicturePixels) return {};
  return "declared size " + std::to_string(width) + "x" + std::to_string(height) +
         " is over the limit of " + std::to_string(kMaxPicturePixels) + " pixels";
}

}  // namespace thumbnail
