// The display settings writer: the default file byte for byte, the selection of image types, and
// values that do not fit their fields.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/FileSystem.h"
#include "runtime/DisplaySettings.h"
#include "tests/common/TempFolder.h"

namespace fs = std::filesystem;

namespace {

// Reads in binary mode so the CR bytes the writer puts at line ends reach the comparisons
// unchanged; a file that cannot be opened gives an empty string, since inserting the unopened
// buffer copies nothing.
std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Puts a CR before every LF, so two lines "a" and "b" of 4 bytes become 6 bytes; the expected
// texts are kept with plain LF and turned into the CRLF line ends the written file has. A CR
// already standing before an LF would be doubled, and the expected texts contain none.
std::string WithCrLf(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

// The file uses two rule lengths: 102 dashes after the slashes (104 characters before the newline)
// and 103 dashes (105). The longer one frames only the home folder and file type sections, so
// swapping them breaks the byte comparison.
const std::string kRuleA = "//" + std::string(102, '-') + "\n";
const std::string kRuleB = "//" + std::string(103, '-') + "\n";

// The default file, written out by hand from the file's documented layout.
std::string ExpectedDefaults(const std::string& imageLines) {
  // Only imageLines varies. It follows the image section's closing rule and precedes the blank
  // line, so an empty string leaves that rule followed directly by the blank line, as when no
  // image type is selected.
  return kRuleA + "// Configuration file for Orlisk.EXE --- CGI for the Windows Platform\n" + kRuleA +
         "// Specify the root directory where all files and folders are listed\n"
         "//  Rood + MediaFolder + MediaFolderRoot = path of media\n"
         "\n"
         "MediaFolder    = \"htdocs\"\n"
         "MediaRoot      = \"Media\"\n"
         "\n" +
         kRuleB +
         "// The home folder is the link to the home page when the HOME button is pressed. The HOME "
         "button is what\n"
         "//appears on the bottom of each page just to the left of [Search] button.\n"
         "// Use an * if the home folder is a URL otherwise its considered a folder located in the "
         "root of htdocs \n"
         "// on the local server.\n"
         "// -- User Setable --\n" +
         kRuleB +
         "HomeFolder     = \"\"\n"
         "\n" +
         kRuleB +
         "// Specify all the valid file types to display playable links to\n"
         "// -- User Setable --\n" +
         kRuleB +
         "FileType = \".3gp\"\n"
         "FileType = \".aac\"\n"
         "FileType = \".asf\"\n"
         "FileType = \".avi\"\n"
         "FileType = \".doc\"\n"
         "FileType = \".flac\"\n"
         "FileType = \".m2ts\"\n"
         "FileType = \".m3u\"\n"
         "FileType = \".m4a\"\n"
         "FileType = \".m4v\"\n"
         "FileType = \".mkv\"\n"
         "FileType = \".mov\"\n"
         "FileType = \".mp3\"\n"
         "FileType = \".mp4\"\n"
         "FileType = \".mpeg\"\n"
         "FileType = \".mpg\"\n"
         "FileType = \".mts\"\n"
         "FileType = \".oga\"\n"
         "FileType = \".ogg\"\n"
         "FileType = \".ogv\"\n"
         "FileType = \".opus\"\n"
         "FileType = \".ra\"\n"
         "FileType = \".rm\"\n"
         "FileType = \".txt\"\n"
         "FileType = \".wav\"\n"
         "FileType = \".wax\"\n"
         "FileType = \".webm\"\n"
         "FileType = \".wma\"\n"
         "FileType = \".wmv\"\n"
         "FileType = \".wvx\"\n"
         "FileType = \".xls\"\n"
         "\n"
         "StripExtension = \"yes\"\n"
         "\n"
         "EnableDownload  = \"yes\"\n"
         "\n" +
         kRuleA + "// This section specifies the icon to display to the left of the link for each file type\n" +
         kRuleA +
         "IconFolder     = \"/NA/icons/Folder.gif\"\n"
         "IconFolderOpen = \"/NA/icons/FolderOpen.gif\"\n"
         "IconPicture    = \"/NA/icons/Camera.gif\"\n"
         "IconDownload   = \"/NA/icons/Download.gif\"\n"
         "\n"
         "Icon.rm        = \"/NA/icons/Music.gif\"\n"
         "Icon.m3u       = \"/NA/icons/Music.gif\"\n"
         "Icon.mp3       = \"/NA/icons/Music.gif\"\n"
         "Icon.ra        = \"/NA/icons/Music.gif\"\n"
         "Icon.wav       = \"/NA/icons/Music.gif\"\n"
         "Icon.wax       = \"/NA/icons/Music.gif\"\n"
         "Icon.wma       = \"/NA/icons/Music.gif\"\n"
         "Icon.wvx       = \"/NA/icons/Music.gif\"\n"
         "Icon.asf       = \"/NA/Icons/Movie.gif\"\n"
         "Icon.avi       = \"/NA/icons/Movie.gif\"\n"
         "Icon.mpeg      = \"/NA/icons/Movie.gif\"\n"
         "Icon.mpg       = \"/NA/icons/Movie.gif\"\n"
         "Icon.wmv       = \"/NA/icons/Movie.gif\"\n"
         "Icon.bmp       = \"/NA/icons/Camera.gif\"\n"
         "Icon.gif       = \"/NA/icons/Camera.gif\"\n"
         "Icon.jpg       = \"/NA/icons/Camera.gif\"\n"
         "Icon.jpeg      = \"/NA/icons/Camera.gif\"\n"
         "Icon.png       = \"/NA/icons/Camera.gif\"\n"
         "Icon.tiff      = \"/NA/icons/Camera.gif\"\n"
         "Icon.doc       = \"/NA/icons/Document.gif\"\n"
         "Icon.txt       = \"/NA/icons/Document.gif\"\n"
         "Icon.xls       = \"/NA/icons/Spreadsheet.gif\"\n"
         "Icon.unknown   = \"/NA/icons/UnknownDoc.gif\"\n"
         "Icon.flac      = \"/NA/icons/Music.gif\"\n"
         "Icon.m4a       = \"/NA/icons/Music.gif\"\n"
         "Icon.aac       = \"/NA/icons/Music.gif\"\n"
         "Icon.opus      = \"/NA/icons/Music.gif\"\n"
         "Icon.oga       = \"/NA/icons/Music.gif\"\n"
         "Icon.ogg       = \"/NA/icons/Music.gif\"\n"
         "Icon.mp4       = \"/NA/icons/Movie.gif\"\n"
         "Icon.m4v       = \"/NA/icons/Movie.gif\"\n"
         "Icon.mov       = \"/NA/icons/Movie.gif\"\n"
         "Icon.webm      = \"/NA/icons/Movie.gif\"\n"
         "Icon.mkv       = \"/NA/icons/Movie.gif\"\n"
         "Icon.ogv       = \"/NA/icons/Movie.gif\"\n"
         "Icon.3gp       = \"/NA/icons/Movie.gif\"\n"
         "Icon.mts       = \"/NA/icons/Movie.gif\"\n"
         "Icon.m2ts      = \"/NA/icons/Movie.gif\"\n"
         "Icon.webp      = \"/NA/icons/Camera.gif\"\n"
         "Icon.avif      = \"/NA/icons/Camera.gif\"\n"
         "Icon.heic      = \"/NA/icons/Camera.gif\"\n"
         "Icon.heif      = \"/NA/icons/Camera.gif\"\n"
         "\n" +
         kRuleA + "// Global to all pages displayed\n// -- Omit is user setable, BackgroundImage is not --\n" +
         kRuleA +
         "// Don't show a link for any file name that contains the following text\n"
         "Omit = \"INCOMPLETE\"\n"
         "\n"
         "// Path to the background image to display on all pages\n"
         "BackgroundImage = \"/NA/backgrounds/Lumarel.jpg\"\n"
         "\n" +
         kRuleA + "// Unique to each page\n" + kRuleA +
         "// Display additional information found in the following file (if this file is located "
         "in the current folder being displayed)\n"
         "AdditionalDetails =  \"Details.txt\"\n"
         "ArtWork           =  \"ArtWork\"\n"
         "\n" +
         kRuleA +
         "// Display the following image if found in the current folder (Note that files are search "
         "in the order listed here)\n"
         "// -- User selectable (user can't add types that arent supported! --\n" +
         kRuleA + imageLines + "\n" + kRuleA +
         "// The following is a list of the file types that can be streamed\n" + kRuleA +
         "Streaming = \".mpeg\"\n"
         "Streaming = \".mpg\"\n"
         "Streaming = \".wmv\"\n"
         "Streaming = \".avi\"\n"
         "Streaming = \".mp3\"\n"
         "Streaming = \".wma\"\n"
         "Streaming = \".ra\"\n"
         "Streaming = \".asf\"\n"
         "Streaming = \".mp4\"\n"
         "Streaming = \".m4v\"\n"
         "Streaming = \".mov\"\n"
         "Streaming = \".webm\"\n"
         "Streaming = \".mkv\"\n"
         "Streaming = \".ogv\"\n"
         "Streaming = \".3gp\"\n"
         "Streaming = \".mts\"\n"
         "Streaming = \".m2ts\"\n"
         "Streaming = \".flac\"\n"
         "Streaming = \".m4a\"\n"
         "Streaming = \".aac\"\n"
         "Streaming = \".opus\"\n"
         "Streaming = \".oga\"\n"
         "Streaming = \".ogg\"\n"
         "\n" +
         kRuleA +
         "// Thumbnail configuration parameters. Specify thumb nail size and number of row and "
         "columns to display\n"
         "// -- User Selectable --\n" +
         kRuleA +
         "ThumbnailHeight =  \"240\"\n"
         "ThumbnailWidth =   \"320\"\n"
         "ThumbnailRows =    \"4\"\n"
         "ThumbnailColumns = \"3\"\n";
}

// Ten Image lines in the writer's order, which is not sorted (.webp comes before .avif), matching
// the count ImageTypesWritten must report when every type is selected.
const std::string kAllImages =
    "Image = \".bmp\"\nImage = \".jpeg\"\nImage = \".jpg\"\nImage = \".png\"\nImage = \".tif\"\n"
    "Image = \".tiff\"\nImage = \".webp\"\nImage = \".avif\"\nImage = \".heic\"\n"
    "Image = \".heif\"\n";

// Each test writes into a folder of its own, which is the working folder while it runs.
class DisplaySettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = tempFolder_.Host();
    // Points HULM_DRIVE_C, overwriting any earlier value, at a drive folder inside the test's own
    // folder; the trace the image-type test reads is log.log in it.
    fs::create_directories(folder_ / "drive_c" / "log");
    ::setenv("HULM_DRIVE_C", (folder_ / "drive_c").c_str(), 1);
    // WriteConfigFile puts Mervane.cfg in the working folder, which is why each test switches into
    // its own folder and Written reads from there; the previous folder is kept for TearDown.
    previous_ = fs::current_path();
    fs::current_path(folder_);
  }
  // TearDown still runs after a failed assertion, so the next test never starts inside this one's
  // folder.
  void TearDown() override { fs::current_path(previous_); }
  std::string Written() { return ReadBytes(folder_ / "Mervane.cfg"); }

