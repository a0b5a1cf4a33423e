// The help documents and the about page of the administration program.
#include <gtest/gtest.h>

#include <fstream>

#include "ConfigInstallation.h"

namespace {

// gtest builds the fixture anew for each test, so files one test writes into the site do not reach
// another test.
class AdminHelpTest : public ::testing::Test {
 protected:
  ConfigInstallation site_;
};

// Reads a shipped help document byte for byte from the installation data's htdocs/HELP folder.
std::string Document(const char* name) {
  return ReadFileBytes(InstallData() / "htdocs" / "HELP" / name);
}

TEST_F(AdminHelpTest, HelpPagesCopyTheShippedDocumentsByteForByte) {
  struct Case {
    const char* query;
    const char* document;
    const char* heading;
  };
  // The last case opens a document by name rather than by page id. Its heading is empty, so the
  // check looks for an empty heading paragraph.
  const Case cases[] = {
      {"PAGE=MAIN_PAGE_HELP", "MervaneConfigMain.hlp", "Main Page Help"},
      {"PAGE=display_setup_help", "MervaneConfigPageDisplaySetup.hlp", "Page Display Setup Help"},
      {"PAGE=USER_ACCOUNT_MANAGER_HELP", "MervaneConfigUserAccountManager.hlp", "User Account Manager"},
      {"PAGE=DISPLAY_PAGE&PAGE_TO_DISPLAY=MervaneConfigDocs.hlp", "MervaneConfigDocs.hlp", ""},
  };
  for (const Case& c : cases) {
    const std::string document = Document(c.document);
    // The 500-byte floor keeps an empty or missing document from matching an empty page body.
    ASSERT_GT(document.size(), 500u) << c.document;
    const ListingRun run = site_.Request(c.query);
    EXPECT_EQ(AdminPageBody(run.page), document) << c.query;
    EXPECT_TRUE(Has(run.page, std::string("<p align=\"center\"><b><font size=\"7\">") + c.heading +
                                  "</font></b></p>\n"))
        << c.query;
  }
  // None of these requests may write to the configuration log.
  EXPECT_EQ(site_.ConfigLog(), "");
}

TEST_F(AdminHelpTest, ShippedDocumentsAreFragmentsThatLinkOnlyToPagesThatExist) {
  for (const char* name : {"MervaneConfigMain.hlp", "MervaneConfigPageDisplaySetup.hlp",
                           "MervaneConfigUserAccountManager.hlp", "MervaneConfigDocs.hlp"}) {
    const std::string text = Document(name);
    // Documents are placed inside the shared page frame, so they may carry no frame tags of their
    // own and no carriage returns.
    for (const char* frame : {"<html", "<body", "</body", "<head", "\r"}) {
      EXPECT_FALSE(Has(text, frame)) << name << ": " << frame;
    }
    // Every link into the program names a page the program serves.
    for (std::size_t at = text.find("MervaneConfig.exe?"); at != std::string::npos;
         at = text.find("MervaneConfig.exe?", at + 1)) {
      const std::size_t end = text.find('"', at);
      // 18 is the length of "MervaneConfig.exe?", so the query is what lies between it and the
      // closing quote.
      const std::string query = text.substr(at + 18, end - at - 18);
      std::string unescaped = query;
      // Links in the document are HTML-escaped, and the request needs the raw ampersands.
      for (std::size_t amp; (amp = unescaped.find("&amp;")) != std::string::npos;) {
        unescaped.replace(amp, 5, "&");
      }
      const ListingRun run = site_.Request(unescaped);
      EXPECT_FALSE(Has(run.page, "Invalid Configuration Option")) << name << ": " << query;
      // An empty title together with an empty body is how a document that cannot be shown is
      // answered.
      EXPECT_FALSE(Has(run.page, "<title></title>") && AdminPageBody(run.page).empty())
          << name << ": " << query;
    }
  }
}

TEST_F(AdminHelpTest, DocumentNamesThatLeaveTheHelpFolderAreRefused) {
  // A file one folder above HELP and a file named "..hlp" inside it give an escaping name
  // something to find.
  std::ofstream(site_.Documents() / "secret.hlp") << "secret text";
  std::ofstream(site_.Documents() / "HELP" / "..hlp") << "dots";
  // Names with plain or escaped slashes and backslashes, dots, a subfolder, a missing file and an
  // empty name must each give an empty body and title, and an end that starts with the rule.
  for (const char* name : {"..%2Fsecret.hlp", "..%5Csecret.hlp", "../secret.hlp", "..\\secret.hlp",
                           "%2E%2E%2Fsecret.hlp", "sub/x.hlp", "..hlp", "..", "missing.hlp", ""}) {
    const ListingRun run = site_.Request(std::string("PAGE=DISPLAY_PAGE&PAGE_TO_DISPLAY=") + name);
    EXPECT_EQ(AdminPageBody(run.page), "") << name;
    EXPECT_TRUE(Has(run.page, "<title></title>")) << name;
    EXPECT_EQ(AdminPageEnd(run.page).rfind("      <HR>\n\n", 0), 0u) << name;
  }
  // The log is checked only for the plain "../secret.hlp" form.
  EXPECT_TRUE(Has(site_.ConfigLog(), "Help document '../secret.hlp' refused")) << site_.ConfigLog();
}

TEST_F(AdminHelpTest, AboutPageShowsVersionAndDateAndEndsWithoutRuleAndCredit) {
  const ListingRun run = site_.Request("PAGE=ABOUT_MERVANE");
  const std::string body = AdminPageBody(run.page);
  EXPECT_EQ(body.substr(0, body.find("<hr>")),
            "<p align=\"center\"><img border=\"0\" src=\"/NA/Icons/Logo-Large.gif\" align=\"right\" "
            "width=\"300\" height=\"227\"><br>\n"
            "</p>\n"
            "<table border=\"0\" width=\"100%\">\n"
            "\t\t<p>&nbsp;</p>\n"
            "<tr>\n\n"
            "  <td width=\"25%\"><b>Version:</td>  <td width=\"75%\"><b>2.0.3.b</b></td></tr>\n\n"
            "<tr>\n\n"
            "  <td width=\"25%\"><b>Release Date:</b></td>\n"
            "  <td width=\"75%\"><b> 02/2004</b><td>\n"
            "</tr>\n\n"
            "</table>\n\n");
  // Counts every "<tr>" in the body, so extra rows after the table would also fail.
  int rows = 0;
  for (std::size_t at = body.find("<tr>"); at != std::string::npos; at = body.find("<tr>", at + 1)) ++rows;
  EXPECT_EQ(rows, 2);
  // The picture libraries are credited; the page's small type closes before the buttons.
  for (const char* credit : {"ImageMagick", "Independent JPEG Group", "libpng", "'zlib'", "TIFF",
                            "libwebp", "libheif", "libde265", "libavif", "dav1d"}) {
    EXPECT_TRUE(Has(body, credit)) << credit;
  }
  // The body closes the small type, and its end has no rule and no credit link, unlike the other
  // pages.
  EXPECT_TRUE(EndsWith(body, "\t\t<p>&nbsp;</p></font>\n")) << body;
  const std::string end = AdminPageEnd(run.page);
  EXPECT_FALSE(Has(end, "<HR>"));
  EXPECT_FALSE(Has(end, "Hulm media server</a>"));
  EXPECT_TRUE(EndsWith(end, "    </p>\n  </body>\n</html>\n")) << end;
}

}  // namespace
