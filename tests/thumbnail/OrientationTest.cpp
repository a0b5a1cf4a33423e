/*
 * Checks ExifOrientation, which reads the orientation value from an EXIF segment. Also checks
 * Bitmap::Orient, which rearranges the pixels for each of the eight orientations.
 */
#include <gtest/gtest.h>

#include <string>

#include "runtime/thumbnail/Bitmap.h"
#include "runtime/thumbnail/ExifOrientation.h"
#include "tests/thumbnail/PictureFixtures.h"

namespace {

// Passes the string's bytes and its length to the parser.
int Parse(const std::string& segment) {
  return thumbnail::ExifOrientation(reinterpret_cast<const std::uint8_t*>(segment.data()),
                                    segment.size());
}

TEST(ExifOrientation, ReadsBothByteOrdersAndRefusesDamage) {
  // Each value from 1 to 8 must read back from both byte orders that the fixture writes.
  for (int orientation = 1; orientation <= 8; ++orientation) {
    EXPECT_EQ(Parse(fixtures::ExifSegment(orientation, true)), orientation);
    EXPECT_EQ(Parse(fixtures::ExifSegment(orientation, false)), orientation);
  }
  const std::string good = fixtures::ExifSegment(6, false);
  // Every damaged or foreign segment, and a null pointer, yields 1, the value that leaves the
  // picture as stored.
  EXPECT_EQ(Parse(fixtures::ExifSegment(9, false)), 1);          // not a valid value
  EXPECT_EQ(Parse(good.substr(0, good.size() - 8)), 1);          // cut inside the entry
  EXPECT_EQ(Parse("JFIF" + good.substr(4)), 1);                  // not EXIF
  std::string farDirectory = good;
  farDirectory[10] = '\xF0';                                     // directory offset past the end
  EXPECT_EQ(Parse(farDirectory), 1);
  EXPECT_EQ(thumbnail::ExifOrientation(nullptr, 100), 1);
}

TEST(BitmapOrient, PutsTheStoredCornersWhereEachOrientationSays) {
  // Stored 3 x 2 with distinct pixels: a b c / d e f. Each row: orientation, shown rows.
  thumbnail::Bitmap stored(3, 2);
  const char* letters = "abcdef";
  // Letters go into the first channel of each pixel, row by row, so index 4 is 'e' at row 1,
  // column 1.
  for (int i = 0; i < 6; ++i) stored.Row(i / 3)[(i % 3) * 4] = std::uint8_t(letters[i]);
  struct Case {
    int orientation;
    std::string shown;  // rows joined by "/"
  } cases[] = {
      {1, "abc/def"}, {2, "cba/fed"}, {3, "fed/cba"}, {4, "def/abc"},
      {5, "ad/be/cf"}, {6, "da/eb/fc"}, {7, "fc/eb/da"}, {8, "cf/be/ad"},
  };
  for (const Case& c : cases) {
    // The copy lets each case start from the stored 3 x 2. Orientations 5 to 8 swap the size to 2
    // x 3.
    thumbnail::Bitmap turned = stored;
    turned.Orient(c.orientation);
    std::string shown;
    for (int y = 0; y < turned.Height(); ++y) {
      if (y) shown += '/';
      for (int x = 0; x < turned.Width(); ++x) shown += char(turned.Row(y)[x * 4]);
    }
    EXPECT_EQ(shown, c.shown) << "orientation " << c.orientation;
  }
}

}  // namespace
