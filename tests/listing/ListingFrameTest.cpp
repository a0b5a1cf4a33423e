// The frame of a folder page: breadcrumb and page links, album art and notes, the empty folder,
// titles, headers, footers and meta tags from "PageInfo.conf", and the buttons at the foot.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <functional>

#include "ListingInstallation.h"
#include "pages/PageFrame.h"
#include "pages/PageRun.h"
#include "platform/TextFile.h"

namespace {

// A substring test, used where only a fragment of a page is checked.
bool Has(const std::string& page, const std::string& text) {
  return page.find(text) != std::string::npos;
}

// What a piece of the page writes, run in a child process whose standard output is a pipe.
std::string Captured(const std::function<void()>& write) {
  // If the pipe cannot be made, the result is empty, so the expectation fails instead of the test
  // crashing.
  int fds[2];
  if (::pipe(fds) != 0) return {};
  // The piece writes to the real standard output in a child process, so the test process's own
  // output is left alone.
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(fds[0]);
    ::dup2(fds[1], STDOUT_FILENO);
    write();
    // _exit runs no exit handlers, so output still in the buffer would be lost without this flush.
    platform::out::Flush();
    ::_exit(0);
  }
  ::close(fds[1]);
  std::string text;
  char buffer[4096];
  // The parent closes its write end first, so read returns 0 once the child exits. Reading before
  // waitpid keeps large output from blocking the child on a full pipe.
  for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;) text.append(buffer, n);
  ::close(fds[0]);
  ::waitpid(child, nullptr, 0);
  // Carriage returns are dropped so expectations use "\n" only, as ListingRun::page does.
  std::string page;
  for (char c : text) {
    if (c != '\r') page += c;
  }
  return page;
}

// The breadcrumb as a run of its own writes it: it needs nothing set up.
void Breadcrumb(const char* relativePath, int pageCount, int pageNumber) {
  PageRun run({});
  // The path uses backslashes. pageCount and pageNumber decide which page links follow the folder
  // name.
  DisplayPath(run, relativePath, pageCount, pageNumber);
}

TEST(BreadcrumbTest, AncestorsCurrentFolderAndPageLinks) {
  // Trace: ancestors "Media" and "Photos" become links with slash paths and no leading slash.
  // "2003" is bold text only. Then " -> ", pages 1 and 3 as links with a leading slash, and page 2
  // unlinked.
  EXPECT_EQ(Captured([] { Breadcrumb("\\Media\\Photos\\2003", 3, 2); }),
            "    <A HREF=\"/MervaneListing.exe?Media\"><b>Media</b></A>\n"
            "    <b> > </b>\n"
            "    <A HREF=\"/MervaneListing.exe?Media/Photos\"><b>Photos</b></A>\n"
            "    <b> > </b>\n"
            "    <b>2003</b>\n"
            "    <b> -> </b>\n"
            "    <A HREF=\"/MervaneListing.exe?/Media/Photos/2003&PAGE=1\"><b>[Page 1]</b></A>\n"
            "    <b>Page 2</b>\n"
            "    <A HREF=\"/MervaneListing.exe?/Media/Photos/2003&PAGE=3\"><b>[Page 3]</b></A>\n");
  // A single folder with a page count of 0 writes only its name: no separator, no arrow, no page
  // links.
  EXPECT_EQ(Captured([] { Breadcrumb("\\Media", 0, 1); }), "    <b>Media</b>\n");
  // Names with "&", "+" and apostrophes keep working as links; the page links keep the encoded
  // form they came in.
  EXPECT_EQ(Captured([] { Breadcrumb("\\Media\\Tom%20%26%20Jerry\\Rock'n+Roll", 2, 1); }),
            "    <A HREF=\"/MervaneListing.exe?Media\"><b>Media</b></A>\n"
            "    <b> > </b>\n"
            "    <A HREF=\"/MervaneListing.exe?Media/Tom %26 Jerry\"><b>Tom &amp; Jerry</b></A>\n"
            "    <b> > </b>\n"
            "    <b>Rock'n Roll</b>\n"
            "    <b> -> </b>\n"
            "    <b>Page 1</b>\n"
            "    <A HREF=\"/MervaneListing.exe?/Media/Tom%20%26%20Jerry/Rock%27n+Roll&PAGE=2\">"
            "<b>[Page 2]</b></A>\n");
}

