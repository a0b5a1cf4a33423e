// The administration program's entry: routing by page id, the admission rule, and the page frame
// every page shares.
#include <gtest/gtest.h>

#include "ConfigInstallation.h"
#include "pages/PageDecoration.h"

namespace {

// Answers the text between <title> and </title>, or "(no title)" when either tag is missing. 7 is
// the length of "<title>".
std::string Title(const std::string& page) {
  const std::size_t start = page.find("<title>");
  const std::size_t end = page.find("</title>");
  if (start == std::string::npos || end == std::string::npos) return "(no title)";
  return page.substr(start + 7, end - start - 7);
}

// Builds the expected help link from the id exactly as given; the cases pass upper-case ids even
// where the request used lower case.
std::string HelpButton(const char* pageId) {
  return std::string("<a href=\"MervaneConfig.exe?PAGE=") + pageId +
         "\"><img src=\"/na/icons/HelpButton.gif\" border=\"0\"></a>";
}

// Builds the expected credit paragraph from kCreditAddress and kCreditText. snprintf cuts anything
// beyond the 512 bytes.
std::string CreditLine() {
  char line[512];
  std::snprintf(line, sizeof line,
                "    <p align=\"centered\"><font size=\"2\"><b><a href=\"%s\">%s</a></b></font></p>\n",
                kCreditAddress, kCreditText);
  return line;
}

// The buttons every page ends with when the settings name no home folder value and no FAQ.
const std::string kHomeButtons =
    "    <a href=\"/default.html\"><img src=\"/na/icons/HomeButton.gif\" border=\"0\"></a>"
    "    <a href=\"MervaneConfig.exe?\"><img src=\"/na/icons/ConfigurationHomeButton.gif\" "
    "border=\"0\"></a>";
// In the checks below, these two buttons come right after kHomeButtons, with nothing between them.
const std::string kDocsAndAbout =
    "    <a href=\"MervaneConfig.exe?PAGE=DISPLAY_PAGE&PAGE_TO_DISPLAY=MervaneConfigDocs.hlp\">"
    "<img src=\"/na/icons/DocsButton.gif\" border=\"0\"></a>"
    "    <a href=\"MervaneConfig.exe?PAGE=ABOUT_MERVANE\"><img src=\"/na/icons/AboutButton.gif\" "
    "border=\"0\"></a>";

class AdminRoutingTest : public ::testing::Test {
 protected:
  ConfigInstallation site_;
};

TEST_F(AdminRoutingTest, PageIdsRouteInAnyCaseAndEachPageEndsAsItsRowSays) {
  struct Case {
    const char* query;
    const char* title;
    const char* help;  // the help button's page, or null
    bool rule;
    bool credit;
  };
  // Ids match in any case, and an empty PAGE means the main page. Each row gives the title, the
  // help button's page, whether the end opens with the rule, and whether it carries the credit.
  // Only the about page has neither rule nor credit, and an unknown id gets the "Invalid
  // Configuration Option" title.
  const Case cases[] = {
      {"", "Main Page", "MAIN_PAGE_HELP", true, true},
      {"PAGE=", "Main Page", "MAIN_PAGE_HELP", true, true},
      {"PAGE=display_setup", "Page Display Setup", "DISPLAY_SETUP_HELP", true, true},
      {"PAGE=Display_Setup_Help", "Page Display Setup Help", nullptr, true, true},
      {"PAGE=MAIN_PAGE_HELP", "Main Page Help", nullptr, true, true},
      {"PAGE=user_account_manager_help", "User Account Manager", nullptr, true, true},
      {"PAGE=DISPLAY_PAGE&PAGE_TO_DISPLAY=MervaneConfigDocs.hlp", "", nullptr, true, true},
      {"PAGE=about_mervane", "About Lumarel", nullptr, false, false},
      {"PAGE=FOO", "Invalid Configuration Option", nullptr, true, true},
  };
  for (const Case& c : cases) {
    const ListingRun run = site_.Request(c.query);
    EXPECT_EQ(run.exitCode, 0) << c.query;
    EXPECT_EQ(Title(run.page), c.title) << c.query;
    const std::string end = AdminPageEnd(run.page);
    // rfind at position 0 tests for a prefix, so the rule must open the end rather than merely
    // appear in it.
    EXPECT_EQ(end.rfind("      <HR>\n\n", 0) == 0, c.rule) << c.query;
    EXPECT_EQ(Has(end, CreditLine()), c.credit) << c.query;
    if (c.help) {
      EXPECT_TRUE(Has(end, HelpButton(c.help))) << c.query;
    } else {
      EXPECT_FALSE(Has(end, "HelpButton.gif")) << c.query;
    }
    // The five buttons must appear in this order, joined with nothing between them.
    EXPECT_TRUE(Has(end, kHomeButtons + kDocsAndAbout)) << c.query;
    EXPECT_TRUE(EndsWith(end, "  </body>\n</html>\n")) << c.query;
  }
}

TEST_F(AdminRoutingTest, TheAccountAndBuilderPagesAreRoutedWithTheirEnds) {
  // Their bodies are the account manager's and the builders'; the routing owns their ends.
  struct Case {
    const char* query;
    const char* help;
    const char* back;  // the back button's page, or null
  };
  // Only the user access page has a help button. Resetting a password and adding a user get a back
  // button to the user access page.
  const Case cases[] = {
      {"PAGE=user_access", "USER_ACCOUNT_MANAGER_HELP", nullptr},
      {"PAGE=RESET_PASSWORD", nullptr, "USER_ACCESS"},
      {"PAGE=ADD_NEW_USER", nullptr, "USER_ACCESS"},
      {"PAGE=AUTH_STATE", nullptr, nullptr},
      {"PAGE=BUILD_THUMBNAILS_ASK", nullptr, nullptr},
  };
  for (const Case& c : cases) {
    const std::string end = AdminPageEnd(site_.Request(c.query).page);
    EXPECT_EQ(end.rfind("      <HR>\n\n", 0), 0u) << c.query;
    EXPECT_EQ(Has(end, "HelpButton.gif"), c.help != nullptr) << c.query;
    if (c.help) {
      EXPECT_TRUE(Has(end, HelpButton(c.help))) << c.query;
    }
    EXPECT_EQ(Has(end, "BackToUserAccountManagerButton.gif"), c.back != nullptr) << c.query;
  }
}

TEST_F(AdminRoutingTest, MainPageStartsWithTheStatusLineAndListsTheMenu) {
  const ListingRun run = site_.Request("");
  // raw keeps the CR LF line ends as sent; page has the same text with line feeds, as the next
  // comparison shows.
  EXPECT_EQ(run.raw.rfind("HTTP/1.0 200 OK\r\n\r\n\r\n<html>\r\n", 0), 0u);
  // Adding 12 keeps the first "      <hr>\n\n" itself, which is 12 characters long.
  EXPECT_EQ(run.page.substr(0, run.page.find("      <hr>\n\n") + 12),
            "HTTP/1.0 200 OK\n\n\n"
            "<html>\n"
            "  <head>\n"
            "    <meta charset=\"utf-8\">\n"
            "    <title>Main Page</title>\n"
            "    <meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
            "    <link rel=\"stylesheet\" href=\"/NA/SmallScreens.css\">\n"
            "  </head>\n"
            "  <body background=\"/NA/backgrounds/Lumarel.jpg\">\n"
            "    <p><font tace=\"Comic Sans MS\" size=\"4\"><b>\n"
            "      <p align=\"center\"><b><font size=\"7\">Lumarel \u2122<br>Streaming Media "
            "Server<br>Configuration</font></b></p>\n"
            "      <p align=\"center\"><b><font size=\"7\">Main Page</font></b></p>\n"
            "      <p align=\"center\">&nbsp;</p>\n"
            "      <br>\n\n"
            "      <hr>\n\n");
  const std::string body = AdminPageBody(run.page);
  // The index builder writes a file: its entry posts a form, drawn as a link.
  std::string expected =
      "      <form method=\"POST\" action=\"MervaneConfig.exe?PAGE=BUILD_INDEX\"><p align=\"left\">"
      "<button type=\"submit\" name=\"Build\" value=\"Index\" style=\"border:0;padding:0;"
      "background:none;font:inherit;color:#0000ee;text-decoration:underline;cursor:pointer\">"
      "<b>Build Search Index</b></button></p></form>\n      <br>\n\n";
  // The three link entries follow the index form, in this order.
  for (const auto& [page, label] : {std::pair{"BUILD_THUMBNAILS_ASK", "Build Image Thumbnails"},
                                    std::pair{"DISPLAY_SETUP", "Page Display Setup"},
                                    std::pair{"USER_ACCESS", "User Access - IDs and Passwords"}}) {
    expected += std::string("      <p align=\"left\"><a href=\"MervaneConfig.exe?PAGE=") + page +
                "\"><b>" + label + "</b></a></p>\n      <br>\n\n";
  }
  EXPECT_EQ(body.substr(0, expected.size()), expected);
  // The address check leaves the local network: a full address, not one of ours.
  EXPECT_TRUE(Has(body, "<a href=\"https://")) << body;
  EXPECT_TRUE(Has(body, "<b>Tell Me My IP Address</b></a></p>\n\t\t\t<hr>\n")) << body;
}

TEST_F(AdminRoutingTest, UnknownPageIdIsReflectedEscaped) {
  // The unknown id is echoed after its percent escapes are undone, with <, >, " and & turned into
  // entities.
  EXPECT_EQ(AdminPageBody(site_.Request("PAGE=FOO").page), "Invalid Page request 'FOO'\n\n");
  EXPECT_EQ(AdminPageBody(site_.Request("PAGE=%3Cscript%3E%22x%26").page),
            "Invalid Page request '&lt;script&gt;&quot;x&amp;'\n\n");
}

TEST_F(AdminRoutingTest, RestrictAccessWritesOnlyThePageEnd) {
  const ListingRun run = site_.Request("PAGE=SERVER_RESTRICT_ACCESS");
  // The whole output is the shared end: rule, buttons, credit and the closing tags, with no head
  // or body.
  EXPECT_EQ(run.page, "      <HR>\n\n" + kHomeButtons + kDocsAndAbout + "    </p>\n" + CreditLine() +
                          "  </body>\n</html>\n");
  EXPECT_EQ(run.exitCode, 0);
}

TEST_F(AdminRoutingTest, SettingsValuesInTheEndAreEscapedAndTheFaqButtonFollowsTheSetting) {
  struct Case {
    const char* extraLines;
    const char* faqButton;  // null: none
  };
  // An empty FAQ value counts as none. A FAQ value is escaped into its link in the same way as the
  // home folder value.
  const Case cases[] = {
      {"", nullptr},
      {"MervaneConfigFAQ = \"\"\n", nullptr},
      {"MervaneConfigFAQ = \"/faq.html\"\n",
       "    <a href=\"/faq.html\"><img src=\"/na/icons/FAQButton.gif\" border=\"0\"></a>    </p>"},
      {"MervaneConfigFAQ = \"/faq.html?a=1&b=<2>\"\n",
       "    <a href=\"/faq.html?a=1&amp;b=&lt;2&gt;\"><img src=\"/na/icons/FAQButton.gif\" "
       "border=\"0\"></a>    </p>"},
  };
  for (const Case& c : cases) {
    // The home folder value holds an ampersand, so its escaping shows in the home button's link on
    // both pages.
    site_.WriteSettings([](DisplaySettings& s) { SetDisplayField(s.HomeFolder, "Tom & Jerry"); }, {},
                        c.extraLines);
    for (const char* query : {"", "PAGE=ABOUT_MERVANE"}) {
      const std::string end = AdminPageEnd(site_.Request(query).page);
      EXPECT_TRUE(Has(end, "<a href=\"/MervaneListing.exe?Tom &amp; Jerry\"><img "
                           "src=\"/na/icons/HomeButton.gif\""))
          << end;
      EXPECT_EQ(Has(end, "FAQButton.gif"), c.faqButton != nullptr) << c.extraLines << query;
      if (c.faqButton) {
        EXPECT_TRUE(Has(end, c.faqButton)) << end;
      }
    }
  }
  // Without settings there is no home button, no FAQ and no background.
  fs::remove(site_.CgiHome() / "Mervane.cfg");
  // After the settings file is removed, the body tag has no background and only the configuration
  // home button is left.
  const std::string page = site_.Request("").page;
  EXPECT_TRUE(Has(page, "  <body>\n")) << page;
  EXPECT_FALSE(Has(page, "\"/na/icons/HomeButton.gif\"")) << page;
  EXPECT_TRUE(Has(page, "ConfigurationHomeButton.gif")) << page;
}

TEST_F(AdminRoutingTest, ResultPagesOfTheSetupEndWithoutRuleAndWithTheirBackButton) {
  const std::string back =
      "    <a href=\"MervaneConfig.exe?PAGE=DISPLAY_SETUP\"><img "
      "src=\"/na/icons/BackToPageSetupButton.gif\" border=\"0\"></a>\n";
  // The reset, a plain update and an update with ThumbnailRows=0 end alike. Each has the home
  // buttons, the back button to page setup, docs and about, and the credit, with no rule.
  for (const char* query : {"PAGE=DISPLAY_SETUP_RESET_DEFAULTS", "PAGE=DISPLAY_SETUP_UPDATE",
                            "PAGE=DISPLAY_SETUP_UPDATE&ThumbnailRows=0"}) {
    const std::string end = AdminPageEnd(site_.Request(query).page);
    EXPECT_EQ(end, kHomeButtons + back + kDocsAndAbout + "    </p>\n" + CreditLine() +
                       "  </body>\n</html>\n")
        << query;
  }
}

// Each test runs once with authentication off and once with it on.
class AdmissionTest : public ::testing::TestWithParam<bool> {};

TEST_P(AdmissionTest, OnlyAdministratorsWhileAuthenticationIsOnEverybodyWhileOff) {
  const bool authentication = GetParam();
  ConfigInstallation site(authentication);
  struct Case {
    const char* user;
    bool admittedWhileOn;
  };
  // Of these names only admin is admitted while authentication is on; guest, an empty name and an
  // unknown name are refused.
  const Case cases[] = {{"admin", true}, {"guest", false}, {"", false}, {"stranger", false}};
  for (const Case& c : cases) {
    for (const char* query : {"", "PAGE=DISPLAY_SETUP", "PAGE=SERVER_RESTRICT_ACCESS"}) {
      const ListingRun run = site.Request(query, c.user);
      // With authentication off everybody is admitted.
      const bool admitted = !authentication || c.admittedWhileOn;
      EXPECT_EQ(run.exitCode, 0);
      EXPECT_EQ(Title(run.page) == "Access Denied", !admitted) << c.user << " " << query;
      if (!admitted) {
        EXPECT_EQ(AdminPageBody(run.page), "Only administrators may access this page.\n")
            << c.user;
        // The refusal page ends like the others: rule, buttons and credit.
        EXPECT_EQ(AdminPageEnd(run.page),
                  "      <HR>\n\n" + kHomeButtons + kDocsAndAbout + "    </p>\n" + CreditLine() +
                      "  </body>\n</html>\n");
      }
    }
  }
  // A browser that adds its own user pair before the server's names nobody: no administrator.
  for (const char* forged :
       {"PAGE=DISPLAY_SETUP&HULM_SUSER=admin", "HULM_SUSER=admin&PAGE=DISPLAY_SETUP"}) {
    // Whether the forged pair comes first or last, guest is refused while authentication is on.
    EXPECT_EQ(Title(site.Request(forged, "guest").page),
              authentication ? "Access Denied" : "Page Display Setup")
        << forged;
  }
  // Started without an argument, the names come from QUERY_STRING; nobody is named there.
  const ListingRun run = site.EnvironmentRequest("PAGE=display_setup");
  EXPECT_EQ(Title(run.page), authentication ? "Access Denied" : "Page Display Setup");
  // A null query string routes to the main page, like an empty one.
  EXPECT_EQ(Title(site.EnvironmentRequest(nullptr).page), authentication ? "Access Denied" : "Main Page");
  // The about page is shown to anybody, even while authentication is on and with a forged user
  // pair.
  EXPECT_EQ(Title(site.EnvironmentRequest("PAGE=about_mervane&HULM_SUSER=admin").page),
            "About Lumarel");
}

// A link, an <img> or another web site's form can reach every page that changes something, with
// the credentials the browser resends by itself; none of them changes anything. Each refusal is
// the usual refusal page and a log line that names the page and the origin.
TEST_P(AdmissionTest, ChangesComeOnlyFromFormsPostedByThisServersPages) {
  // The settings, the user file and whether the index exists are recorded first, so the end of the
  // test can show that no refused attempt changed them.
  ConfigInstallation site(GetParam());
  const fs::path userFile = site.Root() / "conf" / "user.conf";
  const std::string settings = site.Settings();
  const std::string users = ReadFileBytes(userFile);
  const bool indexBefore = fs::exists(site.CgiHome() / "Mervane.Idx");
  const struct {
    const char* page;
    const char* body;
  } changes[] = {
      {"AUTH_STATE", GetParam() ? "__auth=off&SetAuth=Submit" : "__auth=on&SetAuth=Submit"},
      {"RESET_PASSWORD", "UserList=guest&NewPassword=x1&ChangePassword=Reset+Password"},
      {"ADD_NEW_USER", "UserID=mallory&Password=x1&Administrator=TRUE&AddNewUser=Add+User"},
      {"DELETE_USERS", "UserList=guest&DeleteUser=Delete+User%28s%29"},
      {"DISPLAY_SETUP_UPDATE", "Omit=x&ThumbnailRows=1&ThumbnailColumns=1&ThumbnailWidth=99"
                               "&ThumbnailHeight=99&Submit=Submit"},
      {"DISPLAY_SETUP_RESET_DEFAULTS", "Submit=Reset+All+Fields+to+Default+Values"},
      {"BUILD_INDEX", "Build=Index"},
      {"BUILD_THUMBNAILS", "Build=Thumbnails"},
  };
  // These pairs copy what a same-origin POST would carry. Appended to a query or a form body they
  // are not taken, which the empty method and origin in the log show.
  const std::string forgedPost =
      "&HULM_METHOD=POST&HULM_HOST=127.0.0.1:8080&HULM_ORIGIN=http://127.0.0.1:8080";
  for (const auto& c : changes) {
    const std::string query = std::string("PAGE=") + c.page;
    const struct {
      std::string query, body, pairs, logged;
    } attempts[] = {
        // The bare GET of a link or an <img>.
        {query + "&" + c.body, "", webforms::kPlainGet, "(method 'GET', origin '')"},
        // Another site's form.
        {query, c.body, webforms::kCrossSitePost, "(method 'POST', origin 'http://evil.example')"},
        // A GET whose query (or a form whose fields) claim to be the server's pairs.
        {query + forgedPost, "", webforms::kPlainGet, "(method '', origin '')"},
        {query, c.body + forgedPost, webforms::kCrossSitePost, "(method '', origin '')"},
    };
    // Each attempt is sent as admin and must be refused, and logged with its page, user, method
    // and origin.
    for (const auto& attempt : attempts) {
      const ListingRun run = site.Request(attempt.query, "admin", attempt.body, attempt.pairs);
      EXPECT_EQ(Title(run.page), "Access Denied") << attempt.query << " " << attempt.pairs;
      EXPECT_EQ(AdminPageBody(run.page), "Only administrators may access this page.\n");
      EXPECT_TRUE(Has(site.ConfigLog(), std::string("Refused ") + c.page +
                                            " by user 'admin': not a POST from this server's "
                                            "pages " + attempt.logged))
          << site.ConfigLog();
    }
  }
  EXPECT_EQ(site.Settings(), settings);
  EXPECT_EQ(ReadFileBytes(userFile), users);
  // The index file exists after the refusals only if it existed before them.
  EXPECT_EQ(fs::exists(site.CgiHome() / "Mervane.Idx"), indexBefore);

  // The same forms posted from the program's own pages do their work.
  const ListingRun added = site.Request("PAGE=ADD_NEW_USER", "admin",
                                        "UserID=carol&Password=x1&AddNewUser=Add+User");
  EXPECT_TRUE(Has(added.page, "User 'carol' added successfully")) << added.page;
  site.Request("PAGE=BUILD_INDEX", "admin", "Build=Index");
  EXPECT_TRUE(fs::exists(site.CgiHome() / "Mervane.Idx"));
}

// ::testing::Bool() gives the parameter values false and true.
INSTANTIATE_TEST_SUITE_P(AuthenticationOnAndOff, AdmissionTest, ::testing::Bool());

}  // namespace
