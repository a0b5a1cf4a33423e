/*
 * Tests the JPEG decoder and encoder together. PickScale chooses a scale of 1/1, 1/2, 1/4 or 1/8,
 * and ReadHeader reads the size and EXIF orientation. Decode scales to the asked size and turns
 * the picture upright, and the encoder's output is read back to check it.
 */
#include <gtest/gtest.h>

#include "platform/Path.h"
#include "runtime/thumbnail/JpegDecoder.h"
#include "runtime/thumbnail/JpegEncoder.h"
#include "tests/common/TempFolder.h"
#include "tests/thumbnail/PictureFixtures.h"

namespace {

using thumbnail::JpegDecoder;

// The largest denominator whose rounded-up size still meets both minimums wins. 2552 / 8 is 319,
// short of 320, so 4 is chosen and gives 638 x 480. 639 / 2 rounds up to 320, while 638 / 2 is
// only 319 and forces 1.
TEST(JpegDecoder, PicksTheSmallestScaleStillCoveringTheTarget) {
  struct Case {
    int width, height, minWidth, minHeight, denominator;
  } cases[] = {
      {4000, 3000, 320, 240, 8},   // 500 x 375
      {2560, 1920, 320, 240, 8},   // exactly 320 x 240
      {2553, 1913, 320, 240, 8},   // libjpeg rounds up: 320 x 240
      {2552, 1920, 320, 240, 4},   // 319 wide at 1/8
      {1600, 1200, 133, 100, 8},
      {1000, 750, 320, 240, 2},
      {639, 479, 320, 240, 2},
      {638, 479, 320, 240, 1},
      {3000, 4000, 180, 240, 8},
      {6000, 100, 320, 5, 8},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(JpegDecoder::PickScale(c.width, c.height, c.minWidth, c.minHeight), c.denominator)
        << c.width << "x" << c.height;
  }
}

TEST(JpegDecoder, DecodesScaledAndUprightFromOurEncoder) {
  TempFolder folder;
  fixtures::WriteJpeg(folder.Host("plain.jpg"), 800, 600);
  // The second file carries orientation 6 in its EXIF data.
  fixtures::WriteJpegWithOrientation(folder.Host("turned.jpg"), 800, 600, 6);

  JpegDecoder plain;
  ASSERT_TRUE(plain.ReadHeader(folder.Internal("plain.jpg").c_str()));
  EXPECT_EQ(plain.Width(), 800);
  EXPECT_EQ(plain.Height(), 600);
  EXPECT_FALSE(plain.IsGrey());
  thumbnail::Bitmap small;
  ASSERT_TRUE(plain.Decode(100, 75, small));
  EXPECT_EQ(small.Width(), 100);
  EXPECT_EQ(small.Height(), 75);
  EXPECT_TRUE(fixtures::Near(fixtures::ColourAt(small, 60, 5), 0xFF0000));   // red top
  EXPECT_TRUE(fixtures::Near(fixtures::ColourAt(small, 60, 70), 0x0000FF));  // blue bottom

  // Stored 800 x 600 with "turn right": shown 600 x 800, the stored top row on the right.
  JpegDecoder turned;
  ASSERT_TRUE(turned.ReadHeader(folder.Internal("turned.jpg").c_str()));
  EXPECT_EQ(turned.Orientation(), 6);
  // Width and Height already give the size as shown after the turn, swapped from the stored 800 x
  // 600.
  EXPECT_EQ(turned.Width(), 600);
  EXPECT_EQ(turned.Height(), 800);
  thumbnail::Bitmap upright;
  ASSERT_TRUE(turned.Decode(150, 200, upright));
  EXPECT_EQ(upright.Width(), 150);
  EXPECT_EQ(upright.Height(), 200);
  EXPECT_TRUE(fixtures::Near(fixtures::ColourAt(upright, 140, 100), 0xFF0000));  // right: red
  EXPECT_TRUE(fixtures::Near(fixtures::ColourAt(upright, 10, 100), 0x0000FF));   // left: blue
  EXPECT_TRUE(fixtures::Near(fixtures::ColourAt(upright, 140, 10), 0xFFFF00));   // stored top left
}

TEST(JpegDecoder, RefusesWhatIsNotAJpeg) {
  TempFolder folder;
  folder.Write("empty.jpg");
  folder.Write("text.jpg", "hello, this is not a picture");
  folder.Write("header-only.jpg", std::string("\xFF\xD8\xFF\xE0\x00\x10JFIF", 10));
  // An empty file, plain text, a header cut short and a missing file all make ReadHeader answer
  // false.
  for (const char* name : {"empty.jpg", "text.jpg", "header-only.jpg", "missing.jpg"}) {
    JpegDecoder decoder;
    EXPECT_FALSE(decoder.ReadHeader(folder.Internal(name).c_str())) << name;
  }
}

TEST(JpegEncoder, WritesAFileOurDecoderReadsBack) {
  TempFolder folder;
  thumbnail::JpegEncoder encoder;
  // 33 x 17 uses odd sizes that do not fill whole 8 x 8 blocks.
  ASSERT_TRUE(encoder.Write(fixtures::Quadrants(33, 17), folder.Internal("out.jpg").c_str()));
  EXPECT_EQ(fixtures::JpegSize(folder.Host("out.jpg")), (std::pair{33, 17}));
  // An empty bitmap and a folder that does not exist both make Write answer false.
  EXPECT_FALSE(encoder.Write(thumbnail::Bitmap(), folder.Internal("empty.jpg").c_str()));
  EXPECT_FALSE(encoder.Write(fixtures::Quadrants(4, 4), folder.Internal("no\\such\\x.jpg").c_str()));
}

}  // namespace