  // Its path becomes folder_ in SetUp. The fixture's destructor, which destroys it, runs only
  // after TearDown has left the folder.
  TempFolder tempFolder_{"hulm-display"};
  fs::path folder_;
  fs::path previous_;
};

// With 1 every image type is selected, giving the kAllImages block, and the writer's counters must
// agree with the lines written: 31 FileType lines and 10 Image lines.
TEST_F(DisplaySettingsTest, DefaultsAreWrittenByteForByte) {
  ASSERT_EQ(DisplayPageSetDefaults(1), 0);
  ASSERT_EQ(WriteConfigFile(1), 0);
  EXPECT_EQ(Written(), WithCrLf(ExpectedDefaults(kAllImages)));
  EXPECT_EQ(DisplayWorkingCopy().FileTypesWritten, 31);
  EXPECT_EQ(DisplayWorkingCopy().ImageTypesWritten, 10);
  // Nothing but the settings file and the drive folder: no temporary file left behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()), 2);
}

// Ties the shipped install/cgi-bin/Mervane.cfg to the writer, so changing a default without
// rewriting that file fails here; a missing HULM_SOURCE_DIR stops the test before anything is
// written.
TEST_F(DisplaySettingsTest, InstalledFileIsTheWrittenDefaults) {
  const char* source = std::getenv("HULM_SOURCE_DIR");
  ASSERT_NE(source, nullptr);
  ASSERT_EQ(DisplayPageSetDefaults(1), 0);
  ASSERT_EQ(WriteConfigFile(1), 0);
  EXPECT_EQ(ReadBytes(fs::path(source) / "install" / "cgi-bin" / "Mervane.cfg"), Written());
}