class ListingFrameTest : public ::testing::Test {
 protected:
  // gtest builds a new fixture for each test, so each test starts with its own installation, with
  // authentication off.
  ListingInstallation site_;
};

TEST_F(ListingFrameTest, GalleryPagesInTheBreadcrumb) {
  // One image per gallery page, three images: three pages.
  site_.WriteSettings([](DisplaySettings& s) {
    // One row times one column gives one image per page, so three files give three pages.
    s.ThumbnailRows = 1;
    s.ThumbnailColumns = 1;
  });
  for (const char* name : {"a.jpg", "b.jpg", "c.jpg"}) {
    site_.File(std::string("Media/Photos/2003/") + name, "not really a picture");
  }
  const std::string pageLinks =
      "    <b>2003</b>\n"
      "    <b> -> </b>\n"
      "    <A HREF=\"/MervaneListing.exe?/Media/Photos/2003&PAGE=1\"><b>[Page 1]</b></A>\n"
      "    <b>Page 2</b>\n"
      "    <A HREF=\"/MervaneListing.exe?/Media/Photos/2003&PAGE=3\"><b>[Page 3]</b></A>\n";
  // A leading slash, backslashes, no leading slash, and IMAGE= naming the second file in other
  // case all give page 2. With one image per page, b.jpg is on the second page.
  for (const char* argument : {"/Media/Photos/2003&PAGE=2&HULM_SUSER=bob",
                               "\\Media\\Photos\\2003&PAGE=2&HULM_SUSER=bob",
                               "Media/Photos/2003&PAGE=2&HULM_SUSER=bob",
                               "Media/Photos/2003&IMAGE=B.JPG&HULM_SUSER=bob"}) {
    // The user parameter follows the path after "&" in every argument.
    const std::string page = site_.Run(argument).page;
    EXPECT_TRUE(Has(page, "    <A HREF=\"/MervaneListing.exe?Media/Photos\"><b>Photos</b></A>\n"
                          "    <b> > </b>\n" + pageLinks))
        << argument << "\n" << page;
    // Repeated at the foot: the folder lies three levels below the document folder.
    EXPECT_EQ(Occurrences(page, pageLinks), 2) << argument;
  }
  // A non-numeric page, page 0, page 7 of 3, and an unknown image all fall back to page 1.
  for (const char* argument : {"Media/Photos/2003&PAGE=abc&HULM_SUSER=bob",
                               "Media/Photos/2003&PAGE=0&HULM_SUSER=bob",
                               "Media/Photos/2003&PAGE=7&HULM_SUSER=bob",
                               "Media/Photos/2003&IMAGE=none.jpg&HULM_SUSER=bob"}) {
    EXPECT_TRUE(Has(site_.Run(argument).page, "    <b>Page 1</b>\n")) << argument;
  }
}

