// The listing program's entry: the request forms, the spellings of the path part, climbs out of the
// media root, the fixed pages and the help page, and the settings it cannot do without.
#include <gtest/gtest.h>

#include "ListingInstallation.h"

namespace {

class ListingRoutingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    site_.File("Media/Music/a.mp3");
    site_.File("Other/secret.mp3");
    site_.File("Secret.mp3");
    site_.File("HELP/MervaneListing.hlp", "<p>How to browse</p>\n");
    site_.File("HELP/MervaneUserFAQ.hlp", "<p>Questions people ask</p>\n");
  }
  // The media root's page: its own name in bold and the link to its folder Music.
  static bool IsMediaRoot(const ListingRun& run) {
    return run.page.find("    <b>Media</b>\n") != std::string::npos &&
           run.page.find("<A HREF=\"/MervaneListing.exe?/Media/Music\">Music</A>") !=
               std::string::npos;
  }
  static bool IsMusic(const ListingRun& run) {
    return run.page.find("    <b>Music</b>\n") != std::string::npos &&
           run.page.find("value=\"/Media/Music/a.mp3\"") != std::string::npos;
  }
  ListingInstallation site_;
};

TEST_F(ListingRoutingTest, EveryPathSpellingShowsTheFolder) {
  for (const char* argument : {"/Media/Music&PAGE=2&HULM_SUSER=bob",
                               "\\Media\\Music&PAGE=2&HULM_SUSER=bob",
                               "Media/Music&PAGE=2&HULM_SUSER=bob", "Media\\Music&HULM_SUSER="}) {
    const ListingRun run = site_.Run(argument);
    EXPECT_EQ(run.exitCode, 0) << argument;
    EXPECT_TRUE(IsMusic(run)) << argument << "\n" << run.page;
  }
}

TEST_F(ListingRoutingTest, StatusLineAndEmptyQuery) {
  const ListingRun run = site_.Run("&HULM_SUSER=bob");
  // UTF-8, like the names on disk, declared first in the head.
  EXPECT_EQ(run.raw.rfind("HTTP/1.0 200 OK\r\n\r\n<html>\r\n  <head>\r\n    <meta charset=\"utf-8\">\r\n",
                          0),
            0u)
      << run.raw;
  EXPECT_TRUE(IsMediaRoot(run)) << run.page;
  EXPECT_EQ(run.page.substr(run.page.size() - 18), "  </BODY>\n</HTML>\n");
  EXPECT_EQ(site_.Log().find("illegal"), std::string::npos);
}

TEST_F(ListingRoutingTest, PathsOutsideTheMediaRootShowTheMediaRoot) {
  for (const char* argument : {
           "/Media/%2e%2e/Other&HULM_SUSER=bob",            // encoded climb
           "/Other&HULM_SUSER=bob",                         // sibling of the media root
           "Media\\..\\Other&HULM_SUSER=bob",               // plain climb
           "/Media/Music/..%2f..%2fOther&HULM_SUSER=bob",   // encoded separators
           "/Media/Music%2f%2e%2e%2f%2e%2e&HULM_SUSER=bob", // all encoded
           "/Media/Music/%5c..%5c..&HULM_SUSER=bob",        // encoded backslashes
           "/MediaX&HULM_SUSER=bob",                        // a longer name is not inside
           "PAGE=ChangePassword&HULM_SUSER=bob",            // the pair itself is the path part
       }) {
    ListingInstallation site;
    site.File("Media/Music/a.mp3");
    site.File("Other/secret.mp3");
    const ListingRun run = site.Run(argument);
    EXPECT_TRUE(IsMediaRoot(run)) << argument << "\n" << run.page;
    EXPECT_EQ(run.page.find("secret"), std::string::npos) << argument;
    EXPECT_NE(site.Log().find("User specified illegal path '"), std::string::npos) << argument;
  }
}

