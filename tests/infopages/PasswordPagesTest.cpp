// The password form and the password change through the real listing program, over an
// installation whose user file has authentication on and the users admin and bob.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "InfoPagesSite.h"
#include "platform/Path.h"
#include "runtime/accounts/UserStore.h"
#include "tests/common/WebForms.h"
#include "tools/users/UsersCommand.h"

namespace {

constexpr const char* kChanged = "<hr><p><b>Password for user 'bob' updated successfully</b></p>";
constexpr const char* kRefusedByStore =
    "<hr><p><b>Error updating password for user 'bob'. Passwords can contain any combination of "
    "letters or numbers, no other characters are permitted.</b></p>";
constexpr const char* kNoUser = "<hr><p>Invalid user information, unable to change password</p>";
constexpr const char* kMismatch =
    "<hr><p>Password verification failure. The password and re-entered password do not match.\n"
    "Please use the back button on the browser and retype your password.\n"
    "Make sure that you use the same case when re-entering your password the second time.</p>\n";

class PasswordPagesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallHelpDocuments(site_);
    const std::string file = UserFile();
    std::vector<const char*> add = {"HulmUsers", "--file", file.c_str(), "add",
                                    "bob",       "--password", "old1"};
    ASSERT_EQ(RunUsersCommand(static_cast<int>(add.size()), add.data(), stdin, stdout, stderr),
              kUsersOk);
  }

  std::string UserFile() const { return (site_.Root() / "conf" / "user.conf").string(); }

  // The store's answer for these credentials, from the user file as it is now on disk.
  int Authenticate(const char* name, const char* password) const {
    OpenUserStore(platform::InternalPath(UserFile()).c_str());
    return AuthenticateUser(name, password, nullptr);
  }

  // The argument our server builds for the form's post: query, user pair, the request's pairs
  // (by default those of the form posted from the password page itself), posted fields.
  static std::string Posted(const std::string& fields, const std::string& user = "bob",
                            const std::string& requestPairs = webforms::kSameOriginPost) {
    return "PAGE=ChangePassword&HULM_SUSER=" + user + requestPairs + "&" + fields +
           "&ChangePassword=Submit";
  }

  ListingInstallation site_{true};
};

TEST_F(PasswordPagesTest, FormPostsBothEntriesToThePasswordChange) {
  const ListingRun run = site_.Run("PAGE=ChangePasswordUserInputPage&HULM_SUSER=bob");
  EXPECT_EQ(FixedPageBody(run.page),
            "<hr><form method=\"POST\" action=\"MervaneListing.exe?PAGE=ChangePassword\">\n"
            "  <p>Enter New Password:&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp; <input "
            "type=\"password\" name=\"NewPassword1\" size=\"20\"></p>\n"
            "  <p>Re-Enter New Password:&nbsp;&nbsp; <input type=\"password\" "
            "name=\"NewPassword2\" size=\"20\"></p>\n"
            "  <p>&nbsp;</p>\n"
            "  <p><input type=\"submit\" value=\"Submit\" name=\"ChangePassword\"><input "
            "type=\"reset\" value=\"Reset\" name=\"B2\"></p>\n"
            "</form>\n"
            "<p>&nbsp;</p>\n");
  EXPECT_NE(run.page.find("<title>Lumarel - Change Password</title>"), std::string::npos);
}

TEST_F(PasswordPagesTest, ChangedPasswordWorksAndTheOldOneNoLonger) {
  ASSERT_EQ(Authenticate("bob", "old1"), 0);
  const ListingRun run = site_.Run(Posted("NewPassword1=Summer2004&NewPassword2=Summer2004"));
  EXPECT_EQ(FixedPageBody(run.page), kChanged);
  EXPECT_NE(run.page.find("<title>Lumarel - Password Updated</title>"), std::string::npos);
  EXPECT_EQ(Authenticate("bob", "Summer2004"), 0);
  EXPECT_EQ(Authenticate("bob", "old1"), AUTH_WRONG_PASSWORD);
  EXPECT_EQ(Authenticate("bob", "summer2004"), AUTH_WRONG_PASSWORD);
  EXPECT_EQ(Authenticate("admin", "secret"), 0) << "the other accounts stay as they were";
  EXPECT_EQ(site_.Log(), "");
}

TEST_F(PasswordPagesTest, TwoEmptyEntriesGiveAnEmptyPassword) {
  const ListingRun run = site_.Run(Posted("NewPassword1=&NewPassword2="));
  EXPECT_EQ(FixedPageBody(run.page), kChanged);
  EXPECT_EQ(Authenticate("bob", ""), 0);
}

