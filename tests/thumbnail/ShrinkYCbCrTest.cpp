// The photo modules' shrink of decoded YCbCr planes: the factor it picks, and colours that come
// out right for each layout, depth and range a camera may store.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "runtime/thumbnail/photo/ShrinkYCbCr.h"

namespace {

TEST(ShrinkYCbCr, PicksTheLargestFactorStillCoveringTheTarget) {
  struct Case {
    int width, height, minWidth, minHeight, factor;
  } cases[] = {
      {4032, 3024, 320, 240, 12},  // 336 x 252
      {4032, 3024, 180, 240, 12},
      {4000, 3000, 320, 240, 12},  // 334 x 250: rounding up still covers
      {3839, 2879, 320, 240, 11},  // 12 would give 320 x 240 for 3840: one short here
      {640, 480, 320, 240, 2},
      {639, 479, 320, 240, 1},
      {100, 100, 320, 240, 1},
      {6000, 100, 320, 5, 18},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    const int factor = photo::ShrinkFactor(c.width, c.height, c.minWidth, c.minHeight);
    EXPECT_EQ(factor, c.factor);
    if (factor == 1) continue;  // a picture smaller than the target is not enlarged
    EXPECT_GE(photo::ShrunkSide(c.width, factor), c.minWidth);
    EXPECT_GE(photo::ShrunkSide(c.height, factor), c.minHeight);
  }
}

// A 4 x 4 picture of one YCbCr colour in the given layout and depth.
struct Picture {
  std::vector<std::uint16_t> luma, cb, cr;
  photo::Planes planes;
  Picture(unsigned y, unsigned u, unsigned v, int shiftX, int shiftY, int depth, bool grey = false)
      : luma(16, std::uint16_t(y)), cb(16, std::uint16_t(u)), cr(16, std::uint16_t(v)) {
    planes.width = planes.height = 4;
    planes.bitDepth = depth;
    planes.chromaShiftX = shiftX, planes.chromaShiftY = shiftY;
    const bool wide = depth > 8;
    auto pack = [&](std::vector<std::uint16_t>& samples) {
      if (!wide) {
        auto* bytes = reinterpret_cast<std::uint8_t*>(samples.data());
        for (std::size_t i = 0; i < samples.size(); ++i) bytes[i] = std::uint8_t(samples[i]);
      }
      return reinterpret_cast<const std::uint8_t*>(samples.data());
    };
    planes.luma = pack(luma);
    planes.lumaStride = wide ? 8 : 4;
    if (!grey) {
      planes.cb = pack(cb);
      planes.cr = pack(cr);
      planes.chromaStride = std::size_t(4 >> shiftX) * (wide ? 2 : 1);
    }
  }
};

TEST(ShrinkYCbCr, ConvertsEachLayoutDepthAndRange) {
  struct Case {
    const char* name;
    Picture picture;
    int matrix;
    bool fullRange;
    std::uint8_t blue, green, red;
    bool neutral;
  } cases[] = {
      // BT.601 full range red: Y 76, Cb 85, Cr 255.
      {"4:2:0 8-bit", Picture(76, 85, 255, 1, 1, 8), 6, true, 0, 0, 254, false},
      {"4:4:4 8-bit", Picture(76, 85, 255, 0, 0, 8), 6, true, 0, 0, 254, false},
      {"4:2:2 10-bit", Picture(76 * 4, 85 * 4, 255 * 4, 1, 0, 10), 6, true, 0, 0, 254, false},
      // Limited range white and BT.709 blue.
      {"limited white", Picture(235, 128, 128, 1, 1, 8), 1, false, 255, 255, 255, true},
      {"709 blue", Picture(18, 255, 116, 1, 1, 8), 1, true, 254, 0, 0, false},
      {"neutral grey", Picture(128, 128, 128, 1, 1, 8), 6, true, 128, 128, 128, true},
      {"monochrome", Picture(200, 0, 0, 1, 1, 8, true), 6, true, 200, 200, 200, true},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.picture.planes.matrix = c.matrix;
    c.picture.planes.fullRange = c.fullRange;
    for (int factor : {1, 2, 3}) {
      const int side = photo::ShrunkSide(4, factor);
      std::vector<std::uint8_t> out(std::size_t(side) * side * 4);
      bool neutral = !c.neutral;
      ASSERT_TRUE(photo::ShrinkToBgra(c.picture.planes, factor, out.data(), side, side, &neutral));
      EXPECT_EQ(neutral, c.neutral);
      for (std::size_t at = 0; at < out.size(); at += 4) {
        EXPECT_NEAR(out[at], c.blue, 2);
        EXPECT_NEAR(out[at + 1], c.green, 2);
        EXPECT_NEAR(out[at + 2], c.red, 2);
        EXPECT_EQ(out[at + 3], 255);
      }
    }
  }
}

TEST(ShrinkYCbCr, AveragesBlocksAndLaysAlphaOverWhite) {
  // Left half black, right half white; the right half half transparent.
  std::vector<std::uint8_t> luma(16), alpha(16, 255);
  for (int y = 0; y < 4; ++y) {
    for (int x = 2; x < 4; ++x) luma[y * 4 + x] = 255, alpha[y * 4 + x] = 0;
  }
  photo::Planes planes;
  planes.width = planes.height = 4;
  planes.luma = luma.data(), planes.lumaStride = 4;
  planes.alpha = alpha.data(), planes.alphaStride = 4;
  std::vector<std::uint8_t> out(2 * 2 * 4);
  ASSERT_TRUE(photo::ShrinkToBgra(planes, 2, out.data(), 2, 2));
  EXPECT_EQ(out[0], 0);      // black, opaque
  EXPECT_EQ(out[4], 255);    // transparent: white
  planes.alpha = nullptr;
  ASSERT_TRUE(photo::ShrinkToBgra(planes, 4, out.data(), 1, 1));
  EXPECT_NEAR(out[0], 128, 1);
  EXPECT_FALSE(photo::ShrinkToBgra(planes, 2, out.data(), 3, 2));  // wrong size
}

}  // namespace
