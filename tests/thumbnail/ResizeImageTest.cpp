/*
 * Checks ResizeImage and GetImageDimensions against pictures the fixtures write. It covers when a
 * picture is scaled to a JPEG or copied as it is, the size written back into the width and height
 * variables, and the log line each outcome leaves. It also covers turning by EXIF orientation and
 * bottom-up storage, and refusals that return 2 and leave nothing in the output folder. Sources go
 * to pictures and results to pictures/out, which the fixture creates. Paths given to the engine
 * come from Pictures with backslashes; paths for the fixture readers come from PicturesHost.
 */
#include <gtest/gtest.h>

#include <Magick++.h>

#include <functional>
#include <string>

#include "runtime/thumbnail/Thumbnail.h"
#include "tests/thumbnail/EngineFixture.h"
#include "tests/thumbnail/PictureFixtures.h"

namespace {

class ResizeImageTest : public EngineTest {
 protected:
  ResizeImageTest() { folder_.MakeFolder("pictures/out"); }
};

// Writes the gradient as a JPEG, then reopens it and rewrites it at the same path in the CMYK
// colour space, so the engine meets a four-component JPEG.
void WriteCmykJpeg(const std::string& hostPath, int width, int height) {
  fixtures::WriteMagick(hostPath, "JPEG", width, height);
  Magick::Image image(hostPath);
  image.colorSpace(Magick::CMYKColorspace);
  image.write(hostPath);
}

// Each case writes its source, resizes it into out/thumb, and checks the returned size, the
// outcome and the log line. On 1600 x 1200, asking 160 x 100 gives (100 * 1333 + 500) / 1000 = 133
// wide. For 60 x 200 the log reports 72 x 240, yet 60 is below 72, so the file is copied.
TEST_F(ResizeImageTest, ScalesPicturesWiderThanAskedAndCopiesTheRest) {
  enum Outcome { kScaled, kCopied };
  struct Case {
    const char* name;
    std::function<void(const std::string&)> make;
    int askedWidth, askedHeight;
    Outcome outcome;
    int width, height;    // what the variables hold afterwards (and the thumbnail's size)
    std::string logLine;  // "%s" stands for the source path
  } cases[] = {
      {"photo.jpg", [](auto& p) { fixtures::WriteJpeg(p, 1600, 1200); }, 100, 75, kScaled, 100, 75,
       "COMMON: Resizing, original resolution is 1600x1200, requested res is 100x75"},
      {"photo.jpg", [](auto& p) { fixtures::WriteJpeg(p, 1600, 1200); }, 160, 100, kScaled, 133, 100,
       "COMMON: Resizing, original resolution is 1600x1200, requested res is 133x100"},
      {"small.jpg", [](auto& p) { fixtures::WriteJpeg(p, 120, 90); }, 160, 120, kCopied, 120, 90,
       "COMMON: Not resizing image, original res = 120x90, new res = 160x120"},
      // Palette and grey pictures are scaled like any other.
      {"palette.gif", [](auto& p) { fixtures::WriteMagick(p, "GIF", 400, 300); }, 160, 120, kScaled,
       160, 120, "COMMON: Resizing, original resolution is 400x300, requested res is 160x120"},
      {"grey.jpg", [](auto& p) { fixtures::WriteMagick(p, "GREYJPEG", 800, 600); }, 160, 120,
       kScaled, 160, 120, "COMMON: Resizing, original resolution is 800x600, requested res is 160x120"},
      // Only the width decides: a tall narrow picture keeps its full height.
      {"narrow.jpg", [](auto& p) { fixtures::WriteJpeg(p, 60, 200); }, 320, 240, kCopied, 60, 200,
       "COMMON: Not resizing image, original res = 60x200, new res = 72x240"},
      {"colour.png", [](auto& p) { fixtures::WriteMagick(p, "PNG24", 640, 480); }, 320, 240,
       kScaled, 320, 240, "original resolution is 640x480, requested res is 320x240"},
      {"cmyk.jpg", [](auto& p) { WriteCmykJpeg(p, 800, 600); }, 160, 120, kScaled, 160, 120,
       "original resolution is 800x600, requested res is 160x120"},
      // Shown 1200 x 1600 (the camera was held upright): width 240 * 0.75.
      {"turned.jpg", [](auto& p) { fixtures::WriteJpegWithOrientation(p, 1600, 1200, 6); }, 320,
       240, kScaled, 180, 240, "original resolution is 1200x1600, requested res is 180x240"},
      {"bottomup.tga", [](auto& p) { fixtures::WriteBottomUpTga(p, 200, 100); }, 320, 50, kScaled,
       100, 50, "original resolution is 200x100, requested res is 100x50"},
  };
  for (const Case& c : cases) {
    // photo.jpg appears twice, so the asked width joins the name to tell the traces apart.
    SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.askedWidth));
    c.make(PicturesHost(c.name));
    const std::string source = Pictures(c.name);
    // Every case writes the same target. The last check expects only that name in out, so a
    // temporary or extra file from any case fails the test.
    const std::string target = Pictures("out\\thumb");
    int width = c.askedWidth, height = c.askedHeight;
    ASSERT_EQ(ResizeImage(source.c_str(), target.c_str(), width, height, 1), 0);
    EXPECT_EQ(width, c.width);
    EXPECT_EQ(height, c.height);
    // A copy must match the source byte for byte, whatever its format; a scaled result must be a
    // JPEG of the reported size.
    if (c.outcome == kCopied) {
      EXPECT_TRUE(folder_.Read("pictures/out/thumb") == folder_.Read("pictures/" + std::string(c.name)));
    } else {
      EXPECT_EQ(fixtures::JpegSize(PicturesHost("out/thumb")), (std::pair{c.width, c.height}));
    }
    std::string line = c.logLine;
    // Only a log line containing "%s" is rewritten, and it gets the source path as given to
    // ResizeImage.
    if (const auto at = line.find("%s"); at != std::string::npos) line.replace(at, 2, source);
    EXPECT_NE(DebugLog().find(line), std::string::npos) << DebugLog();
    EXPECT_EQ(NamesIn("out"), std::vector<std::string>{"thumb"});  // no temporary file left
  }
}