TEST_F(PasswordPagesTest, RefusalsNameTheirReasonAndKeepEveryPassword) {
  struct Case {
    std::string argument;
    const char* body;
  };
  const Case cases[] = {
      // The two entries differ only in the case of one letter.
      {Posted("NewPassword1=Summer2004&NewPassword2=summer2004"), kMismatch},
      // A form without both entries asks for nothing.
      {Posted("NewPassword1=Summer2004"), kNoUser},
      {Posted("NewPassword2="), kNoUser},
      {Posted(""), kNoUser},
      // Blanks and punctuation, plain and encoded as browsers send them.
      {Posted("NewPassword1=new+pass&NewPassword2=new+pass"), kRefusedByStore},
      {Posted("NewPassword1=a.b&NewPassword2=a.b"), kRefusedByStore},
      {Posted("NewPassword1=x%26y&NewPassword2=x%26y"), kRefusedByStore},
      {Posted("NewPassword1=" + std::string(64, 'a') + "&NewPassword2=" + std::string(64, 'a')),
       kRefusedByStore},
      // No signed-in user.
      {Posted("NewPassword1=a&NewPassword2=a", ""), kNoUser},
      {"PAGE=ChangePassword&NewPassword1=a&NewPassword2=a", kNoUser},
      // The query or the form naming a user besides the one the server appended: nobody's
      // password changes, the administrator's least of all.
      {"PAGE=ChangePassword&HULM_SUSER=admin&HULM_SUSER=bob&NewPassword1=a&NewPassword2=a",
       kNoUser},
      {"PAGE=ChangePassword&HULM_SUSER=bob&NewPassword1=a&NewPassword2=a&hulm_suser=admin",
       kNoUser},
      {"PAGE=ChangePassword& HULM_SUSER=admin&HULM_SUSER=bob&NewPassword1=a&NewPassword2=a",
       kNoUser},
      // A quote opened in the query would hide the server's pair from the argument reader.
      {"PAGE=ChangePassword&'x=&HULM_SUSER=bob&y'=1&HULM_SUSER=admin&NewPassword1=a&NewPassword2=a",
       kNoUser},
  };
  for (const Case& c : cases) {
    const ListingRun run = site_.Run(c.argument);
    EXPECT_EQ(FixedPageBody(run.page), c.body) << c.argument;
    EXPECT_EQ(run.exitCode, 0) << c.argument;
    EXPECT_EQ(Authenticate("bob", "old1"), 0) << c.argument;
    EXPECT_EQ(Authenticate("admin", "secret"), 0) << c.argument;
  }
}

// Browsers resend Basic credentials by themselves, so an <img> or a form on any page the user
// opens reaches the password change: only the form of this server's own page changes anything.
TEST_F(PasswordPagesTest, OnlyTheFormOfThisServersOwnPageChangesThePassword) {
  struct Case {
    std::string argument;
    const char* logged;  // the end of the log line
  };
  const Case cases[] = {
      // The bare GET of a link or an <img> that once set the password to empty.
      {"PAGE=ChangePassword&HULM_SUSER=bob" + webforms::kPlainGet, "(method 'GET', origin '')"},
      {"PAGE=ChangePassword&NewPassword1=&NewPassword2=&HULM_SUSER=bob" + webforms::kPlainGet,
       "(method 'GET', origin '')"},
      // Another site's form, and one that claims the server's pairs itself.
      {Posted("NewPassword1=a&NewPassword2=a", "bob", webforms::kCrossSitePost),
       "(method 'POST', origin 'http://evil.example')"},
      {Posted("NewPassword1=a&NewPassword2=a" + webforms::kSameOriginPost, "bob",
              webforms::kCrossSitePost),
       "(method '', origin '')"},
  };
  for (const Case& c : cases) {
    const ListingRun run = site_.Run(c.argument);
    EXPECT_EQ(FixedPageBody(run.page), kNoUser) << c.argument;
    EXPECT_NE(site_.Log().find(std::string("Refused ChangePassword for user 'bob': not a POST "
                                           "from this server's pages ") + c.logged),
              std::string::npos)
        << site_.Log();
    EXPECT_EQ(Authenticate("bob", "old1"), 0) << c.argument;
    EXPECT_EQ(Authenticate("bob", ""), AUTH_WRONG_PASSWORD) << c.argument;
  }
}

TEST_F(PasswordPagesTest, ReflectedUserNameIsEscaped) {
  const ListingRun run =
      site_.Run(Posted("NewPassword1=a&NewPassword2=a", "%3Cb%3E%22x%22%26"));
  EXPECT_EQ(FixedPageBody(run.page),
            "<hr><p><b>Error updating password for user '&lt;b&gt;&quot;x&quot;&amp;'. Passwords "
            "can contain any combination of letters or numbers, no other characters are "
            "permitted.</b></p>");
}

TEST_F(PasswordPagesTest, PasswordPagesAreOfferedOnlyWhileAuthenticationIsOn) {
  const std::string file = UserFile();
  std::vector<const char*> off = {"HulmUsers", "--file", file.c_str(), "auth", "off"};
  ASSERT_EQ(RunUsersCommand(static_cast<int>(off.size()), off.data(), stdin, stdout, stderr),
            kUsersOk);
  for (const std::string& argument :
       {std::string("PAGE=ChangePasswordUserInputPage&HULM_SUSER=bob"),
        Posted("NewPassword1=a&NewPassword2=a")}) {
    const ListingRun run = site_.Run(argument);
    EXPECT_NE(run.page.find("<title>Lumarel - Listing</title>"), std::string::npos) << argument;
    EXPECT_EQ(run.page.find("NewPassword1"), std::string::npos) << argument;
    EXPECT_EQ(run.page.find("updated successfully"), std::string::npos) << argument;
  }
}

}  // namespace
