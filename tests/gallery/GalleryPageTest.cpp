// Gallery pages as a visitor gets them: the grid, its pages, the page that holds a named picture,
// and the thumbnails made on the first visit only.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "tests/listing/ListingInstallation.h"
#include "tests/thumbnail/PhotoFixtures.h"
#include "tests/thumbnail/PictureFixtures.h"

namespace {

// Plain substring search; the tests pass exact HTML fragments, indentation included.
bool Has(const std::string& page, const std::string& text) {
  return page.find(text) != std::string::npos;
}

// Each test gets its own ListingInstallation, so pictures, settings and logs never carry over
// between tests.
class GalleryTest : public ::testing::Test {
 protected:
  // pic01.jpg ... picNN.jpg in Media/Photos, small photographs.
  void AddPictures(int count, const std::string& folder = "Media/Photos") {
    site_.Folder(folder);
    // The zero-padded names (pic01 to pic12) sort in numeric order, which is the order the page
    // and IMAGE expectations below rely on.
    for (int i = 1; i <= count; ++i) {
      char name[32];
      std::snprintf(name, sizeof name, "pic%02d.jpg", i);
      fixtures::WriteJpeg((site_.Documents() / folder / name).string(), 400, 300);
    }
  }
  // Rows and columns as written by the administration program.
  void Geometry(unsigned rows, unsigned columns) {
    // Rows and columns are written through the same settings structure the administration program
    // fills.
    site_.WriteSettings([&](DisplaySettings& s) {
      s.ThumbnailRows = rows;
      s.ThumbnailColumns = columns;
    });
  }
  std::string Page(const std::string& argument) {
    // Every page is asked for as the signed-in user bob.
    return site_.Run(argument + "&HULM_SUSER=bob").page;
  }
  // Both counters match the grid's exact indentation, so other tables or rows on the page are not
  // counted.
  static int Cells(const std::string& page) { return Occurrences(page, "        <td>\n"); }
  static int Rows(const std::string& page) { return Occurrences(page, "      <tr>\n"); }

