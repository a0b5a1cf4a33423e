// The search program run for real in the CGI home of a fixture installation, over a hand-written
// "Mervane.Idx".
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "ListingInstallation.h"

namespace {

fs::path SearchProgram() {
  const char* build = std::getenv("HULM_BUILD_DIR");
  if (!build) throw std::runtime_error("HULM_BUILD_DIR is not set");
  return fs::path(build) / "search" / "MervaneSearch.exe";
}

// One index record as the administration program writes it.
std::string Record(char kind, const std::string& normalized, const std::string& name,
                   const std::string& holder) {
  return std::string(1, kind) + "-" + normalized + '\0' + name + '\0' + holder + "\n";
}
std::string Record(char kind, const std::string& name, const std::string& holder) {
  return Record(kind, name, name, holder);
}

class SearchPage : public ::testing::Test {
 protected:
  void WriteIndex(const std::string& bytes) {
    std::ofstream(install.CgiHome() / "Mervane.Idx", std::ios::binary) << bytes;
  }
  // The page for a search text as the form sends it (already URL-encoded).
  std::string Search(const std::string& encoded) {
    const ListingRun run = install.RunProgram(SearchProgram(), {"Search=" + encoded + "&HULM_SUSER=admin"},
                                              nullptr);
    EXPECT_EQ(run.exitCode, 0) << encoded;
    return run.page;
  }

  std::string Log() const { return ReadFileBytes(install.Root() / "log" / "MervaneSearch.log"); }