TEST_F(DisplaySettingsTest, OnlySelectedImageTypesAreWritten) {
  // With 0 no image type is selected, so the image section holds no lines and the counter is 0.
  ASSERT_EQ(DisplayPageSetDefaults(0), 0);
  ASSERT_EQ(WriteConfigFile(0), 0);
  EXPECT_EQ(Written(), WithCrLf(ExpectedDefaults("")));
  EXPECT_EQ(DisplayWorkingCopy().ImageTypesWritten, 0);
  // Each record is traced when the form, not the reset, wrote the file.
  const std::string trace = ReadBytes(folder_ / "drive_c" / "log.log");
  EXPECT_NE(trace.find("Type 'Image = \".bmp\"' set to 0"), std::string::npos) << trace;

  // Selecting .png as the setup form does: find the record by its exact entry text and
  // overwrite it with a selected one.
  ImageTypeRecord png{};
  // The entry text must equal the written line without its newline; snprintf copies it, cutting it
  // to the field's size and ending it with a zero.
  std::snprintf(png.entry, sizeof png.entry, "%s", "Image = \".png\"");
  png.selected = 1;
  ImageTypeRecord found{};
  std::uint32_t length = sizeof found;
  // The key length counts the terminating zero, so the entry text matches as a whole rather than
  // as the prefix of a longer entry; LL_OK means the record was found.
  ASSERT_EQ(DisplayWorkingCopy().Images->Find(&png, std::strlen(png.entry) + 1, &found, &length,
                                              sizeof png),
            LL_OK);
  ASSERT_EQ(WriteConfigFile(0), 0);
  // The rewritten file carries .png alone, showing that the change reached the list the writer
  // reads.
  EXPECT_EQ(Written(), WithCrLf(ExpectedDefaults("Image = \".png\"\n")));
}