  ListingInstallation site_;
};

// Seven pictures at two rows of three: page 1 holds six cells in two rows, and page 2 holds only
// pic07, in one row of one cell.
TEST_F(GalleryTest, SevenPicturesOnTwoPagesOfTwoByThree) {
  AddPictures(7);
  Geometry(2, 3);
  const std::string first = Page("/Media/Photos");
  EXPECT_EQ(Rows(first), 2);
  EXPECT_EQ(Cells(first), 6);
  EXPECT_TRUE(Has(first, "    <b>Page 1</b>\n"));
  EXPECT_TRUE(Has(first, "<A HREF=\"/MervaneListing.exe?/Media/Photos&PAGE=2\"><b>[Page 2]</b></A>"));
  EXPECT_FALSE(Has(first, "pic07.jpg"));

  const std::string second = Page("/Media/Photos&PAGE=2");
  EXPECT_EQ(Rows(second), 1);
  EXPECT_EQ(Cells(second), 1);
  EXPECT_TRUE(Has(second, "    <b>Page 2</b>\n"));
  // The last picture of the folder is shown once, on its page only.
  EXPECT_EQ(Occurrences(second, "<b>pic07.jpg</b>"), 1);
  EXPECT_EQ(Occurrences(first + second, "pic07.jpg</b>"), 1);
}

// Six pictures fill page 1 exactly, so PAGE=2 is past the end and page 1 is shown instead, with no
// link to a second page.
TEST_F(GalleryTest, SixPicturesMakeOnePageAndPageTwoFallsBack) {
  AddPictures(6);
  Geometry(2, 3);
  const std::string page = Page("/Media/Photos&PAGE=2");
  EXPECT_EQ(Cells(page), 6);
  EXPECT_TRUE(Has(page, "<b>pic01.jpg</b>"));
  EXPECT_TRUE(Has(page, "    <b>Page 1</b>\n"));
  EXPECT_FALSE(Has(page, "PAGE=2"));
}

TEST_F(GalleryTest, TheGridsExactLines) {
  AddPictures(1);
  const std::string page = Page("/Media/Photos");
  char thumb[1024];
  const auto file = site_.Documents() / "Media/Photos/pic01.jpg";
  // Seconds since the Unix epoch: the file_clock time plus the offset between the file_clock and
  // system_clock epochs, because the thumbnail name carries that time.
  const auto time = std::chrono::duration_cast<std::chrono::seconds>(
                        fs::last_write_time(file).time_since_epoch() +
                        (std::chrono::file_clock::to_sys(fs::file_time_type{}) -
                         std::chrono::system_clock::time_point{}))
                        .count();
  // The name holds the size and the time in hex, then the default 320x240 box.
  std::snprintf(thumb, sizeof thumb, "Thumbnail_%llX_%llX_320x240_pic01.jpg",
                static_cast<unsigned long long>(fs::file_size(file)),
                static_cast<unsigned long long>(time));
  EXPECT_TRUE(Has(page,
                  "    <table border=1 cellspacing=0 cellpadding=5 width=\"100%\">\n"
                  "\n"
                  "      <tr>\n"
                  "        <td>\n"
                  "          <p><center>\n"
                  "            <a href=\"\\Media\\Photos\\pic01.jpg\"><img src=\"\\Media\\Photos\\"
                  "thumbnail\\" + std::string(thumb) + "\" hspace=0 vspace=0 border=0 width=320 "
                  "height=240></a>\n"
                  "            <font face = \"Comic Sans MS\"><br><b>pic01.jpg</b>\n"
                  "          </center></p>\n"
                  "        </td>\n"
                  "      </tr>\n"
                  "    </Table>\n"))
      << page;
  // The thumbnail is written into a thumbnail folder next to the picture.
  EXPECT_TRUE(fs::exists(site_.Documents() / "Media/Photos/thumbnail" / thumb));
}

TEST_F(GalleryTest, GeometryValuesThatAreNotNumbersFallBack) {
  AddPictures(7);
  // Rows 0 and columns "abc": two rows of three, as when the keys are absent.
  site_.WriteSettings([](DisplaySettings& s) { s.ThumbnailRows = 0; }, {"ThumbnailColumns"},
                      "ThumbnailColumns = \"abc\"\n");
  const std::string page = Page("/Media/Photos");
  EXPECT_EQ(Rows(page), 2);
  EXPECT_EQ(Cells(page), 6);
  // With the three keys listed and no replacement text, the defaults give six cells and the
  // 320-pixel width.
  site_.WriteSettings({}, {"ThumbnailRows", "ThumbnailColumns", "ThumbnailWidth"});
  const std::string absent = Page("/Media/Photos");
  EXPECT_EQ(Cells(absent), 6);
  EXPECT_TRUE(Has(absent, "_320x240_pic01.jpg"));
}

TEST_F(GalleryTest, HugeGeometryValuesAreBoundedAndAPlusSignIsANumber) {
  AddPictures(7);
  // Columns and rows of 2^31 - 1 once made every page count through billions of empty cells.
  site_.WriteSettings({}, {"ThumbnailRows", "ThumbnailColumns", "ThumbnailWidth"},
                      "ThumbnailRows = \"2147483647\"\nThumbnailColumns = \"2147483647\"\n"
                      "ThumbnailWidth = \"+200\"\n");
  // A page number far past the last page falls back to page 1.
  const std::string page = Page("/Media/Photos&PAGE=99999999999");
  EXPECT_EQ(Rows(page), 1);
  EXPECT_EQ(Cells(page), 7);
  EXPECT_TRUE(Has(page, "    <b>Page 1</b>\n"));
  // "+200" is 200 for the gallery as for the thumbnail builder.
  EXPECT_TRUE(Has(page, "_200x240_pic01.jpg"));
}

TEST_F(GalleryTest, OnlyPictureFilesCount) {
  AddPictures(2);
  // A folder named like a picture, a hidden file and a text file must each be left out of the
  // count.
  site_.Folder("Media/Photos/holiday.jpg");              // a folder, not a picture
  site_.File("Media/Photos/.hidden.jpg", "x");            // hidden
  site_.File("Media/Photos/notes.txt", "text");           // not an image type
  const std::string page = Page("/Media/Photos");
  EXPECT_EQ(Cells(page), 2);
  EXPECT_FALSE(Has(page, "<b>holiday.jpg</b>"));
  EXPECT_FALSE(Has(page, ".hidden.jpg"));
  EXPECT_FALSE(Has(page, "PAGE=2"));
}

TEST_F(GalleryTest, ImageArgumentShowsThePageHoldingIt) {
  AddPictures(12);
  // One row of five gives pages of pic01-05, pic06-10 and pic11-12. The IMAGE match ignores case,
  // pic05 and pic06 sit on either side of the first page break, and an unknown name falls back to
  // page 1.
  Geometry(1, 5);
  struct Case {
    const char* image;
    const char* shown;
  } cases[] = {{"pic11.jpg", "    <b>Page 3</b>\n"}, {"PIC11.JPG", "    <b>Page 3</b>\n"},
               {"pic05.jpg", "    <b>Page 1</b>\n"}, {"pic06.jpg", "    <b>Page 2</b>\n"},
               {"missing.jpg", "    <b>Page 1</b>\n"}};
  for (const Case& c : cases) {
    const std::string page = Page(std::string("/Media/Photos&IMAGE=") + c.image);
    EXPECT_TRUE(Has(page, c.shown)) << c.image;
  }
  EXPECT_TRUE(Has(Page("/Media/Photos&IMAGE=pic11.jpg"), "<b>pic11.jpg</b>"));
}

// The first visit makes three thumbnails. The second visit finds them and logs nothing new.
TEST_F(GalleryTest, ThumbnailsAreMadeOnTheFirstVisitOnly) {
  AddPictures(3);
  Page("/Media/Photos");
  EXPECT_EQ(Occurrences(site_.Log(), "Created thumb nail '"), 3);
  Page("/Media/Photos");
  EXPECT_EQ(Occurrences(site_.Log(), "Created thumb nail '"), 3);
  // Another width makes new thumbnails under new names; the old ones stay.
  site_.WriteSettings([](DisplaySettings& s) { s.ThumbnailWidth = 160; });
  const std::string page = Page("/Media/Photos");
  EXPECT_EQ(Occurrences(site_.Log(), "Created thumb nail '"), 6);
  EXPECT_TRUE(Has(page, "_160x240_pic01.jpg"));
  int files = 0;
  for ([[maybe_unused]] const auto& entry :
       fs::directory_iterator(site_.Documents() / "Media/Photos/thumbnail"))
    ++files;
  EXPECT_EQ(files, 6);
}

TEST_F(GalleryTest, NamesAreEscapedInThePage) {
  site_.Folder("Media/Odd");
  // The ampersand and the angle brackets must come out as entities in the caption and in the link.
  fixtures::WriteJpeg((site_.Documents() / "Media/Odd/a&b <c>.jpg").string(), 100, 75);
  const std::string page = Page("/Media/Odd");
  EXPECT_TRUE(Has(page, "<b>a&amp;b &lt;c&gt;.jpg</b>"));
  EXPECT_TRUE(Has(page, "href=\"\\Media\\Odd\\a&amp;b &lt;c&gt;.jpg\""));
  EXPECT_FALSE(Has(page, "<c>"));
}

// One good JPEG plus four broken pictures (a fake JPEG and three truncated phone formats) fit in
// one two-by-three page as five cells.
TEST_F(GalleryTest, AnUnreadablePictureKeepsItsCellWithoutABrokenImageAndIsTriedAgain) {
  AddPictures(1);
  site_.File("Media/Photos/pic02.jpg", "\xFF\xD8\xFF not really a picture");
  // Photos from phones, cut short on their way.
  for (const char* name : {"pic03.webp", "pic04.heic", "pic05.avif"}) {
    const fs::path path = site_.Documents() / "Media/Photos" / name;
    fixtures::WritePhoto(path.string(), fs::path(name).extension().string().substr(1), 800, 600);
    fixtures::Truncate(path.string(), 0.5);
  }
  Geometry(2, 3);
  const std::string page = Page("/Media/Photos");
  EXPECT_EQ(Cells(page), 5);
  EXPECT_TRUE(Has(page, "_320x240_pic01.jpg\" hspace=0 vspace=0 border=0 width=320 height=240>"));
  for (const char* name : {"pic02.jpg", "pic03.webp", "pic04.heic", "pic05.avif"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(Has(page, std::string("_") + name + "\" hspace=0"));
    // A broken picture's cell links to the picture with the text No thumbnail instead of an image.
    EXPECT_TRUE(Has(page, std::string("\\") + name + "\">No thumbnail</a>\n"));
    EXPECT_TRUE(Has(page, std::string("<br><b>") + name + "</b>"));
  }
  EXPECT_TRUE(Has(page, "    </Table>"));
  // Each failed decode is logged to the debug log below drive_c.
  const std::string debug = ReadFileBytes(site_.Root() / "drive_c/log/debug.log");
  EXPECT_EQ(Occurrences(debug, "COMMON: Unable to decode image '"), 4);
  EXPECT_EQ(Occurrences(debug, "pic04.heic': "), 1);
  EXPECT_EQ(Occurrences(site_.Log(), "Created thumb nail '"), 1);
  // The second visit tries the broken pictures again and fails again, so still only one thumbnail
  // exists.
  Page("/Media/Photos");
  EXPECT_EQ(Occurrences(site_.Log(), "Created thumb nail '"), 1);
  int files = 0;
  for ([[maybe_unused]] const auto& entry :
       fs::directory_iterator(site_.Documents() / "Media/Photos/thumbnail"))
    ++files;
  EXPECT_EQ(files, 1);
}

}  // namespace
