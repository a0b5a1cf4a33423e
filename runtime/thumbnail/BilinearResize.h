#pragma once
// Resizes a 32-bit bitmap with a bilinear (triangle) filter. When shrinking, the triangle is
// widened by the shrink factor so that every source pixel contributes, which is what keeps a
// thumbnail of a large picture free of aliasing; when enlarging it is plain interpolation between
// the two nearest pixels in each direction.
#include "runtime/thumbnail/Bitmap.h"

namespace thumbnail {

class BilinearResize {
 public:
  BilinearResize(int width, int height) : width_(width), height_(height) {}

  // The resized copy of source. Throws std::invalid_argument for a size that is not positive.
  Bitmap Apply(const Bitmap& source) const;

 private:
  int width_;
  int height_;
};

}  // namespace thumbnail
