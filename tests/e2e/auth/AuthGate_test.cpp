// The authentication gate of the running server over an installation with authentication on:
// the page furniture is open, everything else wants Basic credentials, the challenge names the
// realm, wrong credentials are answered after the pause and counted per address, a request
// without credentials is answered at once, and account changes made by another program apply
// without restart.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "runtime/TextHelpers.h"
#include "tests/e2e/support/Files.h"
#include "tests/e2e/support/Installation.h"
#include "tests/e2e/support/Process.h"
#include "tests/e2e/support/RawHttp.h"
#include "tests/e2e/support/Server.h"

using namespace e2e;
using Clock = std::chrono::steady_clock;

namespace {

constexpr const char* kAdmin = "boss";
constexpr const char* kPassword = "Gate2Keeper";
constexpr const char* kPage = "<html><body>the library</body></html>\n";

std::string Credentials(const std::string& name, const std::string& password) {
  const std::string plain = name + ":" + password;
  char encoded[256];
  Base64Encode(encoded, reinterpret_cast<const unsigned char*>(plain.data()),
               static_cast<int>(plain.size()));
  return "Authorization: Basic " + std::string(encoded) + "\r\n";
}

std::string Get(const std::string& url, const std::string& headers = {}) {
  return "GET " + url + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + headers + "\r\n";
}

// An installation with authentication on, a default document and a CGI program that answers
// with its arguments text, served by a running server.
class GatedServer : public ::testing::Test {
 protected:
  void SetUp() override {
    Configure();
    ASSERT_TRUE(installation_.Ok()) << installation_.Output();
    ASSERT_TRUE(WriteFile(installation_.Path("htdocs/Default.html"), kPage));
    const std::string echo = installation_.Path("cgi-bin/args.exe");
    ASSERT_TRUE(WriteFile(echo, "#!/bin/sh\nprintf 'HTTP/1.0 200 OK\\n\\n%s' \"$1\"\n"));
    chmod(echo.c_str(), 0755);
    ASSERT_TRUE(server_.Start()) << server_.ConsoleOutput();
  }

  // Settings before the server starts. Waiting for a new account polls with credentials the
  // server does not know yet: those polls must not hold the test's address.
  virtual void Configure() { installation_.SetSetting("HULM_AuthFailLimit", "1000"); }

  std::string MainLog() const { return installation_.ReadLog("HULM.log"); }

