// Byte ranges of documents against the real server: parts of a sparse file past 4 GiB equal the
// file's slices, the header block of a part, 416, HEAD, what falls back to the whole document,
// and a client that goes away in the middle of a part.
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <regex>
#include <string>

#include "tests/e2e/serving/ServingFixture.h"
#include "tests/e2e/support/Files.h"

using e2e::RawResponse;

namespace {

// 5 << 30 is 5368709120 bytes, well past what a 32-bit offset can hold.
constexpr std::uint64_t kBigSize = 5ull << 30;  // sparse: only the marked pieces take room

// Writes a recognisable pattern (its own offsets) at a few places of a sparse 5 GiB file.
bool MakeBigSparseFile(const std::string& path) {
  // O_TRUNC makes a rerun start from an empty file before it is sized again.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  // This sets the size without writing anything, and the gaps between the pieces read back as zero
  // bytes.
  bool ok = ::ftruncate(fd, static_cast<off_t>(kBigSize)) == 0;
  // The second piece runs from 4 GiB - 40000 to 4 GiB + 30000, so it crosses the 4 GiB mark. The
  // third starts at 4 GiB + 123 and overwrites part of the second. The last ends exactly at the
  // end of the file.
  const std::uint64_t places[] = {0, (4ull << 30) - 40000, (4ull << 30) + 123, kBigSize - 70000};
  for (std::uint64_t at : places) {
    std::string piece;
    // For at = 0 this gives "0;8;16;..." until 70000 characters are reached. The resize then cuts
    // off the final number.
    for (std::uint64_t i = at; piece.size() < 70000; i += 8) piece += std::to_string(i % 9999999) + ";";
    piece.resize(70000);
    // Once one step has failed, && skips the later writes. A short write counts as a failure.
    ok = ok && ::pwrite(fd, piece.data(), piece.size(), static_cast<off_t>(at)) ==
                   static_cast<ssize_t>(piece.size());
  }
  // close runs before ok is tested, so the descriptor is closed even after a failure.
  return ::close(fd) == 0 && ok;
}

// This reads up to length bytes from first. If the open or read fails, the result is shorter or
// empty, so the comparison fails instead of the test crashing.
std::string Slice(const std::string& path, std::uint64_t first, std::uint64_t length) {
  std::string bytes(length, '\0');
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  const ssize_t got = fd < 0 ? -1 : ::pread(fd, bytes.data(), length, static_cast<off_t>(first));
  if (fd >= 0) ::close(fd);
  bytes.resize(got < 0 ? 0 : static_cast<std::size_t>(got));
  return bytes;
}

// Each header in `headers` must end in \r\n, and the final \r\n ends the block. For example,
// ("GET", "/", "Range: bytes=5-14\r\n") gives "GET / HTTP/1.1\r\nHost: localhost\r\nRange:
// bytes=5-14\r\n\r\n".
std::string Ranged(const std::string& method, const std::string& url, const std::string& headers) {
  return method + " " + url + " HTTP/1.1\r\nHost: localhost\r\n" + headers + "\r\n";
}

}  // namespace

class Ranges : public ServingTest {
 protected:
  // This hides the base setup, so it calls it first to get the installation. It keeps the file
  // result in bigMade_ so that only the tests needing the big file fail on it.
  static void SetUpTestSuite() {
    ServingTest::SetUpTestSuite();
    bigMade_ = MakeBigSparseFile(Installation().Path("htdocs/big.mp4"));
  }
  static std::string BigPath() { return Installation().Path("htdocs/big.mp4"); }
  static inline bool bigMade_ = false;
};

TEST_F(Ranges, PartsOfAFilePastFourGibEqualItsSlices) {
  ASSERT_TRUE(bigMade_);
  struct Case {
    std::string range;
    std::uint64_t first, last;
  };
  const std::uint64_t fourGiB = 4ull << 30;
  // The suffix "-50000" means the last 50000 bytes, which here are 5368659120 to 5368709119. The
  // last case's end does not fit in 64 bits and is clipped to the final byte.
  const Case cases[] = {
      {"bytes=0-0", 0, 0},
      {"bytes=0-69999", 0, 69999},
      {"bytes=1000-1999", 1000, 1999},
      {"bytes=" + std::to_string(fourGiB - 30000) + "-" + std::to_string(fourGiB + 30000),
       fourGiB - 30000, fourGiB + 30000},
      {"bytes=" + std::to_string(fourGiB + 123) + "-" + std::to_string(fourGiB + 200),
       fourGiB + 123, fourGiB + 200},
      {"bytes=-50000", kBigSize - 50000, kBigSize - 1},
      {"bytes=" + std::to_string(kBigSize - 65000) + "-", kBigSize - 65000, kBigSize - 1},
      {"bytes=" + std::to_string(kBigSize - 10) + "-99999999999999999999", kBigSize - 10,
       kBigSize - 1},
  };
  for (const Case& c : cases) {
    const RawResponse part = Ask(Ranged("GET", "/big.mp4", "Range: " + c.range + "\r\n"));
    // Ranges include both ends, so 1000-1999 is 1000 bytes.
    const std::uint64_t length = c.last - c.first + 1;
    EXPECT_EQ(part.StatusLine(), "HTTP/1.1 206 Partial Content") << c.range;
    EXPECT_EQ(part.Header("Content-Length"), std::to_string(length)) << c.range;
    EXPECT_EQ(part.Header("Content-Range"), "bytes " + std::to_string(c.first) + "-" +
                                                std::to_string(c.last) + "/" +
                                                std::to_string(kBigSize))
        << c.range;
    // EXPECT_TRUE keeps a mismatch from printing bodies of up to 70000 bytes, and the message
    // gives only the size.
    EXPECT_TRUE(part.Body() == Slice(BigPath(), c.first, length))
        << c.range << ": " << part.Body().size() << " bytes";
  }
}

