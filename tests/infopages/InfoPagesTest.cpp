// The help, FAQ and about pages through the real listing program, with the help documents the
// installation ships.
#include <gtest/gtest.h>

#include "InfoPagesSite.h"

namespace {

class InfoPagesTest : public ::testing::Test {
 protected:
  void SetUp() override { InstallHelpDocuments(site_); }
  ListingInstallation site_;
};

TEST_F(InfoPagesTest, HelpAndFaqPagesCopyTheShippedDocumentsByteForByte) {
  struct Case {
    const char* argument;  // as our server builds it: query, then the user pair
    const char* document;
    const char* title;
  };
  const Case cases[] = {
      {"Help=\\Help\\MervaneListing.hlp&HULM_SUSER=", "MervaneListing.hlp", "Lumarel - Help"},
      {"Help=/help/MervaneListingChangePassword.hlp&HULM_SUSER=",
       "MervaneListingChangePassword.hlp", "Lumarel - Help"},
      {"&PAGE=MervaneListingFAQ&HULM_SUSER=", "MervaneUserFAQ.hlp", "Lumarel - FAQ"},
      {"PAGE=mervanelistingfaq&HULM_SUSER=bob", "MervaneUserFAQ.hlp", "Lumarel - FAQ"},
  };
  for (const Case& c : cases) {
    const ListingRun run = site_.Run(c.argument);
    const std::string document = ReadFileBytes(InstallData() / "htdocs" / "HELP" / c.document);
    ASSERT_FALSE(document.empty()) << c.document;
    EXPECT_EQ(FixedPageBody(run.page), document) << c.argument;
    EXPECT_NE(run.page.find(std::string("<title>") + c.title + "</title>"), std::string::npos)
        << c.argument;
    // Neither page offers a help button of its own.
    EXPECT_EQ(run.page.find("HelpButton.gif"), std::string::npos) << c.argument;
    EXPECT_NE(run.page.find("</HTML>\n"), std::string::npos) << c.argument;
  }
  EXPECT_EQ(site_.Log(), "");
}

TEST_F(InfoPagesTest, MissingFaqDocumentLeavesTheHeaderAndTheEnd) {
  fs::remove(site_.Documents() / "HELP" / "MervaneUserFAQ.hlp");
  const ListingRun run = site_.Run("&PAGE=MervaneListingFAQ&HULM_SUSER=");
  EXPECT_EQ(FixedPageBody(run.page), "");
  EXPECT_NE(run.page.find("FAQButton.gif"), std::string::npos);
  EXPECT_EQ(run.exitCode, 0);
}

TEST_F(InfoPagesTest, ShippedDocumentsAreFragmentsForThePageBody) {
  for (const char* name :
       {"MervaneListing.hlp", "MervaneListingChangePassword.hlp", "MervaneUserFAQ.hlp"}) {
    const std::string text = ReadFileBytes(InstallData() / "htdocs" / "HELP" / name);
    ASSERT_FALSE(text.empty()) << name;
    // They land inside the listing's body: no document frame of their own, and plain ASCII since
    // the pages declare no character set.
    for (const char* frame : {"<html", "<HTML", "<body", "<BODY", "<head", "</html"}) {
      EXPECT_EQ(text.find(frame), std::string::npos) << name << " holds " << frame;
    }
    for (const unsigned char c : text) {
      EXPECT_TRUE(c == '\n' || (c >= 0x20 && c < 0x7f)) << name << " holds byte " << int(c);
    }
  }
}

TEST_F(InfoPagesTest, AboutPageCreditsOurPictureLibrariesAndClosesItself) {
  const ListingRun run = site_.Run("&PAGE=MervaneDisplayAbout&HULM_SUSER=");
  const std::string body = FixedPageBody(run.page);
  const std::string logo =
      "<p align=\"center\"><img border=\"0\" src=\"/NA/Icons/Logo-Large.gif\" align=\"right\" "
      "width=\"300\" height=\"227\"><br>\n</p>\n<p><b>";
  EXPECT_EQ(body.rfind(logo, 0), 0u) << body;
  EXPECT_NE(body.find("<hr>\n<p>"), std::string::npos);
  EXPECT_NE(body.find("</p>\n\t\t<hr>\n\t\t<font size=\"2\"><p><b><b>Hulm media server</b></p>    "
                      "<br>\n\t\t<p>For the management of JPEG images"),
            std::string::npos)
      << body;
  for (const char* credit :
       {"libjpeg-turbo", "Independent JPEG Group", "ImageMagick Studio LLC", "ImageMagick License",
        "libwebp", "libheif", "libde265", "libavif", "dav1d"}) {
    EXPECT_NE(body.find(credit), std::string::npos) << credit;
  }
  // The libraries the engine does not use directly are not credited as if it did.
  EXPECT_EQ(body.find("paintlib"), std::string::npos);
  // The page ends with the last credit's empty paragraph: no buttons, footer or credit line.
  const std::string end = "\t\t<p>&nbsp;</p></font>  </BODY>\n</HTML>\n";
  ASSERT_GE(run.page.size(), end.size());
  EXPECT_EQ(run.page.substr(run.page.size() - end.size()), end);
  for (const char* absent : {"<HR>", "Button.gif", "align=\"centered\""}) {
    EXPECT_EQ(run.page.find(absent), std::string::npos) << absent;
  }
}

// The shipped site decoration gives every page the phone viewport in its head and the phone style
// sheet in its footer, written as the owner's lines say.
TEST_F(InfoPagesTest, ShippedPageInfoGivesTheViewportAndTheStyleSheet) {
  fs::copy_file(InstallData() / "PageInfo" / "PageInfo.conf",
                site_.Root() / "PageInfo" / "PageInfo.conf", fs::copy_options::overwrite_existing);
  for (const char* argument : {"&HULM_SUSER=", "&PAGE=MervaneListingFAQ&HULM_SUSER="}) {
    const ListingRun run = site_.Run(argument);
    const std::size_t head = run.page.find("</head>");
    const std::size_t viewport = run.page.find(
        "    <meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n");
    EXPECT_LT(viewport, head) << argument << run.page;
    EXPECT_NE(run.page.find("    <p><b><font size = 2><link rel='stylesheet' "
                            "href='/NA/SmallScreens.css'></font></b></p>\n    <p align=\"centered\">"),
              std::string::npos)
        << argument << run.page;
  }
}

}  // namespace
