// The user account manager over a fixture installation whose store holds the administrator
// "admin": the page's forms and user list, and each result page with what it changed in the store.
#include <gtest/gtest.h>

#include <set>

#include "admin/AdminPages.h"
#include "admin/UserAccess.h"
#include "runtime/accounts/UserStore.h"
#include "tests/adminops/AdminSite.h"

namespace {

bool Has(const std::string& page, const std::string& text) {
  return page.find(text) != std::string::npos;
}

// The user names of the store, in file order.
std::vector<std::string> Users() {
  // The first call passes 1 and later ones pass 0, and the loop stops at the first nonzero answer.
  std::vector<std::string> names;
  char line[1024];
  int flag = 0;
  for (int rc = GetNextUser(line, sizeof line, 1, &flag); rc == 0;
       rc = GetNextUser(line, sizeof line, 0, &flag)) {
    std::string text(line);
    // The name is the text before the first '=', space or tab. When none occurs, npos makes substr
    // keep the whole line.
    names.push_back(text.substr(0, text.find_first_of("= \t")));
  }
  return names;
}

class UserAccessTest : public ::testing::Test {
 protected:
  // Every test starts with bob, who has no administrator flag, beside the fixture's administrator
  // admin.
  void SetUp() override { ASSERT_EQ(AddUser("bob", "pw1", 0, 0), 0); }
  AdminSite site_;
};

TEST_F(UserAccessTest, PageListsUsersWithTheAdministratorMarkerAndTheAuthenticationState) {
  std::string page = site_.Page("PAGE=USER_ACCESS&HULM_SUSER=admin",
                                [](AdminRun& run) { return DisplayUserAccess(run); });
  EXPECT_TRUE(Has(page, "<title>User Account Manager</title>"));
  // Administrators carry " (A)" after the name and others a single trailing space. The same option
  // list must appear in both the single-choice and the multiple-choice select.
  const std::string options = "            <option>admin (A)</option>\n"
                              "            <option>bob </option>\n"
                              "          </select>\n";
  EXPECT_TRUE(Has(page, "          <b>Select User: </b>\n"
                        "          <select size=\"5\" name=\"UserList\" >\n" + options));
  EXPECT_TRUE(Has(page, "          <b>Select User(s): </b>\n"
                        "          <select size=\"5\" name=\"UserList\" multiple>\n" + options));
  // Occurrences is exactly 1, so each action has one form and no more.
  for (const char* action : {"AUTH_STATE", "RESET_PASSWORD", "ADD_NEW_USER", "DELETE_USERS"}) {
    EXPECT_EQ(Occurrences(page, std::string("<form method=\"POST\" action=\"MervaneConfig.exe?PAGE=") +
                                    action + "\">\n"), 1) << action;
  }
  // Each form's heading runs straight into the form's opening line.
  for (const auto& [heading, action] : {std::pair{"Reset Password:", "RESET_PASSWORD"},
                                        std::pair{"Add New User:", "ADD_NEW_USER"},
                                        std::pair{"Delete User(s):", "DELETE_USERS"}}) {
    // The heading's closing paragraph tag is followed directly by the form, with no newline
    // between them.
    EXPECT_TRUE(Has(page, std::string("      <p><font size=\"5\"><b>") + heading +
                              "</b></font></p>      <form method=\"POST\" "
                              "action=\"MervaneConfig.exe?PAGE=" + action + "\">\n"))
        << heading;
  }
  // Authentication is off in the fixture: No is the preselected choice.
  EXPECT_TRUE(Has(page, "<input type=\"radio\" value=\"on\"  name=\"__auth\">Yes&nbsp;\n"));
  EXPECT_TRUE(Has(page, "<input type=\"radio\" name=\"__auth\" value=\"off\" checked>No&nbsp;\n"));

  // Turning authentication on must move the preselected radio button from No to Yes.
  SetAuthState(AUTH_STATE_ON);
  page = site_.Page("PAGE=USER_ACCESS&HULM_SUSER=admin",
                    [](AdminRun& run) { return DisplayUserAccess(run); });
  EXPECT_TRUE(Has(page, "<input type=\"radio\" value=\"on\" checked name=\"__auth\">Yes&nbsp;\n"));
  EXPECT_TRUE(Has(page, "<input type=\"radio\" name=\"__auth\" value=\"off\" >No&nbsp;\n"));
}

TEST_F(UserAccessTest, AuthenticationStateFollowsThePostedChoice) {
  struct Case {
    const char* fields;
    int before;
    const char* shown;
    int after;
  };
  // The posted choice is matched without regard to case, and "yes" counts as on. after is the
  // state read back with AUTH_STATE_QUERY once the page has run.
  const Case cases[] = {
      {"__auth=ON&SetAuth=Submit", AUTH_STATE_OFF, "<p><b>User Authentication Enabled</b></p>\n", 1},
      {"__auth=yes&SetAuth=Submit", AUTH_STATE_OFF, "<p><b>User Authentication Enabled</b></p>\n", 1},
      {"__auth=OfF&SetAuth=Submit", AUTH_STATE_ON, "<p><b>User Authentication Disabled</b></p>\n", 0},
      // No choice posted: nothing changes, whichever the state.
      {"SetAuth=Submit", AUTH_STATE_ON, "<p><b>Error on page</b></p>\n", 1},
      {"__auth=&SetAuth=Submit", AUTH_STATE_OFF, "<p><b>Error on page</b></p>\n", 0},
  };
  for (const Case& c : cases) {
    SetAuthState(c.before);
    const std::string page = site_.Page(std::string("PAGE=AUTH_STATE&HULM_SUSER=admin&") + c.fields,
                                        [](AdminRun& run) { return SetAuthenticationState(run); });
    EXPECT_TRUE(Has(page, "<title>User Account Manager - Set Authentication State</title>")) << c.fields;
    EXPECT_TRUE(Has(page, c.shown)) << c.fields << "\n" << page;
    EXPECT_EQ(SetAuthState(AUTH_STATE_QUERY), c.after) << c.fields;
  }
}

TEST_F(UserAccessTest, AddUserMakesAdministratorsOnlyForTrueInAnyCase) {
  struct Case {
    const char* fields;
    const char* shown;  // with %s for the name as it appears on the page
    const char* shownName;
    int result;
    const char* name;   // the account then held, with its flag
    int adminFlag;
  };
  const char* kAdded = "<p><b>User '%s' added successfully<b></p>\n";
  const char* kLettersOnly =
      "<p><b>Error adding user '%s'. Make sure that the user id and password contain only letters "
      "and numbers. No other characters are allowed.</b></p>\n";
  // The flag is set only when Administrator equals "true" in any case, so "yes" or a missing field
  // gives 0. The existing bob keeps flag 0 despite TRUE. A plus sign decodes to a space and %21
  // decodes to '!', and both are refused.
  const Case cases[] = {
      {"UserID=carol&Password=pw&Administrator=TRUE", kAdded, "carol", 0, "carol", 1},
      {"UserID=dave&Password=pw&Administrator=true", kAdded, "dave", 0, "dave", 1},
      {"UserID=erin&Password=pw&Administrator=tRuE", kAdded, "erin", 0, "erin", 1},
      {"UserID=frank&Password=pw", kAdded, "frank", 0, "frank", 0},  // the box left unticked
      {"UserID=gina&Password=pw&Administrator=yes", kAdded, "gina", 0, "gina", 0},
      {"UserID=bob&Password=other&Administrator=TRUE",
       "<p><b>User '%s' already exists, please choose a different user id and try again.</b></p>\n",
       "bob", AUTH_USER_EXISTS, "bob", 0},
      {"UserID=bad+name&Password=pw", kLettersOnly, "bad name", AUTH_BAD_CHARACTER, nullptr, 0},
      {"UserID=hank&Password=pass%21word", kLettersOnly, "hank", AUTH_BAD_CHARACTER, nullptr, 0},
      // The name is written back as typed, escaped.
      {"UserID=%3Cb%3E&Password=pw", kLettersOnly, "&lt;b&gt;", AUTH_BAD_CHARACTER, nullptr, 0},
  };
  for (const Case& c : cases) {
    int result = -1;
    const std::string page = site_.Page(
        std::string("PAGE=ADD_NEW_USER&HULM_SUSER=admin&") + c.fields + "&AddNewUser=Add+User",
        [](AdminRun& run) { return AddUserAccount(run); }, &result);
    char expected[4096];
    // The expected line is the case's template with the name as the page shows it.
    std::snprintf(expected, sizeof expected, c.shown, c.shownName);
    EXPECT_TRUE(Has(page, expected)) << c.fields << "\n" << page;
    EXPECT_EQ(result, c.result) << c.fields;
    // name is null for refused names, which leave nothing in the store to check.
    if (c.name) {
      EXPECT_EQ(GetUserAdminFlag(c.name), c.adminFlag) << c.fields;
    }
  }
  // Only the accepted names are added, in the order they were added. The duplicate bob and the
  // refused names add no line.
  EXPECT_EQ(Users(), (std::vector<std::string>{"admin", "bob", "carol", "dave", "erin", "frank", "gina"}));
}

TEST_F(UserAccessTest, ResetPasswordTakesThePlainNameAndKeepsTheAdministratorFlag) {
  SetAuthState(AUTH_STATE_ON);
  // The administrator is posted with its " (A)" marker, and the page must use the plain name.
  std::string page = site_.Page(
      "PAGE=RESET_PASSWORD&HULM_SUSER=admin&UserList=admin+%28A%29&NewPassword=fresh2&"
      "ChangePassword=x",
      [](AdminRun& run) { return ResetUserPassword(run); });
  EXPECT_TRUE(Has(page, "<p><b>Password for user 'admin' updated successfully</b></p>\n")) << page;
  int flag = 0;
  // The new password works and the administrator flag read back is still 1.
  EXPECT_EQ(AuthenticateUser("admin", "fresh2", &flag), 0);
  EXPECT_EQ(flag, 1);

  // Both a password with a space and an unknown user fail, and neither changes bob's password,
  // checked after the loop.
  for (const char* fields : {"UserList=bob&NewPassword=two+words", "UserList=nobody&NewPassword=abc"}) {
    int result = 0;
    page = site_.Page(
        std::string("PAGE=RESET_PASSWORD&HULM_SUSER=admin&") + fields,
        [](AdminRun& run) { return ResetUserPassword(run); }, &result);
    EXPECT_TRUE(Has(page, "<p><b>Error updating password for user '")) << fields;
    EXPECT_NE(result, 0) << fields;
  }
  EXPECT_EQ(AuthenticateUser("bob", "pw1", nullptr), 0);
}

TEST_F(UserAccessTest, SignedInAdministratorCannotDeleteOwnAccount) {
  ASSERT_EQ(AddUser("carol", "pw2", 0, 1), 0);
  int result = -1;
  // The signed-in name "Admin" differs in case from the stored "admin", yet its deletion is
  // refused and the page echoes it as signed in. An unknown name and a name with markup get
  // numbered errors, the markup escaped.
  const std::string page = site_.Page(
      "PAGE=DELETE_USERS&HULM_SUSER=Admin&UserList=bob&UserList=admin+%28A%29&UserList=carol+%28A%"
      "29"
      "&UserList=nobody&UserList=%3Cx%3E&DeleteUser=Delete+User%28s%29",
      [](AdminRun& run) { return DeleteUsers(run, "Admin"); }, &result);
  EXPECT_TRUE(Has(page,
                  "<p>Deleting User(s):\n"
                  "  <ul>\n"
                  "    <li>User 'bob' deleted successfully</li>\n"
                  "      <li>Error deleting user 'Admin' because this account is currently being used "
                  "to administer the system.</li>\n"
                  "    <li>User 'carol' deleted successfully</li>\n"
                  "    <li>Error 1005 deleting user 'nobody'</li>\n"
                  "    <li>Error 1008 deleting user '&lt;x&gt;'</li>\n"
                  "    </ul>\n"))
      << page;
  // The page's answer here is AUTH_BAD_CHARACTER, with bob and carol still deleted.
  EXPECT_EQ(result, AUTH_BAD_CHARACTER);
  // carol is deleted even though she holds the administrator flag, so only the signed-in
  // administrator is protected.
  EXPECT_EQ(Users(), std::vector<std::string>{"admin"});
}

TEST_F(UserAccessTest, WithoutSignedInUserEveryChosenAccountMayGo) {
  // With no signed-in user, the administrator may be deleted too.
  const std::string page = site_.Page(
      "PAGE=DELETE_USERS&HULM_SUSER=&UserList=admin+%28A%29&UserList=bob&UserList=&UserList=x",
      [](AdminRun& run) { return DeleteUsers(run, ""); });
  EXPECT_TRUE(Has(page, "    <li>User 'admin' deleted successfully</li>\n"
                        "    <li>User 'bob' deleted successfully</li>\n"
                        "    </ul>\n"))
      << page;
  // Both real accounts are gone, so the store ends empty.
  EXPECT_TRUE(Users().empty());
}

}  // namespace
