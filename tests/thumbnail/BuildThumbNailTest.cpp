/*
 * Exercises BuildThumbNail, which makes a thumbnail of a picture in the folder's thumbnail
 * subfolder and reports the thumbnail's size through width and height. Names come from
 * MakeThumbnailFileName over the picture's size and write time, so a changed picture gets a new
 * name. The tests cover reusing an existing file, the 1023-character path limit, corrupt input and
 * several writers at once.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/DirSearch.h"
#include "runtime/thumbnail/Thumbnail.h"
#include "tests/thumbnail/EngineFixture.h"
#include "tests/thumbnail/PictureFixtures.h"

namespace {

class BuildThumbNailTest : public EngineTest {
 protected:
  // The thumbnail name the gallery would use for a picture of the folder.
  std::string NameFor(const std::string& picture, int width, int height) {
    // DirSearch supplies the size and write time that the name is built from.
    // MakeThumbnailFileName answers 0 on success.
    platform::DirEntry entry;
    platform::DirSearch search;
    EXPECT_TRUE(search.First(Pictures(picture), entry));
    char name[1024];
    EXPECT_EQ(MakeThumbnailFileName(name, sizeof name, entry.name.c_str(), entry.size,
                                    entry.writeTime, width, height), 0);
    return name;
  }
  // width and height go in as the largest size wanted and come back as the size of the thumbnail.
  int Build(const std::string& picture, const std::string& thumbName, int& width, int& height) {
    return BuildThumbNail(Pictures().c_str(), picture.c_str(), thumbName.c_str(), width, height);
  }
};

TEST_F(BuildThumbNailTest, MakesOnceThenReportsTheExistingThumbnailsSize) {
  fixtures::WriteJpeg(PicturesHost("photo.jpg"), 1600, 1200);
  fixtures::WriteJpeg(PicturesHost("small.jpg"), 120, 90);
  struct Case {
    const char* picture;
    int width, height;
  } cases[] = {{"photo.jpg", 320, 240}, {"small.jpg", 120, 90}};
  for (const Case& c : cases) {
    const std::string name = NameFor(c.picture, 320, 240);
    int width = 320, height = 240;
    // The 1600 x 1200 photo scales to 320 x 240. The 120 x 90 picture already fits, so it keeps
    // its size and is not enlarged.
    EXPECT_EQ(Build(c.picture, name, width, height), 0);
    EXPECT_EQ((std::pair{width, height}), (std::pair{c.width, c.height}));
    EXPECT_TRUE(std::filesystem::exists(PicturesHost("thumbnail/" + name)));
    // The second time the file is there: its actual size, whatever was asked.
    width = 320, height = 240;
    // 1000 marks that the thumbnail was already there and nothing was made.
    EXPECT_EQ(Build(c.picture, name, width, height), 1000);
    EXPECT_EQ((std::pair{width, height}), (std::pair{c.width, c.height}));
  }
  EXPECT_EQ(NamesIn("thumbnail").size(), 2u);
}

TEST_F(BuildThumbNailTest, ATouchedPictureGetsASecondThumbnail) {
  fixtures::WriteJpeg(PicturesHost("photo.jpg"), 800, 600);
  const std::string before = NameFor("photo.jpg", 320, 240);
  int width = 320, height = 240;
  ASSERT_EQ(Build("photo.jpg", before, width, height), 0);
  // Moving the write time by a minute changes the name, because the name includes the write time.
  std::filesystem::last_write_time(
      PicturesHost("photo.jpg"),
      std::filesystem::last_write_time(PicturesHost("photo.jpg")) + std::chrono::seconds(60));
  const std::string after = NameFor("photo.jpg", 320, 240);
  ASSERT_NE(after, before);
  width = 320, height = 240;
  EXPECT_EQ(Build("photo.jpg", after, width, height), 0);
  EXPECT_EQ(NamesIn("thumbnail").size(), 2u);  // the old one is left behind
}

TEST_F(BuildThumbNailTest, APathOver1023CharactersCreatesNothing) {
  fixtures::WriteJpeg(PicturesHost("photo.jpg"), 800, 600);
  // room is how many name characters fit within 1023 after "<pictures>\thumbnail\", so one more
  // makes the path 1024 long. In the same way, a picture name of 1023 - size characters plus the
  // separator also reaches 1024.
  const std::size_t room = 1023 - (Pictures().size() + 1 + std::string("thumbnail\\").size());
  int width = 320, height = 240;
  EXPECT_EQ(Build("photo.jpg", std::string(room + 1, 'n'), width, height), 106);
  EXPECT_EQ(Build(std::string(1023 - Pictures().size(), 'p'), "t.jpg", width, height), 106);
  // Both long paths are refused before the thumbnail folder is created.
  EXPECT_FALSE(std::filesystem::exists(PicturesHost("thumbnail")));
  // One character less fits: the attempt is made (the name is too long for the file system,
  // so it fails cleanly).
  EXPECT_NE(Build("photo.jpg", std::string(room, 'n'), width, height), 106);
}

TEST_F(BuildThumbNailTest, ACorruptPictureLeavesNoThumbnailAndIsTriedAgain) {
  folder_.Write("pictures/broken.jpg", std::string("\xFF\xD8\xFF\xDB") + std::string(500, '\x07'));
  const std::string name = NameFor("broken.jpg", 320, 240);
  for (int attempt = 0; attempt < 2; ++attempt) {
    int width = 320, height = 240;
    // The call answers 2 each time and leaves no partial file, so the next call decodes again
    // instead of finding a thumbnail.
    EXPECT_EQ(Build("broken.jpg", name, width, height), 2);
    EXPECT_TRUE(NamesIn("thumbnail").empty());
  }
}

TEST_F(BuildThumbNailTest, ConcurrentMakersLeaveOneCompleteFile) {
  fixtures::WriteJpeg(PicturesHost("photo.jpg"), 1600, 1200);
  const std::string name = NameFor("photo.jpg", 320, 240);
  folder_.MakeFolder("pictures/thumbnail");
  std::vector<std::thread> makers;
  for (int i = 0; i < 4; ++i) {
    makers.emplace_back([&] {
      int width = 320, height = 240;
      // All four threads write the same output path at once. Afterwards only that name is in the
      // folder, and it reads as a full 320 x 240 JPEG.
      ResizeImage(Pictures("photo.jpg").c_str(), Pictures("thumbnail\\" + name).c_str(), width,
                  height, 1);
    });
  }
  for (auto& maker : makers) maker.join();
  EXPECT_EQ(NamesIn("thumbnail"), std::vector<std::string>{name});
  EXPECT_EQ(fixtures::JpegSize(PicturesHost("thumbnail/" + name)), (std::pair{320, 240}));
}

}  // namespace
