/*
 * Checks how the installation root is read from the registry and turned into log, help and
 * reserved-name answers. The fixture points the registry variable at a file in a TempFolder and
 * makes that folder both the working directory and drive C, so the settings file and crit.log are
 * found there. GetRootInstallPath keeps the first root it reads, so SetUp and TearDown clear that
 * cache around every test. SetRoot writes the install value under kKey, and tests that never call
 * it see a missing key.
 */
#include "runtime/InstallPaths.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/Registry.h"
#include "tests/runtime/DriveC.h"

namespace {

// The services key and the service name joined by a backslash. The crit.log text in
// MissingKeyIsReportedAndLogNamesStillForm shows the full key path it forms.
const std::string kKey = std::string(kServicesKey) + "\\" + kServiceName;

// A registry file, drive C and a working folder of the test's own; the caches start empty.
class InstallPathsTest : public testing::Test {
 protected:
  void SetUp() override {
    setenv("HULM_REGISTRY", folder_.Host("registry").c_str(), 1);
    // The original working directory is kept so TearDown can restore it before the TempFolder is
    // deleted.
    saved_ = std::filesystem::current_path();
    std::filesystem::current_path(folder_.Host());
    ResetInstallPathCache();
  }
  void TearDown() override {
    std::filesystem::current_path(saved_);
    unsetenv("HULM_REGISTRY");
    ResetInstallPathCache();
  }
  void SetRoot(const std::string& root) {
    ASSERT_EQ(platform::kRegOk, platform::RegistryWrite(kKey, kInstallValue, root));
  }