TEST_F(ResizeImageTest, TurnsPicturesUprightBeforeScaling) {
  // Both sources come out wrong if read as stored: the JPEG sideways, the TGA upside down.
  fixtures::WriteJpegWithOrientation(PicturesHost("turned.jpg"), 1600, 1200, 6);
  fixtures::WriteBottomUpTga(PicturesHost("bottomup.tga"), 200, 100);
  int width = 320, height = 240;
  ASSERT_EQ(ResizeImage(Pictures("turned.jpg").c_str(), Pictures("out\\a.jpg").c_str(), width,
                        height, 1), 0);
  const thumbnail::Bitmap turned = fixtures::DecodeJpeg(PicturesHost("out/a.jpg"));
  // Orientation 6 turns the picture right. The stored yellow top left lands top right of the 180 x
  // 240 thumbnail, and the stored bottom becomes the blue left column.
  EXPECT_TRUE(fixtures::Near(fixtures::ColourAt(turned, 170, 10), 0xFFFF00));  // stored top left
  EXPECT_TRUE(fixtures::Near(fixtures::ColourAt(turned, 10, 120), 0x0000FF));
  width = 100, height = 50;
  ASSERT_EQ(ResizeImage(Pictures("bottomup.tga").c_str(), Pictures("out\\b.jpg").c_str(), width,
                        height, 1), 0);
  const thumbnail::Bitmap tga = fixtures::DecodeJpeg(PicturesHost("out/b.jpg"));
  // The TGA's first stored row is its bottom, so at 100 x 50, y 5 must be red and y 45 blue;
  // reading the rows top down would swap them. x 60 lies past the green quarter, which ends at x
  // 25.
  EXPECT_TRUE(fixtures::Near(fixtures::ColourAt(tga, 60, 5), 0xFF0000));   // red on top
  EXPECT_TRUE(fixtures::Near(fixtures::ColourAt(tga, 60, 45), 0x0000FF));
}

