// Requests that change something, sent to the running server as a browser sends them: the bare
// GET that an <img> on any page makes, another web site's form, and the form of the server's own
// page. Browsers resend Basic credentials by themselves, so only the last may change anything.
#include <gtest/gtest.h>

#include <string>

#include "runtime/TextHelpers.h"
#include "tests/e2e/support/Files.h"
#include "tests/e2e/support/Installation.h"
#include "tests/e2e/support/RawHttp.h"
#include "tests/e2e/support/Server.h"

using namespace e2e;

namespace {

constexpr const char* kAdmin = "boss";
constexpr const char* kPassword = "Gate2Keeper";

// "boss:Gate2Keeper" is 16 bytes, which encode to 24 Base64 characters, well inside the 256-byte
// buffer.
std::string Credentials() {
  const std::string plain = std::string(kAdmin) + ":" + kPassword;
  char encoded[256];
  Base64Encode(encoded, reinterpret_cast<const unsigned char*>(plain.data()),
               static_cast<int>(plain.size()));
  return "Authorization: Basic " + std::string(encoded) + "\r\n";
}

bool Has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// Each test gets a fresh installation with authentication on and the administrator account, and
// SetUp starts its server.
class StateChanges : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(installation_.Ok()) << installation_.Output();
    ASSERT_TRUE(server_.Start()) << server_.ConsoleOutput();
  }

  // The Host header as the server's own pages would send it. Own is the origin the server must
  // find in Origin or Referer to accept a change.
  std::string Host() const { return "127.0.0.1:" + std::to_string(installation_.Port()); }
  std::string Own() const { return "http://" + Host(); }

  // A form post with the administrator's credentials; `header` is an Origin or Referer line.
  std::string Post(const std::string& url, const std::string& body, const std::string& header) {
    // Credentials are always sent, as a browser resends them by itself, so acceptance hinges only
    // on the method and the Origin or Referer line. Content-Length comes from body.size(), so the
    // server reads the whole body.
    const std::string request = "POST " + url + " HTTP/1.1\r\nHost: " + Host() + "\r\n" +
                                Credentials() + header +
                                "Content-Type: application/x-www-form-urlencoded\r\n"
                                "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" +
                                body;
    return Exchange(installation_.Port(), request).bytes;
  }
  // No Origin or Referer, like the request an <img> makes.
  std::string Get(const std::string& url) {
    return Exchange(installation_.Port(),
                    "GET " + url + " HTTP/1.1\r\nHost: " + Host() + "\r\n" + Credentials() + "\r\n")
        .bytes;
  }

  // Snapshots of the files the refused actions could change; comparing them before and after
  // proves nothing was written.
  std::string Users() const { return ReadFile(installation_.Path("conf/user.conf")); }
  std::string Settings() const { return ReadFile(installation_.Path("cgi-bin/Mervane.cfg")); }
  std::string Index() const { return ReadFile(installation_.Path("cgi-bin/Mervane.Idx")); }
  std::string ConfigLog() const { return installation_.ReadLog("MervaneConfig.log"); }
  std::string ListingLog() const { return installation_.ReadLog("MervaneListing.log"); }

  Installation installation_{{"--admin", kAdmin, "--password", kPassword, "--auth", "on"}};
  Server server_{installation_};
};