TEST_F(ListingFrameTest, FolderWithAmpersandIsReachableFromItsDescendants) {
  site_.File("Media/Tom & Jerry/Episodes/one.mp3");
  // An empty path lists the top of the document folder.
  const std::string root = site_.Run("&HULM_SUSER=bob").page;
  // The child link encodes the blank as %20 and "&" as %26, and the label escapes "&".
  EXPECT_TRUE(Has(root, "<A HREF=\"/MervaneListing.exe?/Media/Tom%20%26%20Jerry\">Tom &amp; "
                        "Jerry</A>"))
      << root;
  // The media root sits one level below the document folder: no breadcrumb at its foot.
  EXPECT_EQ(Occurrences(root, "    <b>Media</b>\n"), 1);

  const std::string episodes = site_.Run("/Media/Tom%20%26%20Jerry/Episodes&HULM_SUSER=bob").page;
  const std::string link = "<A HREF=\"/MervaneListing.exe?Media/Tom %26 Jerry\">";
  // Once in the header, once repeated at the foot.
  EXPECT_EQ(Occurrences(episodes, link), 2) << episodes;
  // The repeated breadcrumb at the foot comes right after an <hr>.
  EXPECT_TRUE(Has(episodes, "    <hr>\n    <A HREF=\"/MervaneListing.exe?Media\">"));

  // Following the ancestor link (the browser sends the blanks as %20).
  const std::string parent = site_.Run("Media/Tom%20%26%20Jerry&HULM_SUSER=bob").page;
  // The folder reached by the decoded ancestor link is shown as the current folder.
  EXPECT_TRUE(Has(parent, "    <b>Tom &amp; Jerry</b>\n")) << parent;
  EXPECT_TRUE(Has(parent, "<A HREF=\"/MervaneListing.exe?/Media/Tom%20%26%20Jerry/Episodes\">"
                          "Episodes</A>"))
      << parent;
}

TEST_F(ListingFrameTest, AlbumArtAndNotes) {
  // The expectation shows the 1500-character line split into pieces of 1023 and 477 (1023 + 477 =
  // 1500).
  const std::string longLine(1500, 'n');
  site_.File("Media/Album/ArtWork.jpg", "not really a picture");
  // The notes use CRLF line ends; each line ends in "<br>" without the carriage return. HTML in
  // the notes passes through unescaped.
  site_.File("Media/Album/Details.txt", longLine + "\r\n<i>second</i>\r\n");
  // A lowercase name with an uppercase extension is still taken as the notes file.
  site_.File("Media/NotesOnly/details.TXT", "Only notes\n");
  site_.Folder("Media/Empty");

  const std::string album = site_.Run("Media/Album&HULM_SUSER=bob").page;
  // Art and notes share one table: the art column is 18% wide, the notes column 74%.
  EXPECT_TRUE(Has(album,
                  "    <b>\n    <br>\n\n    <table border=\"0\" width=\"100%\" height=\"248\">\n"
                  "      <tr>\n"
                  "        <td width=\"18%\" height=\"242\"><img border=\"0\" "
                  "src=\"\\Media\\Album\\ArtWork.jpg\"></td>\n"
                  "        <td width=\"8%\"></td>\n"
                  "        <td width=\"74%\" height=\"242\">\n"
                  "        <p><b>\n"
                  "          " + std::string(1023, 'n') + "<br>\n"
                  "          " + std::string(477, 'n') + "<br>\n"
                  "          <i>second</i><br>\n"
                  "          </b></p>\n"
                  "          </b><p>&nbsp;\n"
                  "        </td>\n"
                  "      </tr>\n"
                  "    </table>\n"))
      << album;
  EXPECT_FALSE(Has(album, "This folder is empty"));
  EXPECT_FALSE(Has(album, "Details.txt\""));  // the notes file is not listed

  const std::string notes = site_.Run("Media/NotesOnly&HULM_SUSER=bob").page;
  // Without art, the notes column takes the full width.
  EXPECT_TRUE(Has(notes, "        <td width=\"100%\" height=\"242\">\n        <p><b>\n"
                         "          Only notes<br>\n"))
      << notes;

  const std::string empty = site_.Run("Media/Empty&HULM_SUSER=bob").page;
  // An empty folder gets a message after an <hr> and no table at all.
  EXPECT_TRUE(Has(empty, "    <b>\n    <hr>\n\n    <p>This folder is empty</p>\n")) << empty;
  EXPECT_FALSE(Has(empty, "<table"));
}

TEST_F(ListingFrameTest, NotesPatternTakesTheFirstMatch) {
  // AdditionalDetails holds a wildcard pattern here instead of a plain name.
  site_.WriteSettings([](DisplaySettings& s) { SetDisplayField(s.AdditionalDetails, "*.txt"); });
  site_.File("Media/Docs/b.txt", "from b\n");
  site_.File("Media/Docs/a.txt", "from a\n");
  const std::string page = site_.Run("Media/Docs&HULM_SUSER=bob").page;
  // b.txt was written first, yet a.txt wins, so "first" follows the listing order, not the
  // creation order.
  EXPECT_TRUE(Has(page, "          from a<br>\n")) << page;
  EXPECT_FALSE(Has(page, "from b"));
}

