#pragma once
// A decoded picture in memory: rows of 32-bit pixels, bytes in the order blue, green, red, alpha.
// Pictures that are not true colour are never held here; the engine copies them unchanged.
#include <cstdint>
#include <vector>

namespace thumbnail {

class Bitmap {
 public:
  Bitmap() = default;
  Bitmap(int width, int height) { Create(width, height); }

  // Allocates width x height pixels, all zero. Sizes must be positive.
  void Create(int width, int height);

  int Width() const { return width_; }
  int Height() const { return height_; }
  bool Empty() const { return pixels_.empty(); }

  std::uint8_t* Row(int y) { return pixels_.data() + static_cast<std::size_t>(y) * Stride(); }
  const std::uint8_t* Row(int y) const {
    return pixels_.data() + static_cast<std::size_t>(y) * Stride();
  }
  std::size_t Stride() const { return static_cast<std::size_t>(width_) * 4; }
  std::uint8_t* Data() { return pixels_.data(); }
  const std::uint8_t* Data() const { return pixels_.data(); }

  // Turns the picture upright for an EXIF orientation value (1 upright, 2 mirrored, 3 upside
  // down, 4 flipped, 5 to 8 the quarter turns with and without mirroring; others are left alone).
  void Orient(int orientation);

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<std::uint8_t> pixels_;
};

// Orientations 5 to 8 exchange width and height.
inline bool OrientationSwapsSides(int orientation) { return orientation >= 5 && orientation <= 8; }

}  // namespace thumbnail