TEST_F(Ranges, APartKeepsTheHeaderLinesInTheirOrderAndHeadGetsItToo) {
  const std::string page = Document("Default.html");
  ASSERT_GT(page.size(), 20u);
  // The regex fixes the order of the header lines. Content-Length is 10 because 5-14 includes both
  // ends.
  const std::regex header(
      "HTTP/1\\.1 206 Partial Content\r\n"
      "Date: [A-Z][a-z][a-z], \\d\\d [A-Z][a-z][a-z] \\d{4} \\d\\d:\\d\\d:\\d\\d GMT\r\n"
      "Server: HULM/0\\.1\\.1 0/5\r\n"
      "Accept-Ranges: bytes\r\n"
      "Content-Length: 10\r\n"
      "Keep-Alive: timeout=15\r\n"
      "Connection: Keep-Alive\r\n"
      "Content-Type: text/html\r\n"
      "Content-Range: bytes 5-14/" + std::to_string(page.size()) + "\r\n\r\n");
  // HEAD is expected to carry the part's bytes as GET does.
  for (const char* method : {"GET", "HEAD"}) {
    const RawResponse part = Ask(Ranged(method, "/", "Range: bytes=5-14\r\n"));
    const std::string head = part.bytes.substr(0, part.bytes.find("\r\n\r\n") + 4);
    EXPECT_TRUE(std::regex_match(head, header)) << method << "\n" << head;
    EXPECT_EQ(part.Body(), page.substr(5, 10)) << method;
  }
  // The request log line is the one of every request.
  EXPECT_TRUE(LogShows("HULMRequest.log", "(127.0.0.1) HEAD /\r\n"));
}

TEST_F(Ranges, ARangePastTheEndIs416WithoutABody) {
  ASSERT_TRUE(bigMade_);
  const std::string page = Document("a b.txt");
  struct Case {
    std::string url, range, total;
  };
  const Case cases[] = {
      {"/big.mp4", "bytes=" + std::to_string(kBigSize) + "-", std::to_string(kBigSize)},
      {"/a%20b.txt", "bytes=3-3", "3"},
      {"/a%20b.txt", "bytes=-0", "3"},
  };
  for (const Case& c : cases) {
    for (const char* method : {"GET", "HEAD"}) {
      const RawResponse refused = Ask(Ranged(method, c.url, "Range: " + c.range + "\r\n"));
      EXPECT_EQ(refused.StatusLine(), "HTTP/1.1 416 Range Not Satisfiable") << c.range;
      EXPECT_EQ(refused.Header("Content-Range"), "bytes */" + c.total) << c.range;
      EXPECT_EQ(refused.Header("Content-Length"), "0") << c.range;
      EXPECT_EQ(refused.Body(), "") << c.range;
    }
  }
}

TEST_F(Ranges, SeveralRangesUnparsableOnesAndIfRangeGiveTheWholeDocument) {
  const std::string large = Document("large.dat");
  // Multiple ranges, a reversed range, an unknown unit, an unparsable start and both forms of
  // If-Range are all expected to give the full 200 answer.
  for (const std::string headers :
       {"Range: bytes=0-9,20-29\r\n", "Range: bytes=9-0\r\n", "Range: lines=1-2\r\n",
        "Range: bytes=x-\r\n", "Range: bytes=0-9\r\nIf-Range: \"an-etag\"\r\n",
        "Range: bytes=0-9\r\nIf-Range: Mon, 07 Mar 2005 09:05:03 GMT\r\n"}) {
    const RawResponse whole = Ask(Ranged("GET", "/large.dat", headers));
    EXPECT_EQ(whole.StatusLine(), "HTTP/1.1 200 OK") << headers;
    EXPECT_EQ(whole.Header("Content-Range"), "") << headers;
    EXPECT_TRUE(whole.Body() == large) << headers;
  }
}

TEST_F(Ranges, AClientThatLeavesInTheMiddleOfAPartFreesTheServer) {
  ASSERT_TRUE(bigMade_);
  e2e::Connection leaving;
  ASSERT_TRUE(leaving.Open(Port()));
  // An open-ended range from 1000 leaves about 5 GiB to send, far more than the client will read.
  ASSERT_TRUE(leaving.Send(Ranged("GET", "/big.mp4", "Range: bytes=1000-\r\n")));
  EXPECT_NE(leaving.ReadSome(std::chrono::seconds(10)).find("206 Partial Content"),
            std::string::npos);
  // Closing while the server still has most of the part to send makes its next send fail.
  leaving.Close();
  // The server notices at its next send, logs it and goes on serving others.
  EXPECT_TRUE(LogShows("HULM.log", "Error sending results to browser"));
  // The same server must still answer, and "-5" gives the last 5 bytes of the file.
  const RawResponse after = Ask(Ranged("GET", "/big.mp4", "Range: bytes=-5\r\n"));
  EXPECT_EQ(after.Body(), Slice(BigPath(), kBigSize - 5, 5));
}
