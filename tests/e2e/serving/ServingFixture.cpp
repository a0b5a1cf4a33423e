/*
 * Sets up one installation and one server per suite and gives the tests small helpers to talk to
 * them. SetUpTestSuite builds the document tree and the CGI copies, then starts the server. If the
 * installation or the start fails, server_ stays null, so SetUp stops each test with a message
 * instead of letting it dereference nothing. Ask sends its whole request as one segment and
 * returns everything up to the close. Get, LogShows and Document build on the installation, so
 * they need SetUpTestSuite to have run first.
 */
#include "tests/e2e/serving/ServingFixture.h"

#include <filesystem>

#include "tests/e2e/support/Files.h"

std::unique_ptr<e2e::Installation> ServingTest::installation_;
std::unique_ptr<e2e::Server> ServingTest::server_;

void ServingTest::SetUpTestSuite() {
  installation_ = std::make_unique<e2e::Installation>();
  // Returning here leaves server_ null, and the first assertion in SetUp then fails every test of
  // the suite.
  if (!installation_->Ok()) return;
  e2e::WriteFile(installation_->Path("htdocs/a b.txt"), "a b");
  std::string large;
  // This yields "0,1,2,...", and it stops at the first size of at least 300000 bytes, so the file
  // ends a little past that mark.
  for (int i = 0; large.size() < 300000; ++i) large += std::to_string(i) + ",";
  e2e::WriteFile(installation_->Path("htdocs/large.dat"), large);
  std::filesystem::create_directories(installation_->Path("htdocs/sub"));
  for (const char* place : {"cgi-bin/fixture.exe", "cgi-bin/LA/fixture.exe"}) {
    // copy_file does not create folders, and the LA copy needs cgi-bin/LA to exist first.
    std::filesystem::create_directories(
        std::filesystem::path(installation_->Path(place)).parent_path());
    std::filesystem::copy_file(HULM_CGI_FIXTURE, installation_->Path(place),
                               std::filesystem::copy_options::overwrite_existing);
  }
  server_ = std::make_unique<e2e::Server>(*installation_);
  // A null server_ is what SetUp checks, so a failed start fails each test rather than the suite
  // setup.
  if (!server_->Start()) server_.reset();
}

void ServingTest::TearDownTestSuite() {
  server_.reset();
  installation_.reset();
}

void ServingTest::SetUp() {
  ASSERT_TRUE(installation_ && installation_->Ok());
  ASSERT_TRUE(server_ != nullptr) << "the server did not start";
}

e2e::RawResponse ServingTest::Ask(const std::string& request, const std::string& address,
                                  const std::string& source) {
  e2e::RawRequest raw;
  raw.segments = {request};
  raw.address = address;
  raw.source = source;
  return e2e::Exchange(Port(), raw);
}

e2e::RawResponse ServingTest::Get(const std::string& url) {
  return Ask("GET " + url + " HTTP/1.1\r\nHost: localhost\r\n\r\n");
}

bool ServingTest::LogShows(const std::string& log, const std::string& text) {
  // This polls the whole log through WaitFor until the text appears. It gives false only when the
  // wait limit passes first.
  return e2e::WaitFor([&] { return installation_->ReadLog(log).find(text) != std::string::npos; });
}

std::string ServingTest::Document(const std::string& relative) {
  return e2e::ReadFile(installation_->Path("htdocs/" + relative));
}
