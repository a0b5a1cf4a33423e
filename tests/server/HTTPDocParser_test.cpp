// Taking requests apart without a socket: the parts of the request line, header values from
// header lines only, the announced body length, CGI URLs, dates and MIME keys. Lines may end in
// CR LF or in a bare line feed.
#include "server/HTTPDocParser.h"

#include <gtest/gtest.h>

#include <string>

// After the URL, white space is skipped before the protocol: with no protocol on the request
// line, the first header line takes its place.
TEST(SplitRequest, PartsOfTheRequestLine) {
  struct Case {
    std::string request, method, url, protocol, rest, body;
  };
  const Case cases[] = {
      {"GET /x?y=1 HTTP/1.1\r\nHost: a\r\n\r\n", "GET", "/x?y=1", "HTTP/1.1", "\r\nHost: a\r\n\r\n",
       ""},
      {"POST /p.exe HTTP/1.0\r\nA: b\r\n\r\nx=1", "POST", "/p.exe", "HTTP/1.0", "\r\nA: b\r\n\r\nx=1",
       "\r\n\r\nx=1"},
      {"post /p HTTP/1.0\r\n\r\n", "post", "/p", "HTTP/1.0", "\r\n\r\n", "\r\n\r\n"},
      // Only "post " makes a body available.
      {"PUT /x HTTP/1.1\r\n\r\nbody", "PUT", "/x", "HTTP/1.1", "\r\n\r\nbody", ""},
      {"GET /only", "GET", "/only", "", "", ""},
      {"GET  /spaced \t HTTP/1.1\r\n\r\n", "GET", "/spaced", "HTTP/1.1", "\r\n\r\n", ""},
      {"HULMKillService KILLHTTP/1.0\r\n\r\n", "HULMKillService", "KILLHTTP/1.0", "", "", ""},
      {"GET /x\r\nHost: a\r\n\r\n", "GET", "/x", "Host: a", "\r\n\r\n", ""},
      // Bare line feeds end the request line and the header block just as well.
      {"GET /x HTTP/1.1\nHost: a\n\n", "GET", "/x", "HTTP/1.1", "\nHost: a\n\n", ""},
      {"POST /p.exe HTTP/1.1\nA: b\n\nx=1", "POST", "/p.exe", "HTTP/1.1", "\nA: b\n\nx=1",
       "\n\nx=1"},
      {"POST /p.exe HTTP/1.1\r\nA: b\n\r\nx=1", "POST", "/p.exe", "HTTP/1.1",
       "\r\nA: b\n\r\nx=1", "\n\r\nx=1"},
  };
  for (const Case& c : cases) {
    RequestParts parts;
    ASSERT_TRUE(SplitRequest(c.request, parts)) << c.request;
    EXPECT_EQ(parts.method, c.method) << c.request;
    EXPECT_EQ(parts.url, c.url) << c.request;
    EXPECT_EQ(parts.protocol, c.protocol) << c.request;
    EXPECT_EQ(parts.rest, c.rest) << c.request;
    EXPECT_EQ(parts.body, c.body) << c.request;
  }
  RequestParts parts;
  EXPECT_FALSE(SplitRequest("NOSPACE\r\n\r\n", parts));
  EXPECT_FALSE(SplitRequest("", parts));
}

// Only a header line that starts with the name and its colon counts: the request line, other
// header values and the body never do.
TEST(FindHeaderValue, HeaderLinesOnly) {
  struct Case {
    std::string request, name, value;
  };
  const Case cases[] = {
      {"GET / HTTP/1.1\r\nauthorization: Basic abc\r\n\r\n", "Authorization", "Basic abc"},
      {"GET / HTTP/1.1\r\nHost:\tserver:8080\r\n\r\n", "Host", "server:8080"},
      {"GET /AUTHORIZATION:x HTTP/1.1\r\nAuthorization: Basic abc\r\n\r\n", "Authorization",
       "Basic abc"},
      {"GET /authorization:x HTTP/1.1\r\nHost: a\r\n\r\n", "Authorization", ""},
      {"GET / HTTP/1.1\r\nX-Note: Authorization: Basic zzz\r\nAuthorization: Basic abc\r\n\r\n",
       "Authorization", "Basic abc"},
      {"GET / HTTP/1.1\r\nAuthorizationX: no\r\nAuthorization : no\r\n\r\n", "Authorization", ""},
      {"POST / HTTP/1.1\r\nHost: a\r\n\r\nAuthorization: Basic body", "Authorization", ""},
      {"GET / HTTP/1.1\r\nHost: a\r\nHost: b\r\n\r\n", "Host", "a"},
      {"GET / HTTP/1.1\r\nHost: a\r\n\r\n", "Authorization", ""},
      {"GET / HTTP/1.1\r\nHost", "Host", ""},
      {"GET / HTTP/1.1\r\nHost: end", "host", "end"},
      {"GET / HTTP/1.1\r\nHost:   \r\n\r\n", "Host", ""},
      {"GET / HTTP/1.1\r\nHost: \t a b \t\r\n\r\n", "Host", "a b"},
      {"GET / HTTP/1.1\nHost: lf\nAuthorization: Basic abc\n\n", "Authorization", "Basic abc"},
      {"GET / HTTP/1.1\nHost: lf\n\n", "Host", "lf"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FindHeaderValue(HeaderLines(c.request), c.name), c.value) << c.request;
  }
}

