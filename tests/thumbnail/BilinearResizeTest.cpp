#include <gtest/gtest.h>

#include <vector>

#include "runtime/thumbnail/BilinearResize.h"

namespace {

using thumbnail::Bitmap;
using thumbnail::BilinearResize;

// A one-row bitmap whose blue channel holds the values (others zero).
Bitmap Row(const std::vector<int>& values) {
  Bitmap bitmap(static_cast<int>(values.size()), 1);
  for (std::size_t i = 0; i < values.size(); ++i) bitmap.Row(0)[i * 4] = std::uint8_t(values[i]);
  return bitmap;
}

std::vector<int> Blue(const Bitmap& bitmap, int y = 0) {
  std::vector<int> values;
  for (int x = 0; x < bitmap.Width(); ++x) values.push_back(bitmap.Row(y)[x * 4]);
  return values;
}

TEST(BilinearResize, OneDimensionalCases) {
  struct Case {
    std::vector<int> source;
    int width;
    std::vector<int> expected;
  } cases[] = {
      // Enlarging interpolates between the two nearest pixels; edges repeat.
      {{0, 200}, 4, {0, 50, 150, 200}},
      // Halving with the triangle twice as wide: weights 3/4, 3/4, 1/4 around the first output
      // pixel (the fourth quarter falls off the edge), renormalised: 160 / 7 and 960 / 7.
      {{0, 0, 160, 160}, 2, {23, 137}},
      {{100, 200}, 1, {150}},
      // Same size changes nothing.
      {{7, 99, 250}, 3, {7, 99, 250}},
      // Every source pixel contributes when shrinking by 4: a lone bright pixel survives, with
      // weight 1/8 (of 7/2) in the first output pixel and 7/8 in the second.
      {{0, 0, 0, 0, 0, 255, 0, 0}, 2, {9, 64}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Blue(BilinearResize(c.width, 1).Apply(Row(c.source))), c.expected);
  }
}

TEST(BilinearResize, KeepsAFlatColourAndAMeanAcrossBothDirections) {
  Bitmap flat(37, 23);
  for (int y = 0; y < 23; ++y)
    for (int x = 0; x < 37; ++x) {
      std::uint8_t* p = flat.Row(y) + x * 4;
      p[0] = 10, p[1] = 120, p[2] = 230, p[3] = 255;
    }
  for (auto [w, h] : {std::pair{5, 3}, std::pair{37, 23}, std::pair{80, 50}, std::pair{1, 1}}) {
    const Bitmap out = BilinearResize(w, h).Apply(flat);
    ASSERT_EQ(out.Width(), w);
    ASSERT_EQ(out.Height(), h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const std::uint8_t* p = out.Row(y) + x * 4;
        EXPECT_EQ((std::vector<int>{p[0], p[1], p[2], p[3]}), (std::vector<int>{10, 120, 230, 255}));
      }
  }
  // A vertical step keeps its position: top rows stay dark, bottom rows bright.
  Bitmap step(4, 8);
  for (int y = 4; y < 8; ++y)
    for (int x = 0; x < 4; ++x) step.Row(y)[x * 4 + 1] = 200;
  const Bitmap half = BilinearResize(2, 4).Apply(step);
  EXPECT_EQ(half.Row(0)[1], 0);
  EXPECT_EQ(half.Row(3)[1], 200);
  EXPECT_EQ(half.Row(1)[1] + half.Row(2)[1], 200);
}

TEST(BilinearResize, RefusesSizesThatAreNotPositive) {
  EXPECT_THROW(BilinearResize(0, 5).Apply(Row({1, 2})), std::invalid_argument);
  EXPECT_THROW(BilinearResize(5, -1).Apply(Row({1, 2})), std::invalid_argument);
}

}  // namespace
