#include "runtime/thumbnail/Bitmap.h"

#include <cstring>
#include <stdexcept>

namespace thumbnail {

void Bitmap::Create(int width, int height) {
  if (width <= 0 || height <= 0) throw std::invalid_argument("bitmap size");
  width_ = width;
  height_ = height;
  pixels_.assign(static_cast<std::size_t>(width) * height * 4, 0);
}

void Bitmap::Orient(int orientation) {
  if (orientation < 2 || orientation > 8 || Empty()) return;
  const bool swap = OrientationSwapsSides(orientation);
  const int outWidth = swap ? height_ : width_;
  const int outHeight = swap ? width_ : height_;
  Bitmap turned(outWidth, outHeight);
  // For every stored pixel (x, y), where it lands in the upright picture. The EXIF values name
  // where the stored first row and column belong when shown.
  for (int y = 0; y < height_; ++y) {
    const std::uint8_t* source = Row(y);
    for (int x = 0; x < width_; ++x) {
      int tx = x, ty = y;
      switch (orientation) {
        case 2: tx = width_ - 1 - x; break;                              // mirrored
        case 3: tx = width_ - 1 - x; ty = height_ - 1 - y; break;        // upside down
        case 4: ty = height_ - 1 - y; break;                             // flipped
        case 5: tx = y; ty = x; break;                                   // transposed
        case 6: tx = height_ - 1 - y; ty = x; break;                     // quarter turn right
        case 7: tx = height_ - 1 - y; ty = width_ - 1 - x; break;        // transversed
        case 8: tx = y; ty = width_ - 1 - x; break;                      // quarter turn left
      }
      std::memcpy(turned.Row(ty) + static_cast<std::size_t>(tx) * 4, source + x * 4, 4);
    }
  }
  *this = std::move(turned);
}

}  // namespace thumbnail
