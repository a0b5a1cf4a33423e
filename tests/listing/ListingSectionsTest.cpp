// The file and folder sections of a folder page: which entries are listed, their links, icons and
// cells, and names that must stay text.
#include <gtest/gtest.h>

#include <sstream>

#include "ListingInstallation.h"
#include "pages/PageText.h"

namespace {

class ListingSectionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"a.mp3", "b.txt", "c.jpg", "d.xyz", ".hidden.mp3", "Rock'n'Roll.mp3",
                             "A+B.mp3", "my.song.mp3", "My Song.mp3", "notes INCOMPLETE.mp3"}) {
      site_.File(std::string("Media/Music/") + name);
    }
    for (const char* folder : {"Sub", "Thumbnails Old", "Private Stuff", "thumbnail"}) {
      site_.Folder(std::string("Media/Music/") + folder);
    }
    site_.File("Media/Music/Private Stuff/hidden.mp3");
  }
  std::string Music() { return site_.Run("Media/Music&HULM_SUSER=bob").page; }
  ListingInstallation site_;
};

bool Has(const std::string& page, const std::string& text) {
  return page.find(text) != std::string::npos;
}

// The table row holding marker, from its <tr> to its </tr>.
std::string Row(const std::string& page, const std::string& marker) {
  const std::size_t at = page.find(marker);
  if (at == std::string::npos) return {};
  const std::size_t start = page.rfind("<tr>", at);
  return page.substr(start, page.find("</tr>", at) - start);
}

TEST_F(ListingSectionsTest, ListsPlayableAndOtherFilesAndHidesTheRest) {
  // A second Omit line besides the written INCOMPLETE; no download column.
  site_.WriteSettings([](DisplaySettings& s) { SetDisplayField(s.EnableDownload, "no"); }, {},
                      "Omit = \"private\"\n");
  const std::string page = Music();
  // a.mp3 streams: check box, playlist links from icon and name.
  EXPECT_TRUE(Has(page, "          <td width=\"5%\"><input type=\"checkbox\" name=\"PL\" "
                        "value=\"/Media/Music/a.mp3\"></td>\n"))
      << page;
  EXPECT_TRUE(Has(page, "          <td width=\"5%\"><a href=\"/PlayList.wax?PL='/Media/Music/"
                        "a.mp3'&Submit=Play+Selections\"><img border=\"0\" "
                        "src=\"/NA/icons/Music.gif\"></a></td>\n"));
  EXPECT_TRUE(Has(page, "          <td width=\"90%\"><A HREF=\"/PlayList.wax?PL='/Media/Music/"
                        "a.mp3'&Submit=Play+Selections\"><font face=\"Comic Sans MS\"><b>a</b>"
                        "</font></A></td>\n"));
  // b.txt does not stream: an empty first cell and direct links.
  EXPECT_TRUE(Has(page, "          <td width=\"5%\"></td>\n          <td width=\"5%\"><a "
                        "href=\"/Media/Music/b.txt\"><img border=\"0\" "
                        "src=\"/NA/icons/Document.gif\"></a></td>\n          <td width=\"90%\">"
                        "<A HREF=\"/Media/Music/b.txt\"><b>b</b></A></td>\n"));
  EXPECT_LT(page.find("Music/a.mp3"), page.find("Music/b.txt"));
  // c.jpg is shown by the gallery (backslash links), never as a listed file.
  for (const char* absent : {"/Media/Music/c.jpg", "d.xyz", "hidden", "INCOMPLETE", "Thumbnails Old",
                             "Private", ">thumbnail<"}) {
    EXPECT_FALSE(Has(page, absent)) << absent;
  }
  EXPECT_TRUE(Has(page, "    <a href=\"/MervaneListing.exe?/Media/Music/Sub\"><img border=\"0\" "
                        "src=\"/NA/icons/Folder.gif\"></a>&nbsp;\n    <A "
                        "HREF=\"/MervaneListing.exe?/Media/Music/Sub\">Sub</A>\n    <br>\n"));
  // The omit text in a folder's path hides what lies inside it too.
  const std::string inside = site_.Run("Media/Music/Private%20Stuff&HULM_SUSER=bob").page;
  EXPECT_FALSE(Has(inside, "hidden.mp3")) << inside;
  EXPECT_TRUE(Has(inside, "<b>Private Stuff</b>"));
  // The sections in their order, each after a rule: files, then folders.
  EXPECT_LT(page.find("<form method=\"GET\" action=\"/PlayList.wax\">"), page.find("Sub</A>"));
  EXPECT_TRUE(Has(page, "    <hr>\n\n    <form"));
}

TEST_F(ListingSectionsTest, LinksCarryEscapedNames) {
  const std::string page = Music();
  EXPECT_TRUE(Has(page, "value=\"/Media/Music/Rock%27n%27Roll.mp3\""));
  EXPECT_TRUE(Has(page, "PL='/Media/Music/Rock%27n%27Roll.mp3'&Submit=Play+Selections"));
  EXPECT_TRUE(Has(page, "<b>Rock'n'Roll</b>"));
  EXPECT_TRUE(Has(page, "value=\"/Media/Music/A%2bB.mp3\""));
  EXPECT_TRUE(Has(page, "value=\"/Media/Music/My%20Song.mp3\""));
  EXPECT_TRUE(Has(page, "<b>my.song</b>"));
}

