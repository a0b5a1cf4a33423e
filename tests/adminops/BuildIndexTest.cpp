// The search-index builder over fixture libraries: the records byte for byte, what is left out,
// the page, and an installation without a root.
#include <gtest/gtest.h>

#include <cstdlib>

#include "admin/AdminPages.h"
#include "admin/BuildIndex.h"
#include "platform/Path.h"
#include "runtime/InstallPaths.h"
#include "tests/adminops/AdminSite.h"

namespace {

// Builds one index record: the kind letter, a dash and the normalized name, then the display name
// and folder separated by NULs, ending in a newline. For example, Record('M', "a.mp3", "a.mp3",
// "\\Media") gives "M-a.mp3\0a.mp3\0\\Media\n".
std::string Record(char kind, const std::string& normalized, const std::string& name,
                   const std::string& folder) {
  return std::string(1, kind) + "-" + normalized + '\0' + name + '\0' + folder + '\n';
}

class BuildIndexTest : public ::testing::Test {
 protected:
  std::string Build(int* result = nullptr) {
    return site_.Page(
        "PAGE=BUILD_INDEX&HULM_SUSER=admin", [](AdminRun& run) { return BuildSearchIndex(run); },
        result);
  }
  // The file the builder writes its records to, in the CGI home.
  std::string Index() const { return ReadFileBytes(site_.CgiHome() / "Mervane.Idx"); }
  std::string MediaRoot() const {
    // The media folder as the pages print it: the root in internal form with backslash-separated
    // folders appended.
    return platform::InternalPath(site_.Root().string()) + "\\htdocs\\Media";
  }
  AdminSite site_;
};

TEST_F(BuildIndexTest, FolderRecordPrecedesItsContents) {
  site_.File("Media/a.mp3", "x");
  site_.File("Media/Music/b.mp3", "y");
  // A previous index is replaced whole.
  site_.File("../cgi-bin/Mervane.Idx", "stale records\n");
  int result = -1;
  const std::string page = Build(&result);
  EXPECT_EQ(result, 0);
  // Within the media folder the file record comes first. The Music folder's record precedes b.mp3,
  // which carries the longer folder path.
  EXPECT_EQ(Index(), Record('M', "a.mp3", "a.mp3", "\\Media") +
                         Record('F', "Music", "Music", "\\Media") +
                         Record('M', "b.mp3", "b.mp3", "\\Media\\Music"));
  EXPECT_NE(page.find("<title>Build Search Index</title>"), std::string::npos);
  // The progress list holds only the Music subfolder, not the media root or any file.
  EXPECT_NE(page.find("      <ul>\n        <li>" + MediaRoot() + "\\Music\n      </ul>\n"),
            std::string::npos)
      << page;
  // Nothing of the build is left beside the index.
  for (const auto& entry : fs::directory_iterator(site_.CgiHome())) {
    EXPECT_NE(entry.path().extension(), ".tmp") << entry.path();
  }
  const std::string log = site_.ConfigLog();
  EXPECT_NE(log.find("MervaneIndex version 0.1.1 started"), std::string::npos) << log;
  EXPECT_NE(log.find("MervaneIndex execution completed"), std::string::npos) << log;
}

TEST_F(BuildIndexTest, HiddenFilesIndexedSystemFilesLeftOutNamesNormalized) {
  site_.File("Media/.hidden.mp3");
  site_.File("Media/ArtWork.jpg");        // album art
  site_.File("Media/ArtWork.gif");        // any extension of the album-art name
  site_.File("Media/Details.txt");        // notes
  site_.File("Media/Background.jpg");
  site_.File("Media/Music/My  Song.mp3");
  site_.File("Media/Music/thumbnail/Thumbnail_1_2_320x240_x.jpg");
  site_.File("Media/Music/Tom & Jerry/c.ogg");
  const std::string page = Build();
  // The album art of either extension, the notes, the background and the thumbnail folder are
  // skipped. The normalized name collapses the double space while the display name keeps it.
  EXPECT_EQ(Index(), Record('M', ".hidden.mp3", ".hidden.mp3", "\\Media") +
                         Record('F', "Music", "Music", "\\Media") +
                         Record('M', "My Song.mp3", "My  Song.mp3", "\\Media\\Music") +
                         Record('F', "Tom & Jerry", "Tom & Jerry", "\\Media\\Music") +
                         Record('M', "c.ogg", "c.ogg", "\\Media\\Music\\Tom & Jerry"));
  // The page escapes the ampersand in the folder name, while the index keeps it as it is.
  EXPECT_NE(page.find("        <li>" + MediaRoot() + "\\Music\\Tom &amp; Jerry\n"), std::string::npos)
      << page;
}

TEST_F(BuildIndexTest, WithoutRootThePreviousIndexStays) {
  site_.File("../cgi-bin/Mervane.Idx", "previous\n");
  ::setenv("HULM_REGISTRY", (site_.Root() / "no-registry").c_str(), 1);
  // With the registry variable pointing at a missing path and the cache cleared, the next root
  // lookup fails.
  ResetInstallPathCache();
  int result = 0;
  const std::string page = Build(&result);
  EXPECT_EQ(result, 1);
  EXPECT_NE(page.find("Application terminated with errors\n"), std::string::npos) << page;
  // The failed build leaves the existing index byte for byte as it was.
  EXPECT_EQ(Index(), "previous\n");
  EXPECT_NE(site_.ConfigLog().find("Error getting root install path"), std::string::npos);
}

TEST_F(BuildIndexTest, StripRootFolderLeavesThePathBelowTheDocumentFolder) {
  const std::string root = platform::InternalPath(site_.Root().string());
  std::string upperRoot = root;
  for (char& c : upperRoot) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  const struct {
    std::string path, stripped;
  } cases[] = {
      {root + "\\htdocs\\Media\\Music", "\\Media\\Music"},
      {upperRoot + "\\HTDOCS\\Media", "\\Media"},  // case ignored
      {root + "\\htdocs", ""},
      {"\\elsewhere\\Media", "\\elsewhere\\Media"},
      {root, root},
  };
  // An empty argument string is enough, since only the run's setup is needed here.
  const std::unique_ptr<AdminRun> run = site_.NewRun("");
  for (const auto& c : cases) {
    std::string path = c.path;
    // StripRootFolder rewrites the buffer in place and answers the same pointer. The root plus
    // htdocs prefix is removed whatever its case, while a path outside it, or the bare root, stays
    // unchanged.
    EXPECT_EQ(StripRootFolder(*run, path.data()), path.data());
    EXPECT_EQ(std::string(path.c_str()), c.stripped) << c.path;
  }
}

}  // namespace