TEST_F(StateChanges, OnlyTheFormsOfThisServersOwnPagesChangeAnything) {
  // Taken before any request, so that a write by any later refusal shows up.
  const std::string users = Users();
  const std::string settings = Settings();
  const std::string index = Index();

  // The <img> that once set the signed-in user's password to empty.
  const std::string bare = Get("/MervaneListing.exe?PAGE=ChangePassword");
  // The refusal answers with the page's own error text rather than an Access Denied page, and the
  // log records the method and the empty origin.
  EXPECT_TRUE(Has(bare, "Invalid user information, unable to change password")) << bare;
  EXPECT_TRUE(Has(ListingLog(), "Refused ChangePassword for user 'boss': not a POST from this "
                                "server's pages (method 'GET', origin '')"))
      << ListingLog();

  const std::string evil = "Origin: http://evil.example\r\n";
  const std::string password =
      Post("/MervaneListing.exe?PAGE=ChangePassword",
           "NewPassword1=&NewPassword2=&ChangePassword=Submit", evil);
  EXPECT_TRUE(Has(password, "Invalid user information, unable to change password")) << password;
  EXPECT_TRUE(Has(ListingLog(), "(method 'POST', origin 'http://evil.example')")) << ListingLog();

  // Each administrative action with a body that would change state if accepted, such as switching
  // authentication off, adding an administrator or deleting the only administrator.
  const struct {
    const char* page;
    const char* body;
  } actions[] = {
      {"AUTH_STATE", "__auth=off&SetAuth=Submit"},
      {"RESET_PASSWORD", "UserList=boss+%28A%29&NewPassword=x1&ChangePassword=Reset+Password"},
      {"ADD_NEW_USER", "UserID=mallory&Password=x1&Administrator=TRUE&AddNewUser=Add+User"},
      {"DELETE_USERS", "UserList=boss+%28A%29&DeleteUser=Delete+User%28s%29"},
      {"DISPLAY_SETUP_UPDATE", "Omit=x&ThumbnailRows=1&ThumbnailColumns=1&ThumbnailWidth=99"
                               "&ThumbnailHeight=99&Submit=Submit"},
      {"DISPLAY_SETUP_RESET_DEFAULTS", "Submit=Reset+All+Fields+to+Default+Values"},
      {"BUILD_INDEX", "Build=Index"},
      {"BUILD_THUMBNAILS", "Build=Thumbnails"},
  };
  for (const auto& action : actions) {
    const std::string url = std::string("/MervaneConfig.exe?PAGE=") + action.page;
    // Three foreign sources per action: a foreign Origin, a foreign Referer alone, and the literal
    // Origin "null". All three must be denied.
    for (const std::string& from : {evil, std::string("Referer: http://evil.example/x.html\r\n"),
                                    std::string("Origin: null\r\n")}) {
      const std::string answer = Post(url, action.body, from);
      EXPECT_TRUE(Has(answer, "<title>Access Denied</title>")) << action.page << " " << answer;
    }
    // Only the foreign-Origin refusal is looked up in the log, since its line names that origin.
    EXPECT_TRUE(Has(ConfigLog(), std::string("Refused ") + action.page +
                                     " by user 'boss': not a POST from this server's pages "
                                     "(method 'POST', origin 'http://evil.example')"))
        << ConfigLog();
  }
  // Eight actions times three sources make 24 refused posts, and none of them may have changed a
  // file.
  EXPECT_EQ(Users(), users);
  EXPECT_EQ(Settings(), settings);
  EXPECT_EQ(Index(), index);

  // The same forms from the pages' own origin, named by Origin or by Referer alone.
  EXPECT_TRUE(Has(Post("/MervaneConfig.exe?PAGE=ADD_NEW_USER",
                       "UserID=carol&Password=x1&AddNewUser=Add+User", "Origin: " + Own() + "\r\n"),
                  "User 'carol' added successfully"));
  EXPECT_NE(Users(), users);
  // A Referer on the server's own origin is enough without any Origin header.
  const std::string built = Post("/MervaneConfig.exe?PAGE=BUILD_INDEX", "Build=Index",
                                 "Referer: " + Own() + "/MervaneConfig.exe?\r\n");
  EXPECT_FALSE(Has(built, "Access Denied")) << built;
  EXPECT_TRUE(Has(built, "</html>")) << built;
  EXPECT_TRUE(FileExists(installation_.Path("cgi-bin/Mervane.Idx")));
  const std::string changed =
      Post("/MervaneListing.exe?PAGE=ChangePassword",
           "NewPassword1=Fresh2&NewPassword2=Fresh2&ChangePassword=Submit",
           "Referer: " + Own() + "/MervaneListing.exe?PAGE=ChangePasswordUserInputPage\r\n");
  // A matching Origin or Referer also lets the password change through, unlike the bare GET and
  // the foreign post above.
  EXPECT_TRUE(Has(changed, "Password for user 'boss' updated successfully")) << changed;
}

}  // namespace
