// Thumbnails of the formats phones and cameras write today, from real files made by Debian's
// encoders: the asked size, colours that survive the decoder's colour conversion, the file's
// orientation, grey kept grey, damaged files refused with a reason, hostile sizes refused.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <string>

#include "runtime/thumbnail/Thumbnail.h"
#include "tests/thumbnail/EngineFixture.h"
#include "tests/thumbnail/PhotoFixtures.h"
#include "tests/thumbnail/PictureFixtures.h"

namespace {

// Each test starts with pictures/out made by the constructor, so every check can also look for
// stray files there. Thumbnail and Out name the same output file: once in the backslash form
// ResizeImage is given, once as a host path for the JPEG readers.
class PhotoFormatsTest : public EngineTest {
 protected:
  PhotoFormatsTest() { folder_.MakeFolder("pictures/out"); }

  // ResizeImage of pictures/name into pictures/out/name.jpg; its result, and the variables.
  int Thumbnail(const std::string& name, int& width, int& height) {
    // The final 1 keeps the aspect, so ResizeImage recomputes the width from the height and writes
    // the size it used back into width and height. The tests read those afterwards to place their
    // colour probes.
    return ResizeImage(Pictures(name).c_str(), Pictures("out\\" + name + ".jpg").c_str(), width,
                       height, 1);
  }
  std::string Out(const std::string& name) { return PicturesHost("out/" + name + ".jpg"); }
};

const char* const kFormats[] = {"jpg", "webp", "heic", "avif"};

// The search restarts one character past each hit, so overlapping hits count: "aa" occurs twice in
// "aaa". The log keeps growing across calls, which is why the truncation test expects the count to
// equal the attempt number.
int Occurrences(const std::string& text, const std::string& needle) {
  int count = 0;
  for (std::size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1))
    ++count;
  return count;
}

TEST_F(PhotoFormatsTest, TwelveMegapixelPhotosGiveTheAskedHeightAndTheAspectWidth) {
  for (const char* format : kFormats) {
    SCOPED_TRACE(format);
    const std::string name = std::string("photo.") + format;
    // Quadrants puts red in the top half, blue in the bottom half and green in the left quarter.
    // On the 320 x 240 thumbnail, (20, 20) falls in the yellow corner (x below 80, y below 120),
    // (200, 60) in red and (200, 200) in blue.
    fixtures::WritePhoto(PicturesHost(name), format, 4032, 3024);
    int width = 320, height = 240;
    ASSERT_EQ(Thumbnail(name, width, height), 0) << DebugLog();
    // 4032 x 3024 has the 4:3 shape of 320 x 240, so the recomputed width equals the asked one and
    // the variables come back unchanged.
    EXPECT_EQ((std::pair{width, height}), (std::pair{320, 240}));
    EXPECT_EQ(fixtures::JpegSize(Out(name)), (std::pair{320, 240}));
    const thumbnail::Bitmap thumb = fixtures::DecodeJpeg(Out(name));
    EXPECT_TRUE(fixtures::Near(fixtures::ColourAt(thumb, 20, 20), 0xFFFF00));   // green + red
    EXPECT_TRUE(fixtures::Near(fixtures::ColourAt(thumb, 200, 60), 0xFF0000));  // red
    EXPECT_TRUE(fixtures::Near(fixtures::ColourAt(thumb, 200, 200), 0x0000FF)); // blue
    EXPECT_NE(DebugLog().find("COMMON: Resizing, original resolution is 4032x3024, requested res "
                              "is 320x240"), std::string::npos);
  }
  // A phone's HEIC carries a small picture of itself, which serves when it is large enough.
  fixtures::WritePhoto(PicturesHost("phone.heic"), "heic", 4032, 3024, {.storedThumbnail = 400});
  // The stored thumbnail is 400 x 300. Asking 240 high gives 320 x 240, which it covers; asking
  // 600 gives 800 x 600, which it cannot, so the full picture has to serve. Both must show the
  // same layout.
  for (const int asked : {240, 600}) {
    SCOPED_TRACE(asked);
    int width = 320, height = asked;
    ASSERT_EQ(Thumbnail("phone.heic", width, height), 0);
    EXPECT_EQ(fixtures::JpegSize(Out("phone.heic")), (std::pair{asked * 4 / 3, asked}));
    const thumbnail::Bitmap thumb = fixtures::DecodeJpeg(Out("phone.heic"));
    // The probes are fractions of the returned size: (20, 20), (200, 60) and (200, 200) at 320 x
    // 240, and (50, 50), (500, 150) and (500, 500) at 800 x 600.
    EXPECT_TRUE(fixtures::Near(fixtures::ColourAt(thumb, width / 16, height / 12), 0xFFFF00));
    EXPECT_TRUE(fixtures::Near(fixtures::ColourAt(thumb, width * 5 / 8, height / 4), 0xFF0000));
    EXPECT_TRUE(fixtures::Near(fixtures::ColourAt(thumb, width * 5 / 8, height * 5 / 6), 0x0000FF));
  }
  // Asked by height only: a panorama keeps its proportions too.
  fixtures::WritePhoto(PicturesHost("wide.avif"), "avif", 1200, 300);
  // 1200 x 300 is four times as wide as high, so 100 high gives 400 wide, past the asked 320.
  int width = 320, height = 100;
  ASSERT_EQ(Thumbnail("wide.avif", width, height), 0);
  EXPECT_EQ(fixtures::JpegSize(Out("wide.avif")), (std::pair{400, 100}));
}

