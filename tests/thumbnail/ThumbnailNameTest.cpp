/*
 * Checks three thumbnail helpers with Google Test: the builder of a thumbnail's file name and its
 * buffer limits, the extension check against a linked list of configured image extensions, and the
 * thumbnail folder name.
 */
#include <gtest/gtest.h>

#include <string>

#include "runtime/thumbnail/Thumbnail.h"

namespace {

TEST(MakeThumbnailFileName, FormatsSizeTimeGeometryAndName) {
  struct Case {
    const char* name;
    std::uint64_t size;
    std::int64_t time;
    int width, height;
    // The expected names show size and time in upper-case hexadecimal without leading zeros
    // (0x1A2B gives 1A2B, 0 gives 0), then width x height, then the name unchanged with its
    // spaces.
    const char* expected;
  } cases[] = {
      {"Beach 1.jpg", 0x1A2B, 0x3F00AA01, 320, 240, "Thumbnail_1A2B_3F00AA01_320x240_Beach 1.jpg"},
      {"a.gif", 0, 0, 1, 1, "Thumbnail_0_0_1x1_a.gif"},
      {"big.tif", 0x123456789ULL, 0x7FFFFFFF, 100, 75, "Thumbnail_123456789_7FFFFFFF_100x75_big.tif"},
  };
  for (const Case& c : cases) {
    char output[1024];
    EXPECT_EQ(MakeThumbnailFileName(output, sizeof output, c.name, c.size, c.time, c.width,
                                    c.height), 0);
    EXPECT_STREQ(output, c.expected);
  }
}

TEST(MakeThumbnailFileName, RefusesABufferBelowFormatNameAnd65) {
  const std::string name(100, 'n');
  // The smallest accepted buffer is the format's length plus the name's plus 65; with the
  // 100-character name, one byte fewer is refused.
  const int needed = static_cast<int>(std::string(kThumbnailNameFormat).size() + name.size() + 65);
  char output[1024] = "untouched";
  // A refused call answers 106 and must leave the buffer as it was.
  EXPECT_EQ(MakeThumbnailFileName(output, needed - 1, name.c_str(), 1, 1, 1, 1), 106);
  EXPECT_STREQ(output, "untouched");
  EXPECT_EQ(MakeThumbnailFileName(output, needed, name.c_str(), 1, 1, 1, 1), 0);
  // A null output buffer answers 2.
  EXPECT_EQ(MakeThumbnailFileName(nullptr, 1024, "a.jpg", 1, 1, 1, 1), 2);
}

TEST(IsImageFile, ComparesTheLastExtensionWithoutCase) {
  // The listing loads the Image values upper-cased.
  ConfigEntry gif{const_cast<char*>(".GIF"), nullptr};
  // The two entries form a list, .JPG then .GIF, chained through the second field.
  ConfigEntry jpg{const_cast<char*>(".JPG"), &gif};
  struct Case {
    const char* name;
    int expected;
  } cases[] = {
      {"PHOTO.JPG", 1}, {"photo.jpg", 1}, {"anim.Gif", 1}, {"photo.jpeg", 0},
      {"notes.jpg.txt", 0}, {"archive.txt.jpg", 1}, {"nodot", 0}, {"", 0},
  };
  // Only the text from the last dot counts, compared without case: notes.jpg.txt fails,
  // archive.txt.jpg passes, and a name without a dot or an empty name gives 0.
  for (const Case& c : cases) EXPECT_EQ(IsImageFile(&jpg, c.name), c.expected) << c.name;
  // A null list or a null name gives 0.
  EXPECT_EQ(IsImageFile(nullptr, "photo.jpg"), 0);
  EXPECT_EQ(IsImageFile(&jpg, nullptr), 0);
}

TEST(GetThumbNailDirectory, IsTheFolderNameWithItsBackslash) {
  EXPECT_STREQ(GetThumbNailDirectory(), "thumbnail\\");
}

}  // namespace
