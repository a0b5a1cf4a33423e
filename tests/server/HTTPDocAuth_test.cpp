// The gate as the exchange applies it: which requests need credentials, what the store answers
// for the credentials sent, the user name left for the request log, and the lines logged.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ExchangeOverSocket.h"
#include "ServerTestRoot.h"
#include "runtime/TextHelpers.h"
#include "runtime/accounts/UserStore.h"
#include "server/HULM.h"

namespace {

// Returns the Base64 text of `plain`; the inputs here are short names and passwords, well within
// the 1024-byte buffer.
std::string Encoded(const std::string& plain) {
  char encoded[1024];
  Base64Encode(encoded, reinterpret_cast<const unsigned char*>(plain.data()),
               static_cast<int>(plain.size()));
  return encoded;
}

// -1 marks a step that did not run, so `result` stays -1 whenever the gate did not ask for
// credentials.
struct Outcome {
  int required = -1;
  int result = -1;
  std::string userName;
};

// Asks the gate about one request; Authenticate runs only when credentials are required.
Outcome Judge(HULM& server, const std::string& request) {
  Outcome outcome;
  ExchangeOverSocket(server, request, [&](HTTPDoc& exchange) {
    outcome.required = exchange.AuthenticationRequired();
    // Authenticate runs only when credentials are required, which is why the open /NA/ cases
    // expect a result of -1.
    if (outcome.required == 1) outcome.result = exchange.Authenticate();
    outcome.userName = exchange.UserName();
  });
  return outcome;
}

class HTTPDocAuth : public ::testing::Test {
 protected:
  void SetUp() override {
    // The settings file is written first, so it is in place before the server is created.
    root_.WriteSettings("HULM_ListenPort = \"8080\"\n");
    server_ = std::make_unique<HULM>();  // opens the store on conf\user.conf
    // The user file is created with admin and then extended with two more accounts; any failure
    // stops the test before a case runs.
    ASSERT_EQ(CreateUserFile("admin", "secret1"), 0);
    ASSERT_EQ(AddUser("guest", "pass1", 0, 0), 0);
    ASSERT_EQ(AddUser(kLongName.c_str(), "pass2", 0, 0), 0);
  }

  // 63 characters is the longest name the credential split keeps, so a sent name of this plus
  // "XYZ" is cut back to exactly this account.
  const std::string kLongName = std::string(63, 'L');
  ServerTestRoot root_;
  std::unique_ptr<HULM> server_;
};

}  // namespace

TEST_F(HTTPDocAuth, EachRequestIsJudgedOnItsCredentials) {
  const std::string wrong = "Authentication failed for user 'guest', rc = 1001";
  const struct {
    std::string request;
    int required, result;
    std::string userName, logged;
  } cases[] = {
      {"GET /NA/icons/a.gif HTTP/1.1\r\n\r\n", 0, -1, "", ""},
      {"GET /na/Icons/a.gif HTTP/1.1\r\n\r\n", 0, -1, "", ""},
      {"GET / HTTP/1.1\r\n\r\n", 1, 1, "", ""},
      {"GET /x.html HTTP/1.1\r\nAuthorization: Basic " + Encoded("guest") + "\r\n\r\n", 1, 1, "", ""},
      {"GET /x.html HTTP/1.1\r\nAuthorization: Basic " + Encoded("guest:pass1") + "\r\n\r\n", 1, 0,
       "guest", ""},
      {"GET / HTTP/1.1\r\nauthorization: Basic " + Encoded("admin:secret1") + "\r\n\r\n", 1, 0,
       "admin", ""},
      {"GET / HTTP/1.1\r\nAuthorization: Other " + Encoded("guest:pass1") + "\r\n\r\n", 1, 0,
       "guest", ""},
      {"GET / HTTP/1.1\r\nAuthorization: Basic " + Encoded(kLongName + "XYZ:pass2") + "\r\n\r\n", 1,
       0, kLongName, ""},
      {"GET / HTTP/1.1\r\nAuthorization: Basic " + Encoded("guest:nope") + "\r\n\r\n", 1,
       AUTH_WRONG_PASSWORD, "guest", wrong},
      {"GET / HTTP/1.1\r\nAuthorization: Basic " + Encoded("nobody1:pass1") + "\r\n\r\n", 1,
       AUTH_UNKNOWN_USER, "nobody1", "Authentication failed for user 'nobody1', rc = 1002"},
      {"GET / HTTP/1.1\r\nAuthorization: Basic " + Encoded("a\r\nb:x") + "\r\n\r\n", 1,
       AUTH_BAD_CHARACTER, "a\r\nb", "Authentication failed for user 'a\\x0D\\x0Ab', rc = 1008"},
  };
  for (const auto& c : cases) {
    // Each case compares only the log text added while judging its own request, taken from the
    // size before it.
    const std::size_t before = root_.MainLog().size();
    const Outcome outcome = Judge(*server_, c.request);
    EXPECT_EQ(outcome.required, c.required) << c.request;
    EXPECT_EQ(outcome.result, c.result) << c.request;
    EXPECT_EQ(outcome.userName, c.userName) << c.request;
    const std::string logged = root_.MainLog().substr(before);
    if (c.logged.empty()) {
      // "Authentic" covers any authentication line, so a case that expects no log line fails on
      // any such line.
      EXPECT_EQ(logged.find("Authentic"), std::string::npos) << c.request << logged;
    } else {
      // The trailing CR LF makes the match end there, so a name holding CR LF has to appear
      // escaped inside one log line rather than splitting it.
      EXPECT_NE(logged.find(c.logged + "\r\n"), std::string::npos) << c.request << logged;
    }
  }
}

TEST_F(HTTPDocAuth, NothingIsChallengedWhileAuthenticationIsOff) {
  ASSERT_EQ(SetAuthState(AUTH_STATE_OFF), AUTH_STATE_OFF);
  const Outcome outcome = Judge(*server_, "GET /x.html HTTP/1.1\r\n\r\n");
  EXPECT_EQ(outcome.required, 0);
  EXPECT_EQ(outcome.userName, "");
}

TEST_F(HTTPDocAuth, ACorruptedFileRefusesEverybodyOutsideNA) {
  // An appended line the store did not write makes the file corrupted; the reload makes the store
  // read it again.
  root_.Write("conf/user.conf", root_.Read("conf/user.conf") + "edited by hand\n");
  ReloadUserFile();
  const std::string request =
      "GET / HTTP/1.1\r\nAuthorization: Basic " + Encoded("admin:secret1") + "\r\n\r\n";
  // Judged twice so that the corruption error can be required once per attempt, as checked at the
  // end.
  for (int i = 0; i < 2; ++i) {
    const Outcome outcome = Judge(*server_, request);
    EXPECT_EQ(outcome.required, 1);
    EXPECT_EQ(outcome.result, AUTH_CORRUPTED);
  }
  // Even with the store unusable, paths below /NA/ are still open.
  EXPECT_EQ(Judge(*server_, "GET /NA/a.gif HTTP/1.1\r\n\r\n").required, 0);
  const std::string log = root_.MainLog();
  const std::string error =
      "ERROR: Authenticaton file 'USER.CONF' is corrupted, unable to authenticate users!";
  const std::size_t first = log.find(error);
  ASSERT_NE(first, std::string::npos) << log;
  // A second match after the first proves the error is logged on every attempt, not only the
  // first.
  EXPECT_NE(log.find(error, first + 1), std::string::npos) << log;
}