  Installation installation_{{"--admin", kAdmin, "--password", kPassword, "--auth", "on"}};
  Server server_{installation_};
};

// Sends the request and tells how long the first byte of the answer took.
struct TimedAnswer {
  std::string bytes;
  std::chrono::milliseconds firstByte{0};
};
TimedAnswer TimedExchange(std::uint16_t port, const std::string& request) {
  TimedAnswer answer;
  Connection connection;
  if (!connection.Open(port)) return answer;
  const auto start = Clock::now();
  connection.Send(request);
  answer.bytes = connection.ReadSome(std::chrono::seconds(20));
  answer.firstByte = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
  answer.bytes += connection.ReadToClose(std::chrono::seconds(5));
  return answer;
}

// Sends the request on a new connection every 200 ms, without waiting for the refusals (each
// takes 3 s), until one is answered with anything but the challenge. How long after the call that
// request was sent; -1 ms when none was accepted within 10 s.
std::chrono::milliseconds UntilAccepted(std::uint16_t port, const std::string& request) {
  struct Try {
    std::unique_ptr<Connection> connection;
    Clock::time_point sent;
  };
  std::vector<Try> tries;
  const auto start = Clock::now();
  while (Clock::now() - start < std::chrono::seconds(10)) {
    Try next{std::make_unique<Connection>(), Clock::now()};
    if (next.connection->Open(port) && next.connection->Send(request)) tries.push_back(std::move(next));
    const auto until = Clock::now() + std::chrono::milliseconds(200);
    while (Clock::now() < until) {
      for (auto& t : tries) {
        const std::string answer = t.connection->ReadSome(std::chrono::milliseconds(0));
        if (!answer.empty() && answer.rfind("HTTP/1.1 401 ", 0) != 0) {
          return std::chrono::duration_cast<std::chrono::milliseconds>(t.sent - start);
        }
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  return std::chrono::milliseconds(-1);
}

}  // namespace

TEST_F(GatedServer, FurnitureIsOpenAndEverythingElseWantsCredentials) {
  const std::uint16_t port = installation_.Port();
  // The two refusals pause on their own workers, side by side.
  auto bare = std::async(std::launch::async, [&] { return TimedExchange(port, Get("/")); });
  auto wrong = std::async(std::launch::async, [&] {
    return TimedExchange(port, Get("/", Credentials(kAdmin, "NotThePassword")));
  });

  const RawResponse icon = Exchange(port, Get("/na/Icons/Folder.gif"));
  EXPECT_EQ(icon.StatusLine(), "HTTP/1.1 200 OK");
  EXPECT_EQ(icon.Body(), ReadFile(installation_.Path("htdocs/NA/icons/Folder.gif")));

  const RawResponse page = Exchange(port, Get("/", Credentials(kAdmin, kPassword)));
  EXPECT_EQ(page.StatusLine(), "HTTP/1.1 200 OK");
  EXPECT_EQ(page.Body(), kPage);

  // The user name reaches the program's arguments and the request log.
  const RawResponse program = Exchange(port, Get("/args.exe?A=1", Credentials(kAdmin, kPassword)));
  EXPECT_EQ(program.bytes,
            "HTTP/1.0 200 OK\n\nA=1&HULM_SUSER=boss&HULM_METHOD=GET&HULM_HOST=127.0.0.1&HULM_ORIGIN=");
  EXPECT_TRUE(WaitFor([&] {
    const std::string log = installation_.ReadLog("HULMRequest.log");
    return log.find("boss(127.0.0.1) GET /args.exe?A=1\r\n") != std::string::npos &&
           log.find(" (127.0.0.1) GET /na/Icons/Folder.gif\r\n") != std::string::npos;
  })) << installation_.ReadLog("HULMRequest.log");

  const std::string challenge =
      "HTTP/1.1 401 Unauthorized\r\nWWW-Authenticate: Basic realm=\"HULM\"\r\n\r\n";
  // No credentials is no guess: the first request of every visit is answered at once.
  const TimedAnswer refused = bare.get();
  EXPECT_EQ(refused.bytes, challenge);
  EXPECT_LT(refused.firstByte.count(), 1000);
  const TimedAnswer misspelt = wrong.get();
  EXPECT_EQ(misspelt.bytes, challenge);
  EXPECT_GE(misspelt.firstByte.count(), 3000);

  const std::string log = MainLog();
  EXPECT_NE(log.find("Authentication failed for user 'boss', rc = 1001\r\n"), std::string::npos)
      << log;
  // The request without credentials is refused without a line.
  EXPECT_EQ(log.find("Authentication failed for user ''"), std::string::npos) << log;
}

TEST_F(GatedServer, AccountChangesByAnotherProgramApplyWithoutRestart) {
  const std::vector<std::string> environment = installation_.Environment();
  const std::string users = installation_.Path("bin/HulmUsers");

  const RunResult added =
      RunProgram({users, "add", "newbie", "--password", "Fresh2Start"}, environment);
  ASSERT_EQ(added.exitCode, 0) << added.out << added.err;
  const auto accepted = UntilAccepted(installation_.Port(),
                                      Get("/", Credentials("newbie", "Fresh2Start")));
  ASSERT_GE(accepted.count(), 0) << "the new account was never accepted\n" << MainLog();
  // The store reloads its file 2 s after the change; a busy machine may add a little.
  EXPECT_LE(accepted.count(), 4000);
  std::printf("new account accepted %lld ms after HulmUsers ended\n",
              static_cast<long long>(accepted.count()));

  ASSERT_EQ(RunProgram({users, "auth", "off"}, environment).exitCode, 0);
  const auto open = UntilAccepted(installation_.Port(), Get("/args.exe"));
  ASSERT_GE(open.count(), 0) << "authentication was never switched off\n" << MainLog();
  EXPECT_LE(open.count(), 4000);
  EXPECT_EQ(Exchange(installation_.Port(), Get("/args.exe")).bytes,
            "HTTP/1.0 200 OK\n\n&HULM_SUSER=&HULM_METHOD=GET&HULM_HOST=127.0.0.1&HULM_ORIGIN=");
}

// Three failures within five minutes hold the guessing address; others sign in as ever.
class FailLimit : public GatedServer {
 protected:
  void Configure() override {
    installation_.SetSetting("HULM_AuthFailLimit", "3");
    installation_.SetSetting("HULM_AuthFailWindow", "300");
  }
};

TEST_F(FailLimit, AnAddressOverTheLimitIsRefusedAtOnceWithoutACheck) {
  const std::uint16_t port = installation_.Port();
  const auto guess = [&](int n) {
    RawRequest request;
    request.segments = {Get("/", Credentials(kAdmin, "guess" + std::to_string(n)))};
    request.source = "127.0.0.2";
    return Exchange(port, request);
  };
  // Twelve guesses at once from one address: only three are ever checked.
  std::vector<std::future<RawResponse>> guesses;
  for (int n = 0; n < 12; ++n) {
    guesses.push_back(std::async(std::launch::async, guess, n));
  }
  for (auto& g : guesses) EXPECT_EQ(g.get().StatusLine(), "HTTP/1.1 401 Unauthorized");

  // Now even the right password from that address is refused, at once and unchecked.
  RawRequest right;
  right.segments = {Get("/", Credentials(kAdmin, kPassword))};
  right.source = "127.0.0.2";
  const auto start = Clock::now();
  EXPECT_EQ(Exchange(port, right).StatusLine(), "HTTP/1.1 401 Unauthorized");
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(1));

  // The owner at another address is not held up.
  right.source = "127.0.0.3";
  const auto owner = Clock::now();
  EXPECT_EQ(Exchange(port, right).StatusLine(), "HTTP/1.1 200 OK");
  EXPECT_LT(Clock::now() - owner, std::chrono::seconds(1));

  const std::string log = MainLog();
  std::size_t checks = 0;
  for (std::size_t at = log.find("Authentication failed for user 'boss'"); at != std::string::npos;
       at = log.find("Authentication failed for user 'boss'", at + 1)) {
    ++checks;
  }
  EXPECT_EQ(checks, 3u) << log;
  const std::string hold =
      "Sign-ins from 127.0.0.2 refused without a check for 300 seconds after 3 failures\r\n";
  const std::size_t first = log.find(hold);
  EXPECT_NE(first, std::string::npos) << log;
  EXPECT_EQ(log.find(hold, first + 1), std::string::npos) << log;
}
