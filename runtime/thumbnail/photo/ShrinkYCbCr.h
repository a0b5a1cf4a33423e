#pragma once
// Turns the planes a video-style decoder gives (luma, two chroma planes at full, half or no
// resolution, an optional alpha plane; 8 to 16 bits) into a 32-bit picture, shrunk on the way by
// a whole factor. Averaging blocks before the colour conversion reads every sample once and
// converts only the pixels that are kept: a 12-megapixel photograph costs a few milliseconds and
// no full-size copy.
#include <cstddef>
#include <cstdint>

namespace photo {

struct Planes {
  int width = 0, height = 0;         // of the luma plane
  int bitDepth = 8;                  // above 8, samples are 16-bit words
  const std::uint8_t* luma = nullptr;
  std::size_t lumaStride = 0;        // in bytes
  // Null for a grey picture (no chroma).
  const std::uint8_t* cb = nullptr;
  const std::uint8_t* cr = nullptr;
  std::size_t chromaStride = 0;
  int chromaShiftX = 1, chromaShiftY = 1;  // 4:2:0 is 1, 1; 4:2:2 is 1, 0; 4:4:4 is 0, 0
  const std::uint8_t* alpha = nullptr;     // full size, same depth as luma; null when opaque
  std::size_t alphaStride = 0;
  int matrix = 6;         // H.273 matrix coefficients: 0 (GBR), 1 (BT.709), 5/6 (BT.601), 9 (BT.2020)
  bool fullRange = true;  // false: luma 16..235, chroma 16..240 (scaled to the depth)
};

// The largest whole factor f for which ceil(width / f) >= minWidth and ceil(height / f) >=
// minHeight; 1 when none shrinks.
int ShrinkFactor(int width, int height, int minWidth, int minHeight);

// The shrunk size for a factor.
inline int ShrunkSide(int side, int factor) { return (side + factor - 1) / factor; }

// Averages factor x factor blocks of the planes into outWidth x outHeight pixels (the shrunk
// size) of blue, green, red and 255; alpha is laid over white. False when the sizes disagree.
// neutral, when given, tells whether every chroma sample was exactly neutral: a grey picture
// that the decoder handed out with chroma planes added.
bool ShrinkToBgra(const Planes& planes, int factor, std::uint8_t* out, int outWidth,
                  int outHeight, bool* neutral = nullptr);

}  // namespace photo