TEST_F(DisplaySettingsTest, ValuesLongerThanTheirFieldsAreCut) {
  ASSERT_EQ(DisplayPageSetDefaults(1), 0);
  DisplaySettings& s = DisplayWorkingCopy();
  // StripExtension gets 100 characters and HomeFolder 5000. The written file keeps 15 and 2047 of
  // them, each still closed by the quote and CRLF, so an over-long value is cut rather than
  // refused and its line stays whole.
  SetDisplayField(s.StripExtension, std::string(100, 'y').c_str());
  SetDisplayField(s.HomeFolder, std::string(5000, 'h').c_str());
  ASSERT_EQ(WriteConfigFile(1), 0);
  const std::string text = Written();
  EXPECT_NE(text.find("StripExtension = \"" + std::string(15, 'y') + "\"\r\n"), std::string::npos);
  EXPECT_NE(text.find("HomeFolder     = \"" + std::string(2047, 'h') + "\"\r\n"), std::string::npos);
}

TEST_F(DisplaySettingsTest, AFileThatCannotTakeItsPlaceAnswersOneAndLeavesNothingBehind) {
  ASSERT_EQ(DisplayPageSetDefaults(1), 0);
  ASSERT_EQ(WriteConfigFile(1), 0);
  // A folder with something in it under the settings file's name: the finished file cannot take
  // its place, and the folder stays as it was with nothing left beside it.
  fs::remove(folder_ / "Mervane.cfg");
  // A non-empty folder stands where the file belongs, so the finished file cannot be moved into
  // place.
  fs::create_directories(folder_ / "Mervane.cfg" / "kept");
  SetDisplayField(DisplayWorkingCopy().MediaRoot, "Elsewhere");
  // The failed replacement is reported as 1, where the successful writes above answer 0.
  EXPECT_EQ(WriteConfigFile(1), 1);
  EXPECT_TRUE(fs::exists(folder_ / "Mervane.cfg" / "kept"));
  // Two entries remain, the Mervane.cfg folder and drive_c, so whatever the writer produced before
  // the replacement failed is gone.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()), 2);
}

}  // namespace
