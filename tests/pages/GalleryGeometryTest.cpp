// The one reader of the gallery geometry and of numbers from settings and requests: defaults for
// what is not a positive number, a leading "+" taken, and values bounded before they size work.
#include <gtest/gtest.h>

#include <unistd.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <string>

#include "pages/GalleryGeometry.h"
#include "runtime/Config.h"
#include "tests/common/TempFolder.h"

namespace {

namespace fs = std::filesystem;

// LeadingNumber reads decimal digits only from the very first character, so a sign, a blank or a
// letter first gives 0. Larger values stop at max: "101" with max 100 gives 100, and a 26-digit
// string with INT_MAX gives INT_MAX instead of overflowing. Leading zeros do not count toward the
// bound, so "000…07" still gives 7.
TEST(LeadingNumberTest, DigitsUpToTheFirstOtherCharacterSaturatedAtTheBound) {
  const struct {
    const char* text;
    int max;
    int expected;
  } cases[] = {
      {"", 100, 0},          {"abc", 100, 0},         {"12", 100, 12},
      {"12abc", 100, 12},    {"-5", 100, 0},          {"+5", 100, 0},
      {" 5", 100, 0},        {"100", 100, 100},       {"101", 100, 100},
      {"2147483647", 100, 100},
      {"99999999999999999999999999", INT_MAX, INT_MAX},
      {"0000000000000000000000007", 100, 7},
  };
  for (const auto& c : cases) EXPECT_EQ(LeadingNumber(c.text, c.max), c.expected) << c.text;
}

// Each case writes one value to all four keys. Missing, empty, zero, negative or non-numeric
// values give the default 320 by 240 with 2 rows and 3 columns. "+50" gives 50 here even though
// LeadingNumber alone gives 0 for "+5". "7x" gives 7, and any oversized value stops at the limit
// for that key.
TEST(GalleryGeometryTest, EachKeyReadOnceWithDefaultsAndBounds) {
  const TempFolder folder;
  const fs::path file = folder.Host("geometry.cfg");
  const struct {
    const char* value;  // written for all four keys; null leaves them out
    GalleryGeometry expected;
  } cases[] = {
      {nullptr, {320, 240, 2, 3}},
      {"", {320, 240, 2, 3}},
      {"0", {320, 240, 2, 3}},
      {"-7", {320, 240, 2, 3}},
      {"abc", {320, 240, 2, 3}},
      {"+50", {50, 50, 50, 50}},
      {"7x", {7, 7, 7, 7}},
      {"2147483647", {kMaxThumbnailSide, kMaxThumbnailSide, kMaxGalleryRows, kMaxGalleryColumns}},
      {"99999999999999999999", {kMaxThumbnailSide, kMaxThumbnailSide, kMaxGalleryRows, kMaxGalleryColumns}},
  };
  for (const auto& c : cases) {
    {
      // The inner block closes the stream before Config reads the file. Truncating removes the
      // previous case's keys, so a null case really has no geometry keys.
      std::ofstream out(file, std::ios::trunc);
      out << "MediaRoot = \"Media\"\n";
      if (c.value) {
        for (const char* key : {"ThumbnailWidth", "ThumbnailHeight", "ThumbnailRows", "ThumbnailColumns"})
          out << key << " = \"" << c.value << "\"\n";
      }
    }
    Config settings(file.c_str());
    const GalleryGeometry g = ReadGalleryGeometry(&settings);
    const std::string value = c.value ? c.value : "(absent)";
    EXPECT_EQ(g.width, c.expected.width) << value;
    EXPECT_EQ(g.height, c.expected.height) << value;
    EXPECT_EQ(g.rows, c.expected.rows) << value;
    EXPECT_EQ(g.columns, c.expected.columns) << value;
  }
  // A null settings pointer also gives the defaults. Multiplying the width by 1000 and adding the
  // height tests both at once: 320 * 1000 + 240 = 320240.
  const GalleryGeometry none = ReadGalleryGeometry(nullptr);
  EXPECT_EQ(none.width * 1000 + none.height, 320240);
}

}  // namespace