TEST_F(ResizeImageTest, GivesTheAskedHeightAndTheAspectWidthForAnySize) {
  // Width = (height * (1000 * w / h) + 500) / 1000, rounded down at each step.
  for (auto [w, h] : {std::pair{2000, 1500}, {1500, 2000}, {1001, 999}, {1920, 1080}, {1203, 677},
                      {3000, 500}, {641, 479}, {800, 800}, {333, 1000}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    fixtures::WriteJpeg(PicturesHost("p.jpg"), w, h);
    int width = 320, height = 240;
    ASSERT_EQ(ResizeImage(Pictures("p.jpg").c_str(), Pictures("out\\t.jpg").c_str(), width,
                          height, 1), 0);
    // At 1203 x 677, 1000 * 1203 / 677 = 1776 and (240 * 1776 + 500) / 1000 = 426. At 333 x 1000
    // the ratio is 333 and the width is 80.
    const int expectedWidth = (240 * (1000 * w / h) + 500) / 1000;
    EXPECT_EQ(height, 240);
    EXPECT_EQ(width, expectedWidth);
    EXPECT_EQ(fixtures::JpegSize(PicturesHost("out/t.jpg")), (std::pair{expectedWidth, 240}));
  }
}

TEST_F(ResizeImageTest, WithoutKeepAspectUsesTheAskedSizeAsItIs) {
  // With the flag at 0, 1600 x 1200 goes into 50 x 200 with neither side adjusted, so the picture
  // is stretched far from 4:3.
  fixtures::WriteJpeg(PicturesHost("p.jpg"), 1600, 1200);
  int width = 50, height = 200;
  ASSERT_EQ(ResizeImage(Pictures("p.jpg").c_str(), Pictures("out\\t.jpg").c_str(), width, height,
                        0), 0);
  EXPECT_EQ(fixtures::JpegSize(PicturesHost("out/t.jpg")), (std::pair{50, 200}));
}

TEST_F(ResizeImageTest, UnreadablePicturesWriteNothing) {
  // The file starts with the JPEG start-of-image and APP0 markers, followed by 300 bytes of
  // filler.
  folder_.Write("pictures/broken.jpg", std::string("\xFF\xD8\xFF\xE0") + std::string(300, 'x'));
  folder_.Write("pictures/text.png", "just some text, not a picture");
  folder_.Write("pictures/svg.png", "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"400\" "
                                       "height=\"300\"><rect width=\"400\" height=\"300\"/></svg>");
  folder_.Write("pictures/drawing.emf", std::string(200, '\x01'));
  fixtures::WriteJpeg(PicturesHost("good.jpg"), 400, 300);
  struct Case {
    const char* name;
    int width, height;
  } cases[] = {{"broken.jpg", 160, 120}, {"text.png", 160, 120}, {"svg.png", 160, 120},
               {"drawing.emf", 160, 120}, {"missing.jpg", 160, 120}, {"good.jpg", 0, 120},
               {"good.jpg", 160, -5}};
  // The good.jpg cases give width 0 and height -5, sizes refused even for a readable picture.
  // Every case must return 2 and leave out empty.
  for (const Case& c : cases) {
    int width = c.width, height = c.height;
    EXPECT_EQ(ResizeImage(Pictures(c.name).c_str(), Pictures("out\\t").c_str(), width, height, 1),
              2) << c.name;
    EXPECT_TRUE(NamesIn("out").empty()) << c.name;
  }
  // Only the presence of this line is checked, not which cases produced it.
  EXPECT_NE(DebugLog().find("COMMON: Exception generated in ResizeImage()"), std::string::npos);
  // Each report names the picture and the reason it was refused.
  for (const char* name : {"broken.jpg", "text.png", "missing.jpg"}) {
    const std::size_t at = DebugLog().find("Unable to decode image '" + Pictures(name) + "': ");
    ASSERT_NE(at, std::string::npos) << name;
    // The reason starts after "': ". The next '\r' must lie past that point, so the reason is not
    // empty.
    const std::size_t reason = DebugLog().find("': ", at) + 3;
    EXPECT_GT(DebugLog().find('\r', reason), reason) << name;
  }
  // A folder that cannot be written: the encoder fails, reported the same way.
  int width = 160, height = 120;
  EXPECT_EQ(ResizeImage(Pictures("good.jpg").c_str(), Pictures("nowhere\\t.jpg").c_str(), width,
                        height, 1), 2);
}

TEST_F(ResizeImageTest, GetImageDimensionsReadsTheHeader) {
  fixtures::WriteJpeg(PicturesHost("a.jpg"), 133, 100);
  // Orientation 8 on a stored 160 x 120 picture makes the reported size 120 x 160, the shown one.
  fixtures::WriteJpegWithOrientation(PicturesHost("b.jpg"), 160, 120, 8);
  fixtures::WriteMagick(PicturesHost("c.gif"), "GIF", 70, 30);
  struct Case {
    const char* name;
    int width, height;
  } cases[] = {{"a.jpg", 133, 100}, {"b.jpg", 120, 160}, {"c.gif", 70, 30}};
  for (const Case& c : cases) {
    int width = 0, height = 0;
    EXPECT_EQ(GetImageDimensions(Pictures(c.name).c_str(), &width, &height), 0);
    EXPECT_EQ((std::pair{width, height}), (std::pair{c.width, c.height})) << c.name;
  }
  int height = 0;
  // A null width pointer is accepted; only the height is filled.
  EXPECT_EQ(GetImageDimensions(Pictures("a.jpg").c_str(), nullptr, &height), 0);
  EXPECT_EQ(height, 100);
  // A missing file returns 2 even with both pointers null, and logs the exception line checked
  // below.
  EXPECT_EQ(GetImageDimensions(Pictures("missing.jpg").c_str(), nullptr, nullptr), 2);
  EXPECT_NE(DebugLog().find("COMMON: Exception generated in GetImageDimensions()"),
            std::string::npos);
}

}  // namespace
