// A CGI program that falls silent is ended after HULM_CGITimeout seconds, with everything it
// started, and reaped; the browser gets a 504 when nothing was sent yet, else the end of what was.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>

#include "tests/e2e/support/Files.h"
#include "tests/e2e/support/Installation.h"
#include "tests/e2e/support/RawHttp.h"
#include "tests/e2e/support/Server.h"

namespace {

// True once the process is gone or only a zombie (ended, not yet reaped by its new parent).
bool Ended(pid_t pid) {
  if (pid <= 0) return false;
  if (::kill(pid, 0) != 0) return true;
  const std::string stat = e2e::ReadFile("/proc/" + std::to_string(pid) + "/stat");
  const std::size_t close = stat.rfind(')');
  return close != std::string::npos && stat.size() > close + 2 && stat[close + 2] == 'Z';
}

}  // namespace

class CgiTimeout : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    installation_ = std::make_unique<e2e::Installation>();
    if (!installation_->Ok()) return;
    installation_->SetSetting("HULM_CGITimeout", "2");
    std::filesystem::copy_file(HULM_CGI_FIXTURE, installation_->Path("cgi-bin/fixture.exe"),
                               std::filesystem::copy_options::overwrite_existing);
    server_ = std::make_unique<e2e::Server>(*installation_);
    if (!server_->Start()) server_.reset();
  }
  static void TearDownTestSuite() {
    server_.reset();
    installation_.reset();
  }
  void SetUp() override { ASSERT_TRUE(server_ != nullptr) << "the server did not start"; }

  static e2e::RawResponse Get(const std::string& url) {
    e2e::RawRequest request;
    request.segments = {"GET " + url + " HTTP/1.1\r\nHost: localhost\r\n\r\n"};
    request.limit = std::chrono::seconds(30);
    return e2e::Exchange(installation_->Port(), request);
  }

  static inline std::unique_ptr<e2e::Installation> installation_;
  static inline std::unique_ptr<e2e::Server> server_;
};

TEST_F(CgiTimeout, ASilentProgramAndItsChildAreEndedAndReapedWith504) {
  const std::string ids = installation_->Path("hang.ids");
  const auto start = std::chrono::steady_clock::now();
  const e2e::RawResponse response = Get("/fixture.exe?hang:" + ids);
  const auto took = std::chrono::steady_clock::now() - start;
  EXPECT_FALSE(response.timedOut);
  EXPECT_EQ(response.StatusLine(), "HTTP/1.1 504 Gateway Timeout");
  EXPECT_NE(response.Body().find("<TITLE>504 Gateway Timeout</TITLE>"), std::string::npos);
  EXPECT_GE(took, std::chrono::milliseconds(1900));

  pid_t program = 0, child = 0;
  std::istringstream(e2e::ReadFile(ids)) >> program >> child;
  ASSERT_GT(program, 0);
  // The server reaped its program: no process, not even a zombie, is left of it.
  EXPECT_TRUE(e2e::WaitFor([&] { return ::kill(program, 0) != 0; })) << program;
  EXPECT_TRUE(e2e::WaitFor([&] { return Ended(child); })) << child;
  EXPECT_TRUE(e2e::WaitFor([&] {
    return installation_->ReadLog("HULM.log").find("fixture.exe' wrote nothing for 2 seconds and "
                                                   "was ended") != std::string::npos;
  }));
}

TEST_F(CgiTimeout, AProgramThatFallsSilentAfterItsFirstPartEndsTheResponseThere) {
  const e2e::RawResponse response = Get("/fixture.exe?stall");
  EXPECT_FALSE(response.timedOut);
  EXPECT_EQ(response.bytes, "HTTP/1.0 200 OK\n\nfirst part\n");
}