  TempFolder folder_;
  DriveC drive_{folder_};
  std::filesystem::path saved_;
};

// The root is stored with forward slashes and returned with backslashes. A size of 5 holds four
// characters and the zero, so "\opt\hulm" is cut to "\opt". After the registry changes, the cached
// root still answers until ResetInstallPathCache.
TEST_F(InstallPathsTest, RootIsReadOnceInInternalNotation) {
  SetRoot("/opt/hulm");
  char root[1024];
  ASSERT_EQ(0, GetRootInstallPath(root, sizeof root));
  EXPECT_STREQ("\\opt\\hulm", root);
  ASSERT_EQ(0, GetRootInstallPath(root, 5));
  EXPECT_STREQ("\\opt", root);

  SetRoot("/elsewhere");
  ASSERT_EQ(0, GetRootInstallPath(root, sizeof root));
  EXPECT_STREQ("\\opt\\hulm", root);  // the cache holds until the process ends
  ResetInstallPathCache();
  ASSERT_EQ(0, GetRootInstallPath(root, sizeof root));
  EXPECT_STREQ("\\elsewhere", root);
}

// The log folder is the root plus "\log": 22 + 4 characters and a zero make 27 bytes. Sizes 16 and
// 26 fail with 103 and leave an empty string, and 27 is the first size that fits.
TEST_F(InstallPathsTest, LogPathBoundary) {
  SetRoot("c:\\Program Files\\Media");  // 22 characters: the log folder needs 27 bytes
  struct Case {
    int size;
    int result;
    const char* path;
  } cases[] = {{16, 103, ""}, {26, 103, ""}, {27, 0, "c:\\Program Files\\Media\\log"}, {1024, 0, "c:\\Program Files\\Media\\log"}};
  for (const Case& c : cases) {
    char path[1024] = "garbage";
    EXPECT_EQ(c.result, GetLogPath(path, c.size)) << c.size;
    EXPECT_STREQ(c.path, path) << c.size;
  }
  // "c:\Program Files\Media\log\HULM.log" is 35 characters.
  char name[64];
  // The 35-character name needs 36 bytes with its zero, so a size of 35 answers 103.
  EXPECT_EQ(103, MakeLogFileName("HULM.log", name, 35));
  ASSERT_EQ(0, MakeLogFileName("HULM.log", name, 36));
  EXPECT_STREQ("c:\\Program Files\\Media\\log\\HULM.log", name);
}

// With no key at all, the root read fails with 102, empties the buffer and appends a line ending
// in rc = 2 to crit.log. Log names still form from the empty root, while the help path fails with
// 104.
TEST_F(InstallPathsTest, MissingKeyIsReportedAndLogNamesStillForm) {
  char root[64] = "garbage";
  EXPECT_EQ(102, GetRootInstallPath(root, sizeof root));
  EXPECT_STREQ("", root);
  const std::string crit = folder_.Read("crit.log");
  EXPECT_NE(std::string::npos,
            crit.find(" Installation may be corrupt. Unable to locate registry key "
                      "'SYSTEM\\CurrentControlSet\\Services\\HULM - Media Server'. HULM cannot start, "
                      "rc = 2\r\n"))
      << crit;
  char name[1024];
  ASSERT_EQ(0, MakeLogFileName("HULM.log", name, sizeof name));
  EXPECT_STREQ("\\log\\HULM.log", name);
  char help[1024];
  EXPECT_EQ(104, GetHelpPath("MervaneUserFAQ.hlp", help, sizeof help));
}

// A key that exists but lacks the install value gives an empty root with 0 and writes no crit.log,
// unlike a missing key.
TEST_F(InstallPathsTest, MissingValueGivesAnEmptyRootWithoutReport) {
  ASSERT_EQ(platform::kRegOk, platform::RegistryWrite(kKey, "Other", "x"));
  char root[64] = "garbage";
  EXPECT_EQ(0, GetRootInstallPath(root, sizeof root));
  EXPECT_STREQ("", root);
  EXPECT_FALSE(folder_.Exists("crit.log"));
}

// The help path joins the root, the MediaFolder setting, a HELP folder and the name. The
// 40-character result fits 41 bytes but not 40.
TEST_F(InstallPathsTest, HelpPath) {
  SetRoot("/opt/hulm");
  folder_.Write("Mervane.cfg", "MediaFolder    = \"htdocs\"\r\n");
  const std::string expected = "\\opt\\hulm\\htdocs\\HELP\\MervaneUserFAQ.hlp";  // 40 characters
  char path[1024];
  ASSERT_EQ(0, GetHelpPath("MervaneUserFAQ.hlp", path, sizeof path));
  EXPECT_EQ(expected, path);
  EXPECT_EQ(0, GetHelpPath("MervaneUserFAQ.hlp", path, 41));
  EXPECT_EQ(103, GetHelpPath("MervaneUserFAQ.hlp", path, 40));
}

// Names are compared without case on their last path component. Reserved are "." and "..", the
// base names Background and Thumbnail with any extension, and the base names set by ArtWork and
// AdditionalDetails. Near misses such as Background2, ArtWorks, .hidden and ... are not reserved,
// and a null name gives 2.
TEST_F(InstallPathsTest, ReservedNames) {
  folder_.Write("Mervane.cfg",
                "AdditionalDetails =  \"Details.txt\"\r\n"
                "ArtWork           =  \"ArtWork\"\r\n");
  struct Case {
    const char* name;
    int reserved;
  } cases[] = {
      {".", 1}, {"..", 1}, {"background.JPG", 1}, {"Thumbnail", 1}, {"THUMBNAIL.dat", 1},
      {"artwork.gif", 1}, {"ArtWork", 1}, {"Details.doc", 1}, {"\\media\\x.y\\Background.png", 1},
      {"Background2.jpg", 0}, {"Song.mp3", 0}, {"ArtWorks.jpg", 0}, {".hidden", 0}, {"...", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(c.reserved, ReservedFile(c.name)) << c.name;
  EXPECT_EQ(2, ReservedFile(nullptr));
}

TEST_F(InstallPathsTest, ReservedNamesWithoutDisplaySettings) {
  // Unset names reserve nothing, not even files named only by an extension.
  struct Case {
    const char* name;
    int reserved;
  } cases[] = {{".jpg", 0}, {"Folder.jpg", 0}, {"Background.gif", 1}, {"thumbnail", 1}};
  for (const Case& c : cases) EXPECT_EQ(c.reserved, ReservedFile(c.name)) << c.name;
}

// Each run of blank, tab, newline, vertical tab, form feed or carriage return becomes one blank,
// and runs at either end are kept as one blank rather than trimmed. Byte 0xA0 is left as it is.
// The function returns its output buffer, or null for a null text.
TEST(GetNormalizedName, RunsOfWhiteSpaceBecomeOneBlank) {
  struct Case {
    const char* text;
    const char* normalized;
  } cases[] = {
      {"Abbey\t  \nRoad", "Abbey Road"},
      {"  Smith, John - Live\r\n", " Smith, John - Live "},
      {"\v\fx", " x"},
      {"a\xa0" "b", "a\xa0" "b"},
      {"", ""},
  };
  for (const Case& c : cases) {
    char output[64] = "garbage";
    EXPECT_EQ(output, GetNormalizedName(c.text, output)) << c.text;
    EXPECT_STREQ(c.normalized, output) << c.text;
  }
  char output[4];
  EXPECT_EQ(nullptr, GetNormalizedName(nullptr, output));
}

}  // namespace
