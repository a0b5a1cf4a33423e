// The CGI road's relay: what a program is given (argument, working folder, silent input) and
// that everything it writes reaches the browser whole, in order and as soon as it is written.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "tests/e2e/serving/ServingFixture.h"
#include "tests/e2e/support/Files.h"

using e2e::RawResponse;

class CgiRelay : public ServingTest {};

TEST_F(CgiRelay, TheProgramGetsOneArgumentItsHomeAndASilentInput) {
  const RawResponse echo = Get("/fixture.exe?echo&A=1+2%20x");
  EXPECT_EQ(echo.bytes, "HTTP/1.0 200 OK\n\nargc=2\ncwd=" + Installation().Root() +
                            "/cgi-bin\narg=[echo&A=1+2%20x&HULM_SUSER=" + kGetPairs + "]");

  // Without a query: only the user part (".exe" makes the URL a program by itself).
  EXPECT_TRUE(Get("/fixture.exe").bytes.ends_with("\narg=[&HULM_SUSER=" + kGetPairs + "]"));
  const RawResponse input = Get("/fixture.exe?stdin");
  EXPECT_TRUE(input.bytes.ends_with("\n\nsilent")) << input.bytes;

  // A command line far beyond 1,024 bytes arrives whole; beyond the arguments buffer it is
  // refused with a log line.
  const std::string longQuery = "echo&L=" + std::string(8000, 'q');
  EXPECT_TRUE(Get("/fixture.exe?" + longQuery).bytes.ends_with("arg=[" + longQuery + "&HULM_SUSER=" + kGetPairs + "]"));
  const RawResponse tooLong = Get("/fixture.exe?echo&L=" + std::string(17000, 'q'));
  EXPECT_EQ(tooLong.bytes, "");
  EXPECT_TRUE(LogShows("HULM.log", "Buffer overflow in Reply() - "));
}

TEST_F(CgiRelay, APostBodyThatComesLaterReachesTheArgument) {
  e2e::RawRequest request;
  request.segments = {"POST /fixture.exe?echo HTTP/1.1\r\nHost: 127.0.0.1:8\r\n"
                      "Origin: http://127.0.0.1:8\r\nContent-Length: 12\r\n\r\n",
                      "name=v&x=", "1+2"};
  const RawResponse response = e2e::Exchange(Port(), request);
  EXPECT_TRUE(response.bytes.ends_with(
      "arg=[echo&HULM_SUSER=&HULM_METHOD=POST&HULM_HOST=127.0.0.1:8&HULM_ORIGIN=http://127.0.0.1:8"
      "&\r\n\r\nname=v&x=1+2]"))
      << response.bytes;
}

TEST_F(CgiRelay, EveryByteArrivesInOrder) {
  const RawResponse block = Get("/fixture.exe?block");
  ASSERT_EQ(block.bytes.size(), 5000u);
  std::string expected = "HTTP/1.0 200 OK\n\n";
  for (int i = 0; expected.size() < 5000; ++i) expected += static_cast<char>('A' + i % 26);
  EXPECT_EQ(block.bytes, expected);

  EXPECT_EQ(Get("/fixture.exe?zero").bytes, std::string("HTTP/1.0 200 OK\n\na\0b\0\0c\0d", 25));
  EXPECT_EQ(Get("/fixture.exe?both").bytes, "HTTP/1.0 200 OK\n\nout1\nerr\nout2\n");
}

TEST_F(CgiRelay, OutputArrivesAsSoonAsItIsWritten) {
  // The program's second part waits for a file that the test makes only after it has read the
  // first part: the first part must have arrived while the program still ran.
  TempFolder folder;
  const std::string go = folder.Host("go");
  e2e::Connection connection;
  ASSERT_TRUE(connection.Open(Port()));
  ASSERT_TRUE(connection.Send("GET /fixture.exe?parts:" + go + " HTTP/1.1\r\n\r\n"));
  std::string first;
  while (first.find("first part\n") == std::string::npos) {
    const std::string piece = connection.ReadSome(std::chrono::seconds(20));
    if (piece.empty()) break;
    first += piece;
  }
  EXPECT_EQ(first, "HTTP/1.0 200 OK\n\nfirst part\n");
  ASSERT_TRUE(e2e::WriteFile(go, ""));
  bool timedOut = false;
  EXPECT_EQ(connection.ReadToClose(std::chrono::seconds(20), &timedOut), "second part\n");
  EXPECT_FALSE(timedOut);
}

TEST_F(CgiRelay, TheResponseEndsWhenTheOutputEndsNotWhenTheProgramDoes) {
  // The program closes its output after the page, then waits for a file that the test makes
  // only after the connection has closed.
  TempFolder folder;
  const std::string go = folder.Host("go");
  e2e::Connection connection;
  ASSERT_TRUE(connection.Open(Port()));
  ASSERT_TRUE(connection.Send("GET /fixture.exe?ended:" + go + " HTTP/1.1\r\n\r\n"));
  bool timedOut = false;
  EXPECT_EQ(connection.ReadToClose(std::chrono::seconds(10), &timedOut),
            "HTTP/1.0 200 OK\n\nwhole page\n");
  EXPECT_FALSE(timedOut);
  ASSERT_TRUE(e2e::WriteFile(go, ""));
}

TEST_F(CgiRelay, AProgramThatWritesNothingClosesWithNoBytes) {
  e2e::RawRequest request;
  request.segments = {"GET /fixture.exe?nothing HTTP/1.1\r\n\r\n"};
  const RawResponse response = e2e::Exchange(Port(), request);
  EXPECT_TRUE(response.connected);
  EXPECT_FALSE(response.timedOut);
  EXPECT_EQ(response.bytes, "");
}