  ListingInstallation install;
};

// A small library: a song with two blanks in its name, a folder of live songs, a photo, a text.
class SearchLibrary : public SearchPage {
 protected:
  void SetUp() override {
    install.File("Media/Music/My  Song.mp3");
    install.File("Media/Music/Other.mp3");
    install.Folder("Media/Music/My Songs Live");
    install.File("Media/Music/My Songs Live/Encore.wav");
    install.File("Media/Photos/Beach 1.jpg");
    install.File("Media/Notes/song list.txt");
    WriteIndex(Record('F', "Music", "\\Media") +
               Record('M', "My Song.mp3", "My  Song.mp3", "\\Media\\Music") +
               Record('M', "Other.mp3", "\\Media\\Music") +
               Record('F', "My Songs Live", "\\Media\\Music") +
               Record('M', "Encore.wav", "\\Media\\Music\\My Songs Live") +
               Record('F', "Photos", "\\Media") +
               Record('M', "Beach 1.jpg", "\\Media\\Photos") +
               Record('F', "Notes", "\\Media") +
               Record('M', "song list.txt", "\\Media\\Notes"));
  }
};

TEST_F(SearchLibrary, FindsNamesByTheirWordsWithoutRegardToCaseOrBlankRuns) {
  const struct {
    const char* encoded;
    std::vector<const char*> found;
    std::vector<const char*> notFound;
  } cases[] = {
      {"my+song", {"My  Song.mp3", "My Songs Live"}, {"Other.mp3", "Encore.wav", "song list"}},
      {"MY_SONG", {"My  Song.mp3", "My Songs Live"}, {"Other.mp3"}},
      {"%20%20song%20%20my%20", {"My  Song.mp3", "My Songs Live"}, {"Beach 1.jpg"}},
      {"LIVE", {"My Songs Live"}, {"My  Song.mp3"}},
      {"beach", {"Beach 1.jpg"}, {"Music"}},
      {"SONG", {"My  Song.mp3", "My Songs Live", "song list.txt"}, {"Other.mp3"}},
  };
  for (const auto& c : cases) {
    const std::string page = Search(c.encoded);
    for (const char* name : c.found) {
      EXPECT_NE(page.find("<b>" + std::string(name) + "</b>"), std::string::npos)
          << c.encoded << " should find " << name;
    }
    for (const char* name : c.notFound) {
      EXPECT_EQ(page.find(name), std::string::npos) << c.encoded << " should not find " << name;
    }
  }
  const std::string page = Search("my+song");
  EXPECT_NE(page.find("2 matches for &quot;my song&quot;"), std::string::npos);
  EXPECT_LT(page.find("<b>Folders</b>"), page.find("<b>Files</b>"));
  EXPECT_NE(Search("zzz").find("No folder or file matches &quot;zzz&quot;."), std::string::npos);
}

TEST_F(SearchLibrary, EachHitLeadsToItsPlaceInTheListing) {
  const struct {
    const char* encoded;
    const char* link;
  } cases[] = {
      // a folder: its own page
      {"live", "<A HREF=\"/MervaneListing.exe?/Media/Music/My%20Songs%20Live\">"},
      // a streamable file: its playlist, as the listing links it
      {"my+song",
       "<A HREF=\"/PlayList.wax?PL='/Media/Music/My%20%20Song.mp3'&amp;Submit=Play+Selections\">"},
      // an image: the gallery page that holds it
      {"beach", "<A HREF=\"/MervaneListing.exe?/Media/Photos&amp;IMAGE=Beach%201.jpg\">"},
      // any other listed file: its folder's page
      {"list", "<A HREF=\"/MervaneListing.exe?/Media/Notes\"><font"},
  };
  for (const auto& c : cases) {
    const std::string page = Search(c.encoded);
    EXPECT_NE(page.find(c.link), std::string::npos) << c.encoded << "\n" << page;
  }
  // Beside every hit, the folder that holds it.
  EXPECT_NE(Search("encore").find("<A HREF=\"/MervaneListing.exe?/Media/Music/My%20Songs%20Live\">"
                                  "Media/Music/My Songs Live</A>"),
            std::string::npos);
}

TEST_F(SearchLibrary, PageStandsInTheListingFrameWithTheFormRefilled) {
  const ListingRun run = install.RunProgram(SearchProgram(), {"&HULM_SUSER=admin"}, nullptr);
  EXPECT_EQ(run.raw.rfind("HTTP/1.0 200 OK\r\n\r\n<html>\r\n", 0), 0u);
  EXPECT_NE(run.page.find("<title>Lumarel - Search</title>"), std::string::npos);
  EXPECT_NE(run.page.find("<form method=\"GET\" action=\"MervaneSearch.exe\">"), std::string::npos);
  EXPECT_NE(run.page.find("<input type=\"text\" name=\"Search\" size=\"40\" value=\"\">"),
            std::string::npos);
  // The listing's page end: its search button leads back here, and the credit line.
  EXPECT_NE(run.page.find("<a href=\"MervaneSearch.exe?\">"), std::string::npos);
  EXPECT_NE(run.page.find("</HTML>"), std::string::npos);
  EXPECT_EQ(run.page.find("matches"), std::string::npos);

  EXPECT_NE(Search("my+song").find("name=\"Search\" size=\"40\" value=\"my song\">"),
            std::string::npos);
  // A conventional CGI host hands the query over in QUERY_STRING.
  const ListingRun environment = install.RunProgram(SearchProgram(), {}, "Search=encore");
  EXPECT_NE(environment.page.find("<b>Encore.wav</b>"), std::string::npos);
}

TEST_F(SearchPage, MissingIndexTellsHowToBuildIt) {
  const std::string page = Search("song");
  EXPECT_NE(page.find("The search index has not been built yet."), std::string::npos) << page;
  EXPECT_NE(page.find("<a href=\"MervaneConfig.exe?PAGE=BUILD_INDEX\">"), std::string::npos);
  EXPECT_EQ(page.find("<form method=\"GET\" action=\"MervaneSearch.exe\">"), std::string::npos);
  EXPECT_NE(Log().find("Search index 'Mervane.Idx' not found"), std::string::npos);
}

TEST_F(SearchPage, NothingOutsideTheMediaRootOrHiddenByTheListingIsEverShown) {
  // Real files beside and below the media root that no search may show.
  install.File("Other/secret.mp3");
  install.File("MediaX/secret.mp3");
  install.File("Media/.private/secret.mp3");
  install.File("Media/Incomplete Uploads/secret.mp3");  // Omit = "INCOMPLETE"
  install.File("Media/Photos/thumbnail/secret.jpg");
  install.File("Media/secret.xyz");                      // not a listed type
  install.File("Media/ArtWork.jpg");                      // album art
  WriteIndex(Record('M', "secret.mp3", "\\Other") +
             Record('M', "secret.mp3", "\\Media\\..\\Other") +
             Record('M', "secret.mp3", "\\Media\\%2e%2e\\Other") +
             Record('M', "..\\Other\\secret.mp3", "\\Media") +
             Record('M', "secret.mp3", "\\MediaX") +
             Record('M', "secret.mp3", "C:\\Media") +
             Record('M', "secret.mp3", "/Media/../Other") +
             Record('F', "..", "\\Media\\secret") +
             Record('M', "secret.mp3", "\\Media\\.private") +
             Record('M', "secret.mp3", "\\Media\\Incomplete Uploads") +
             Record('M', "secret.jpg", "\\Media\\Photos\\thumbnail") +
             Record('M', "secret.xyz", "\\Media") +
             Record('M', "secret gone.mp3", "\\Media") +  // stale: no such file
             Record('F', "secret.mp3", "\\Other") +        // kind does not fit the entry
             Record('M', "ArtWork.jpg", "\\Media"));
  const std::string page = Search("secret");
  EXPECT_NE(page.find("No folder or file matches &quot;secret&quot;."), std::string::npos) << page;
  EXPECT_EQ(page.find("Other"), std::string::npos);
  EXPECT_EQ(Search("artwork").find("<b>ArtWork.jpg</b>"), std::string::npos);
  EXPECT_EQ(Occurrences(Log(), "lies outside the media root, dropped"), 1);  // one line per run
}

TEST_F(SearchPage, NamesAndTheSearchTextAreEscaped) {
  install.File("Media/Tom & Jerry's/<Hit> \"One\".mp3");
  WriteIndex(Record('F', "Tom & Jerry's", "\\Media") +
             Record('M', "<Hit> \"One\".mp3", "\\Media\\Tom & Jerry's"));
  const std::string page = Search("%3Chit%3E");
  EXPECT_NE(page.find("<b>&lt;Hit&gt; &quot;One&quot;.mp3</b>"), std::string::npos) << page;
  EXPECT_NE(page.find(">Media/Tom &amp; Jerry's</A>"), std::string::npos);
  // The folder page link keeps "&" inside the query as %26.
  EXPECT_NE(page.find("/MervaneListing.exe?/Media/Tom%20%26%20Jerry's\">"), std::string::npos);
  EXPECT_NE(page.find("value=\"&lt;hit&gt;\">"), std::string::npos);
  EXPECT_EQ(page.find("<Hit>"), std::string::npos);

  // As a browser encodes the form, and with the apostrophe typed as is into the address bar.
  for (const char* encoded : {"tom+%26+jerry%27s", "jerry's"}) {
    const std::string folder = Search(encoded);
    EXPECT_NE(folder.find("<b>Tom &amp; Jerry's</b>"), std::string::npos) << encoded << folder;
  }
  const std::string script = Search("%3Cscript%3E");
  EXPECT_EQ(script.find("<script>"), std::string::npos);
}

TEST_F(SearchPage, LongResultListsStopAtTheLimit) {
  std::string index;
  for (int i = 0; i < 502; ++i) {
    const std::string name = "take " + std::to_string(i) + ".mp3";
    install.File("Media/Takes/" + name);
    index += Record('M', name, "\\Media\\Takes");
  }
  WriteIndex(index);
  const std::string page = Search("take");
  EXPECT_NE(page.find("More than 500 matches for &quot;take&quot; (the first 500 are shown"),
            std::string::npos);
  EXPECT_EQ(Occurrences(page, "<td width=\"55%\">"), 500);
}

}  // namespace