// A plain notes name matches without regard to case; of two spellings the first listed wins.
TEST_F(ListingFrameTest, PlainNotesNameTakesTheFirstSpelling) {
  // "Details.TXT.bak" has an extra suffix and is not taken as the notes file.
  for (const char* name : {"a.mp3", "details.txt", "DETAILS.TXT", "Details.TXT.bak", "zz.mp3"})
    site_.File(std::string("Media/Variants/") + name, std::string("from ") + name + "\n");
  const std::string page = site_.Run("Media/Variants&HULM_SUSER=bob").page;
  // The expectation shows DETAILS.TXT as the spelling listed first.
  EXPECT_TRUE(Has(page, "          from DETAILS.TXT<br>\n")) << page;
  EXPECT_FALSE(Has(page, "from details.txt"));
}

TEST_F(ListingFrameTest, TitleHeaderFooterAndMetaTagPrecedence) {
  site_.File("Media/Music/Sub/x.mp3");
  // The site-wide file sits in the root's PageInfo folder; a folder's own file sits in that folder
  // below the document folder.
  std::ofstream(site_.Root() / "PageInfo" / "PageInfo.conf")
      << "TITLE = \"Site Title\"\nFooter = \"<i>site footer</i>\"\n"
         "MetaTag = \"description=A\"\nMetaTag = \"keywords=B\"\nMetaTag = \"GENERATOR=x\"\n";
  // The folder file includes a tag with no "=" and one with two.
  std::ofstream(site_.Documents() / "Media" / "Music" / "PageInfo.conf")
      << "TITLE = \"Music Title\"\nHeader = \"<u>Music!</u>\"\nMetaTag = \"keywords=C\"\n"
         "MetaTag = \"no equals sign\"\nMetaTag = \"a=b=c\"\nMetaTag = \"GENERATOR=y\"\n";

  const std::string music = site_.Run("Media/Music&HULM_SUSER=bob").page;
  // The order shown is the built-in GENERATOR, then the folder's tags in file order, then site
  // tags whose names the folder did not set. So description=A stays, while keywords=B and
  // GENERATOR=x give way. "a=b=c" splits at the first "=".
  EXPECT_TRUE(Has(music,
                  "  <head>\n"
                  "    <meta charset=\"utf-8\">\n"
                  "    <meta name=\"GENERATOR\" content=\"Lumarel Streaming Media Server\">\n"
                  "    <meta name=\"keywords\" content=\"C\">\n"
                  "    <meta name=\"a\" content=\"b=c\">\n"
                  "    <meta name=\"GENERATOR\" content=\"y\">\n"
                  "    <meta name=\"description\" content=\"A\">\n"
                  "    <title>Music Title</title>\n"))
      << music;
  // The header comes from the folder file, and the footer from the site file, which the folder
  // file does not override.
  EXPECT_TRUE(Has(music, "<font face=\"Comic Sans MS\" size=\"7\"><b><u>Music!</u></b></font>"));
  EXPECT_TRUE(Has(music, "    <p><b><font size = 2><i>site footer</i></font></b></p>\n"));
  // The malformed tag is logged once, in "PageInfoError.Log" in the CGI home.
  const std::string errors = ReadFileBytes(site_.CgiHome() / "PageInfoError.Log");
  EXPECT_EQ(Occurrences(errors, "Meta Tag parsing error in text no equals sign found in file "), 1)
      << errors;

  // The folder's file does not reach its subfolders.
  const std::string sub = site_.Run("Media/Music/Sub&HULM_SUSER=bob").page;
  // Sub falls back to the site title and keyword, and its header is its own folder name.
  EXPECT_TRUE(Has(sub, "    <title>Site Title</title>\n"));
  EXPECT_TRUE(Has(sub, "<font face=\"Comic Sans MS\" size=\"7\"><b>Sub</b></font>"));
  EXPECT_TRUE(Has(sub, "    <meta name=\"keywords\" content=\"B\">\n"));
}