TEST_F(ListingRoutingTest, FixedPagesAndTheirFallThroughWhileAuthenticationIsOff) {
  struct Case {
    const char* argument;
    const char* title;     // null: a folder page
    const char* body;
  } cases[] = {
      {"&PAGE=MervaneDisplayAbout&HULM_SUSER=bob", "Lumarel - About", nullptr},
      {"PAGE=mervanedisplayabout&HULM_SUSER=bob", "Lumarel - About", nullptr},
      {"&PAGE=MervaneListingFAQ&HULM_SUSER=bob", "Lumarel - FAQ", "<p>Questions people ask</p>"},
      {"&Help=\\Help\\MervaneListing.hlp&HULM_SUSER=bob", "Lumarel - Help",
       "<p>How to browse</p>"},
      {"Media/Music&PAGE=ChangePasswordUserInputPage&HULM_SUSER=bob", nullptr, nullptr},
      {"Media/Music&PAGE=ChangePassword&NewPassword1=a&NewPassword2=a&HULM_SUSER=bob", nullptr,
       nullptr},
  };
  for (const Case& c : cases) {
    const ListingRun run = site_.Run(c.argument);
    if (c.title) {
      EXPECT_NE(run.page.find(std::string("<title>") + c.title + "</title>"), std::string::npos)
          << c.argument << "\n" << run.page;
    } else {
      EXPECT_TRUE(IsMusic(run)) << c.argument << "\n" << run.page;
    }
    if (c.body) {
      EXPECT_NE(run.page.find(c.body), std::string::npos) << c.argument;
    }
  }
  // The fixed pages' header: product name, trademark sign, page tail.
  const ListingRun about = site_.Run("&PAGE=MervaneDisplayAbout");
  EXPECT_NE(about.page.find("<b>Lumarel \u2122<br>Streaming Media Server<br>About</b>"),
            std::string::npos);
}

TEST_F(ListingRoutingTest, PasswordPagesWhileAuthenticationIsOn) {
  ListingInstallation site(true);
  site.File("Media/Music/a.mp3");
  const ListingRun form = site.Run("Media/Music&PAGE=ChangePasswordUserInputPage&HULM_SUSER=admin");
  EXPECT_NE(form.page.find("<title>Lumarel - Change Password</title>"), std::string::npos)
      << form.page;
  EXPECT_NE(form.page.find("<a href=\"MervaneListing.exe?Help=\\Help\\"
                           "MervaneListingChangePassword.hlp\">"),
            std::string::npos);
  const ListingRun result = site.Run("&PAGE=ChangePassword&HULM_SUSER=admin&NewPassword1=x");
  EXPECT_NE(result.page.find("<title>Lumarel - Password Updated</title>"), std::string::npos);
  // Every page end offers the password form while authentication is on.
  const ListingRun folder = site.Run("Media/Music&HULM_SUSER=admin");
  EXPECT_NE(folder.page.find("<a href=\"MervaneListing.exe?PAGE=ChangePasswordUserInputPage\">"
                             "<img src=\"/na/icons/PasswordButton.gif\" border=\"0\"></a>"),
            std::string::npos)
      << folder.page;
}

// Refused, yet answered: the help page's frame with a short message, and a log line.
TEST_F(ListingRoutingTest, HelpOutsideTheDocumentFolderGetsAnErrorPage) {
  for (const char* argument : {"&Help=\\Help\\..\\..\\conf\\x&HULM_SUSER=bob",
                               "&Help=\\Help/../../Secret.mp3&HULM_SUSER=bob",
                               "&Help=%5cHelp%5c..%5c..%5cx&HULM_SUSER=bob"}) {
    const ListingRun run = site_.Run(argument);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_NE(run.page.find("<title>Lumarel - Help</title>"), std::string::npos) << argument;
    EXPECT_NE(run.page.find("<p>This help document cannot be shown.</p>"), std::string::npos);
    EXPECT_NE(run.page.find("</HTML>"), std::string::npos);
    EXPECT_EQ(run.page.find("Secret"), std::string::npos);
  }
  EXPECT_NE(site_.Log().find("User specified illegal help path '\\Help/../../Secret.mp3'"),
            std::string::npos)
      << site_.Log();
}

TEST_F(ListingRoutingTest, EnvironmentFormReadsQueryString) {
  const ListingRun music = site_.RunWithEnvironment({}, "Media/Music&PAGE=1");
  EXPECT_TRUE(IsMusic(music)) << music.page;
  // Two arguments are not our server's form either; fixed pages are not offered there.
  const ListingRun about = site_.RunWithEnvironment({"a", "b"}, "PAGE=MervaneDisplayAbout");
  EXPECT_TRUE(IsMediaRoot(about)) << about.page;
  EXPECT_NE(site_.Log().find("User specified illegal path"), std::string::npos);
  const ListingRun none = site_.RunWithEnvironment({}, nullptr);
  EXPECT_TRUE(IsMediaRoot(none)) << none.page;
}

TEST_F(ListingRoutingTest, MissingSettingsEndTheRunWithAReport) {
  for (const char* key : {"MediaFolder", "MediaRoot", "HomeFolder"}) {
    ListingInstallation site;
    site.WriteSettings({}, {key});
    const ListingRun run = site.Run("&HULM_SUSER=bob");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.raw, "") << key;
    EXPECT_NE(site.Log().find(std::string("Error in config file 'Mervane.cfg', '") + key +
                              "' not found"),
              std::string::npos)
        << key << site.Log();
  }
}

}  // namespace