// Blanks become %20; a name that does not fit is cut at the buffer's size, mid-escape if need be.
TEST(GetFileName, EscapesBlanksAndCutsAtTheBuffer) {
  struct Case {
    const char* source;
    int size;
    const char* expected;
  } cases[] = {
      {"My Song.mp3", 64, "My%20Song.mp3"}, {" a ", 64, "%20a%20"}, {"a b", 3, "a%"},
      {"a b", 5, "a%20"},                   {"ab", 2, "a"},         {"", 1, ""},
  };
  for (const Case& c : cases) {
    char out[64];
    EXPECT_STREQ(GetFileName(out, c.size, c.source), c.expected) << c.source << " " << c.size;
  }
}

TEST_F(ListingSectionsTest, StripExtensionAndDownloadFlags) {
  struct Case {
    const char* strip;     // null: the key is absent
    const char* download;
    const char* shownName;
    int cells;
    const char* nameWidth;
  } cases[] = {
      {nullptr, nullptr, "<b>a</b>", 4, "85%"},
      {"yes", "no", "<b>a</b>", 3, "90%"},
      {"no", "yes", "<b>a.mp3</b>", 4, "85%"},
      {"YES", "Yes", "<b>a</b>", 4, "85%"},
      {"on", "1", "<b>a.mp3</b>", 3, "90%"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> drop;
    if (!c.strip) drop.push_back("StripExtension");
    if (!c.download) drop.push_back("EnableDownload");
    site_.WriteSettings(
        [&](DisplaySettings& s) {
          if (c.strip) SetDisplayField(s.StripExtension, c.strip);
          if (c.download) SetDisplayField(s.EnableDownload, c.download);
        },
        drop);
    const std::string page = Music();
    const std::string row = Row(page, "/Media/Music/a.mp3");
    EXPECT_EQ(Occurrences(row, "<td"), c.cells) << c.strip << "/" << c.download << "\n" << row;
    EXPECT_TRUE(Has(row, std::string("<td width=\"") + c.nameWidth + "\">")) << row;
    EXPECT_TRUE(Has(row, c.shownName)) << row;
    if (c.cells == 4) {
      EXPECT_TRUE(Has(row, "<a href=\"/Media/Music/a.mp3\"><img border=\"0\" "
                           "src=\"/NA/icons/Download.gif\"></a>"))
          << row;
      // Only streamable files get a download link.
      EXPECT_FALSE(Has(Row(page, "/Media/Music/b.txt"), "Download.gif"));
    }
  }
}

TEST_F(ListingSectionsTest, TypeWithoutIconGetsTheUnknownIcon) {
  site_.WriteSettings({}, {}, "FileType = \".xyz\"\n");
  const std::string page = Music();
  EXPECT_TRUE(Has(page, "<a href=\"/Media/Music/d.xyz\"><img border=\"0\" "
                        "src=\"/NA/icons/UnknownDoc.gif\"></a>"))
      << page;
}

TEST_F(ListingSectionsTest, FolderWithOnlyOmittedSubfoldersIsNotEmpty) {
  site_.Folder("Media/Hidden/INCOMPLETE rips");
  const std::string page = site_.Run("Media/Hidden&HULM_SUSER=bob").page;
  EXPECT_FALSE(Has(page, "This folder is empty"));
  EXPECT_FALSE(Has(page, "rips"));
}

TEST_F(ListingSectionsTest, MarkupInNamesStaysText) {
  site_.File("Media/Odd/<img src=x onerror=alert(1)>.mp3");
  site_.File("Media/Odd/say \"hi\" & go.txt");
  site_.Folder("Media/Odd/\"quoted\" <b>dir");
  const std::string page = site_.Run("Media/Odd&HULM_SUSER=bob").page;
  EXPECT_FALSE(Has(page, "<img src=x")) << page;
  EXPECT_FALSE(Has(page, "<b>dir")) << page;
  EXPECT_TRUE(Has(page, "<b>&lt;img src=x onerror=alert(1)&gt;</b>")) << page;
  EXPECT_TRUE(Has(page, "<b>say &quot;hi&quot; &amp; go</b>")) << page;
  EXPECT_TRUE(Has(page, "value=\"/Media/Odd/&lt;img%20src=x%20onerror=alert(1)&gt;.mp3\""));
  EXPECT_TRUE(Has(page, ">&quot;quoted&quot; &lt;b&gt;dir</A>")) << page;
  // No attribute is broken: every line holds its quotes in pairs.
  std::istringstream lines(page);
  for (std::string line; std::getline(lines, line);) {
    EXPECT_EQ(Occurrences(line, "\"") % 2, 0) << line;
  }
}

TEST_F(ListingSectionsTest, RequestTextIsNotReflectedAsMarkup) {
  const std::string page = site_.Run("Media/\"><script>alert(1)<%2fscript>&HULM_SUSER=bob").page;
  EXPECT_FALSE(Has(page, "<script>")) << page;
  EXPECT_TRUE(Has(page, "&lt;script&gt;")) << page;
}

}  // namespace