TEST_F(ListingFrameTest, NoPageInfoAnywhere) {
  site_.Folder("Media/Plain");
  const std::string page = site_.Run("Media/Plain&HULM_SUSER=bob").page;
  // Without any PageInfo file, the default title is used and only the built-in meta tags appear.
  EXPECT_TRUE(Has(page, "  <head>\n"
                        "    <meta charset=\"utf-8\">\n"
                        "    <meta name=\"GENERATOR\" content=\"Lumarel Streaming Media Server\">\n"
                        "    <title>Lumarel - Listing</title>\n"
                        "  </head>\n\n"
                        "  <body background=\"/NA/backgrounds/Lumarel.jpg\">\n"
                        "    <p><font face=\"Comic Sans MS\" size=\"5\">\n"
                        "    <p align=\"center\"><font face=\"Comic Sans MS\" size=\"7\"><b>Plain"
                        "</b></font></p>\n"
                        "    <br>\n\n"))
      << page;
  // Without a footer, no footer markup is written.
  EXPECT_FALSE(Has(page, "<font size = 2>"));
}

TEST_F(ListingFrameTest, ButtonsAtTheFoot) {
  // Each case pairs a HomeFolder value with the home button link it should produce.
  struct Case {
    const char* home;  // null: the key is absent
    const char* link;  // null: no home button
  } cases[] = {
      {"http://example.org/start", "http://example.org/start"},
      {"HTTP://example.org/", "HTTP://example.org/"},
      {"/Media/Music", "/MervaneListing.exe?/Media/Music"},
      {"\\Media\\Music", "/MervaneListing.exe?/Media/Music"},
      {"", "/default.html"},
  };
  for (const Case& c : cases) {
    // The settings are rewritten on each pass, and every Run reads the current file.
    site_.WriteSettings([&](DisplaySettings& s) { SetDisplayField(s.HomeFolder, c.home); });
    const std::string page = site_.Run("&HULM_SUSER=bob").page;
    EXPECT_TRUE(Has(page, std::string("    <HR>\n\n    <a href=\"") + c.link +
                              "\"><img src=\"/na/icons/HomeButton.gif\" border=\"0\"></a>"))
        << c.home << "\n" << page;
  }
  // This run uses the last settings written by the loop, with an empty home value.
  const std::string page = site_.Run("&HULM_SUSER=bob").page;
  EXPECT_TRUE(Has(page,
                  "    <a href=\"MervaneSearch.exe?\"><img src=\"/na/icons/SearchButton.gif\" "
                  "border=\"0\"></a>"
                  "    <a href=\"MervaneListing.exe?Help=\\Help\\MervaneListing.hlp\"><img "
                  "src=\"/na/icons/HelpButton.gif\" border=\"0\"></a>"
                  "    <a href=\"MervaneListing.exe?PAGE=MervaneListingFAQ\"><img "
                  "src=\"/na/icons/FAQButton.gif\" border=\"0\"></a>"
                  "    <a href=\"MervaneListing.exe?PAGE=MervaneDisplayAbout\"><img "
                  "src=\"/na/icons/AboutButton.gif\" border=\"0\"></a>    </p><br>\n"))
      << page;
  EXPECT_FALSE(Has(page, "PasswordButton"));  // authentication is off
  EXPECT_TRUE(Has(page, "    <p align=\"centered\"><font size=\"2\"><b><a href=\""));

  // Keeps the defaults but removes the HomeFolder line from "Mervane.cfg".
  site_.WriteSettings({}, {"HomeFolder"});
  // Without HomeFolder the program stops before the page; the button's rule is GetHomeLink's.
  EXPECT_EQ(site_.Run("&HULM_SUSER=bob").raw, "");
}

}  // namespace