TEST_F(PhotoFormatsTest, TurnedPhotosComeOutUpright) {
  // Orientation 6: the camera was turned right; stored 800 x 600, shown 600 x 800.
  for (const char* format : kFormats) {
    SCOPED_TRACE(format);
    const std::string name = std::string("turned.") + format;
    fixtures::WritePhoto(PicturesHost(name), format, 800, 600, {.orientation = 6});
    int width = 320, height = 240;
    ASSERT_EQ(Thumbnail(name, width, height), 0) << DebugLog();
    // The picture is shown 600 x 800, so 240 high gives 240 * 600 / 800 = 180 wide.
    EXPECT_EQ((std::pair{width, height}), (std::pair{180, 240}));
    const thumbnail::Bitmap thumb = fixtures::DecodeJpeg(Out(name));
    // This is asserted, not expected, because ColourAt checks no bounds and the probes at x 170
    // assume this width.
    ASSERT_EQ((std::pair{thumb.Width(), thumb.Height()}), (std::pair{180, 240}));
    // Turning right moves the stored top edge to the right side. The stored top left (yellow)
    // lands top right, the stored bottom row becomes the left column (blue at (10, 120)), and
    // (120, 120) maps back into the stored top half, clear of the green quarter, so it is red.
    EXPECT_TRUE(fixtures::Near(fixtures::ColourAt(thumb, 170, 10), 0xFFFF00));  // stored top left
    EXPECT_TRUE(fixtures::Near(fixtures::ColourAt(thumb, 10, 120), 0x0000FF));
    EXPECT_TRUE(fixtures::Near(fixtures::ColourAt(thumb, 120, 120), 0xFF0000));
  }
}

TEST_F(PhotoFormatsTest, GreyPicturesAreScaledAndStayGrey) {
  for (const char* format : {"jpg", "png", "heic", "avif"}) {
    SCOPED_TRACE(format);
    const std::string name = std::string("grey.") + format;
    // JpegIsGrey then demands a one-channel output, so the grey layout must survive scaling and
    // encoding.
    fixtures::WritePhoto(PicturesHost(name), format, 1600, 1200, {.grey = true});
    int width = 320, height = 240;
    ASSERT_EQ(Thumbnail(name, width, height), 0) << DebugLog();
    EXPECT_EQ(fixtures::JpegSize(Out(name)), (std::pair{320, 240}));
    EXPECT_TRUE(fixtures::JpegIsGrey(Out(name)));
    const thumbnail::Bitmap thumb = fixtures::DecodeJpeg(Out(name));
    // The probes fit a gradient rising left to right: x 5 of 320 is x 25 of 1600, about 4 of 255,
    // and x 315 is about 251. The tolerance of 12 is tighter than the default 40.
    EXPECT_TRUE(fixtures::Near(fixtures::ColourAt(thumb, 5, 120), 0x040404, 12));
    EXPECT_TRUE(fixtures::Near(fixtures::ColourAt(thumb, 315, 120), 0xFBFBFB, 12));
  }
  // A colour picture is never taken for grey.
  fixtures::WritePhoto(PicturesHost("colour.heic"), "heic", 800, 600);
  int width = 320, height = 240;
  ASSERT_EQ(Thumbnail("colour.heic", width, height), 0);
  EXPECT_FALSE(fixtures::JpegIsGrey(Out("colour.heic")));
}