TEST(HeaderBlock, EndAndAnnouncedBodyLength) {
  struct End {
    std::string received;
    std::size_t length;
  };
  const End ends[] = {
      {"GET / HTTP/1.1\r\n\r\nbody", 18},
      {"GET / HTTP/1.1\r\n\r", std::string::npos},
      {"GET / HTTP/1.1\n\nbody", 16},
      {"GET / HTTP/1.1\nHost: a\n\n", 24},
      {"GET / HTTP/1.1\r\nHost: a\n\r\n", 26},
      {"GET / HTTP/1.1\nHost: a\n", std::string::npos},
      {"GET / HTTP/1.1\r\nHost: a\r\n", std::string::npos},
  };
  for (const End& e : ends) EXPECT_EQ(HeaderBlockLength(e.received), e.length) << e.received;

  struct Case {
    std::string block;
    long length;  // -1: none announced
  };
  const Case cases[] = {
      {"POST / HTTP/1.1\r\nContent-Length: 12\r\n\r\n", 12},
      {"POST / HTTP/1.1\r\nHost: a\r\ncontent-length:5\r\n\r\n", 5},
      {"POST / HTTP/1.1\nHost: a\ncontent-length: 7\n\n", 7},
      {"POST / HTTP/1.1\r\nContent-Length: 0\r\n\r\n", 0},
      {"POST / HTTP/1.1\r\n\r\n", -1},
      {"POST / HTTP/1.1\r\nContent-Length: abc\r\n\r\n", -1},
      {"POST / HTTP/1.1\r\nX-Content-Length: 3\r\n\r\n", -1},
      {"POST /Content-Length:9 HTTP/1.1\r\n\r\n", -1},
      // Too large to read, never wrapped round to a small number.
      {"POST / HTTP/1.1\r\nContent-Length: 99999999999999999999\r\n\r\n", 1000000001},
      {"POST / HTTP/1.1\r\nContent-Length: 18446744073709551617\r\n\r\n", 1000000001},
  };
  for (const Case& c : cases) {
    const auto length = DeclaredContentLength(c.block);
    EXPECT_EQ(length ? static_cast<long>(*length) : -1L, c.length) << c.block;
  }
}

TEST(CgiQueryPosition, QueryOrProgramName) {
  struct Case {
    std::string url;
    std::size_t position;
  };
  const Case cases[] = {
      {"/x.EXE", 6},          {"/x.exe", 6}, {"/x.html", std::string::npos}, {"/x.html?a=1", 7},
      {"/a?b.exe", 2},        {"?", 0},      {"/", std::string::npos},       {"/exe", std::string::npos},
      {"/dir.exe/x", std::string::npos},
  };
  for (const Case& c : cases) EXPECT_EQ(CgiQueryPosition(c.url), c.position) << c.url;
}

TEST(Rfc1123DateTime, EnglishNamesTwoDigitFields) {
  std::tm when{};
  when.tm_year = 2005 - 1900;
  when.tm_mon = 2;
  when.tm_mday = 7;
  when.tm_hour = 9;
  when.tm_min = 5;
  when.tm_sec = 3;
  EXPECT_EQ(Rfc1123DateTime(timegm(&when)), "Mon, 07 Mar 2005 09:05:03");
  EXPECT_EQ(Rfc1123DateTime(0), "Thu, 01 Jan 1970 00:00:00");
}

TEST(MimeKeyOf, ExtensionOfTheLastComponentOrTheWholeName) {
  struct Case {
    std::string name, key;
  };
  const Case cases[] = {
      {"wax", "wax"},
      {"html", "html"},
      {"/x/Song.MP3", "mp3"},
      {"a\\b.JPG", "jpg"},
      {"/dir.d/README", "/dir.d/readme"},
      {"archive.tar.gz", "gz"},
      {std::string(400, 'a'), std::string(254, 'a')},
  };
  for (const Case& c : cases) EXPECT_EQ(MimeKeyOf(c.name), c.key) << c.name;
}