TEST_F(PhotoFormatsTest, TheFirstPictureOfAnAnimationOrACollection) {
  // The first picture is red in both files, so red at the centre shows the later frames or items
  // were not used.
  fixtures::WriteSequence(PicturesHost("anim.webp"), "webp", {0xFF0000, 0x0000FF, 0x00FF00}, 640, 480);
  fixtures::WriteSequence(PicturesHost("burst.heic"), "heic", {0xFF0000, 0x0000FF}, 640, 480);
  for (const char* name : {"anim.webp", "burst.heic"}) {
    SCOPED_TRACE(name);
    int width = 320, height = 240;
    ASSERT_EQ(Thumbnail(name, width, height), 0) << DebugLog();
    const thumbnail::Bitmap thumb = fixtures::DecodeJpeg(Out(name));
    EXPECT_TRUE(fixtures::Near(fixtures::ColourAt(thumb, 160, 120), 0xFF0000));
  }
}

TEST_F(PhotoFormatsTest, AHeifSmallerThanAskedBecomesAJpegOfItsOwnSize) {
  // Browsers show WebP and AVIF but not HEIC: a copy would be a broken picture in the page.
  fixtures::WritePhoto(PicturesHost("small.heic"), "heic", 200, 150);
  fixtures::WritePhoto(PicturesHost("small.webp"), "webp", 200, 150);
  int width = 320, height = 240;
  // The HEIC is smaller than asked, so the variables come back as its own 200 x 150 and a JPEG is
  // written at that size. The WebP of the same size must instead be copied byte for byte.
  ASSERT_EQ(Thumbnail("small.heic", width, height), 0);
  EXPECT_EQ((std::pair{width, height}), (std::pair{200, 150}));
  EXPECT_EQ(fixtures::JpegSize(Out("small.heic")), (std::pair{200, 150}));
  // Reset because the previous call wrote 200 x 150 into them.
  width = 320, height = 240;
  ASSERT_EQ(Thumbnail("small.webp", width, height), 0);
  EXPECT_TRUE(folder_.Read("pictures/out/small.webp.jpg") == folder_.Read("pictures/small.webp"));
}

TEST_F(PhotoFormatsTest, TruncatedFilesLeaveNoThumbnailAndOneLineWithTheReason) {
  for (const char* format : {"webp", "heic", "avif"}) {
    SCOPED_TRACE(format);
    const std::string name = std::string("cut.") + format;
    fixtures::WritePhoto(PicturesHost(name), format, 800, 600);
    fixtures::Truncate(PicturesHost(name), 0.5);
    const std::string line = "COMMON: Unable to decode image '" + Pictures(name) + "': ";
    // The second attempt must fail the same way: return 2, write nothing, and add exactly one more
    // line to the log.
    for (int attempt = 1; attempt <= 2; ++attempt) {
      int width = 320, height = 240;
      EXPECT_EQ(Thumbnail(name, width, height), 2);
      EXPECT_TRUE(NamesIn("out").empty());
      const std::string log = DebugLog();
      EXPECT_EQ(Occurrences(log, line), attempt) << log;
      // The reason follows on the same line.
      const std::size_t at = log.rfind(line);
      ASSERT_NE(at, std::string::npos);
      // The distance to the end of the line must exceed the prefix by more than three characters,
      // so the reason holds at least four.
      EXPECT_GT(log.find('\n', at) - at, line.size() + 3) << log.substr(at);
    }
  }
}

TEST_F(PhotoFormatsTest, APictureDeclaringTooManyPixelsIsRefusedBeforeDecoding) {
  // 60000 x 60000: 3.6 gigapixels, about 21 GB of coefficients for a progressive decoder.
  fixtures::WriteProgressiveJpegDeclaring(PicturesHost("huge.jpg"), 60000, 60000);
  // The file is under 1000 bytes on disk, so the refusal can only come from the declared size,
  // 3.6e9 pixels against the 400000000 limit.
  ASSERT_LT(folder_.Read("pictures/huge.jpg").size(), 1000u);
  // ru_maxrss is the peak resident size, in KiB on Linux. A growth under 16 MiB across the call
  // shows that no buffer sized by the declaration was filled.
  rusage before{}, after{};
  getrusage(RUSAGE_SELF, &before);
  int width = 320, height = 240;
  EXPECT_EQ(Thumbnail("huge.jpg", width, height), 2);
  getrusage(RUSAGE_SELF, &after);
  EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 16 * 1024);  // KiB
  EXPECT_TRUE(NamesIn("out").empty());
  EXPECT_NE(DebugLog().find("COMMON: Unable to decode image '" + Pictures("huge.jpg") +
                            "': declared size 60000x60000 is over the limit of 400000000 pixels"),
            std::string::npos) << DebugLog();
  // Within the limit, the same kind of file is simply read.
  fixtures::WriteProgressiveJpegDeclaring(PicturesHost("fine.jpg"), 1600, 1200);
  width = 320, height = 240;
  EXPECT_EQ(Thumbnail("fine.jpg", width, height), 0);
}

}  // namespace
