// The same-origin rule for requests that change something, and the reading of the server's pairs
// from an argument text that the browser fills around them.
#include <gtest/gtest.h>

#include <string>

#include "runtime/StateChangeOrigin.h"

namespace {

TEST(IsSameOriginPost, Table) {
  struct Case {
    const char* method;
    const char* origin;
    const char* host;
    bool allowed;
  };
  const Case cases[] = {
      {"POST", "http://127.0.0.1:8080", "127.0.0.1:8080", true},
      {"POST", "http://Media.Example.org:8080", "media.example.ORG:8080", true},
      {"POST", "http://127.0.0.1:8080/MervaneConfig.exe?PAGE=USER_ACCESS", "127.0.0.1:8080", true},
      {"POST", "http://nas", "nas", true},  // both on the scheme's default port
      {"POST", "http://nas:80", "nas", true},
      {"POST", "https://nas", "nas:443", true},
      {"POST", "http://[::1]:8080", "[::1]:8080", true},
      {"POST", " http://nas:8080 ", "nas:8080 ", true},
      {"GET", "http://127.0.0.1:8080", "127.0.0.1:8080", false},  // only a POST changes anything
      {"post", "http://127.0.0.1:8080", "127.0.0.1:8080", false},
      {"", "http://127.0.0.1:8080", "127.0.0.1:8080", false},
      {"POST", "http://evil.example:8080", "127.0.0.1:8080", false},
      {"POST", "http://127.0.0.1:8081", "127.0.0.1:8080", false},
      {"POST", "http://127.0.0.1", "127.0.0.1:8080", false},
      {"POST", "https://nas", "nas",
       true},  // a Host without port: the default of the scheme in use
      {"POST", "https://nas", "nas:80", false},
      {"POST", "http://127.0.0.1.evil.example:8080", "127.0.0.1:8080", false},
      {"POST", "http://127.0.0.1:8080@evil.example", "127.0.0.1:8080", false},
      {"POST", "http://user@127.0.0.1:8080", "127.0.0.1:8080", false},
      {"POST", "null", "127.0.0.1:8080", false},
      {"POST", "", "127.0.0.1:8080", false},
      {"POST", "http://", "", false},
      {"POST", "ftp://127.0.0.1:8080", "127.0.0.1:8080", false},
      {"POST", "//127.0.0.1:8080", "127.0.0.1:8080", false},
      {"POST", "http://127.0.0.1:8080", "", false},
      {"POST", "http://127.0.0.1:", "127.0.0.1:", false},
      {"POST", "http://127.0.0.1:0", "127.0.0.1:0", false},
      {"POST", "http://127.0.0.1:99999", "127.0.0.1:99999", false},
      {"POST", "http://127.0.0.1:8o80", "127.0.0.1:8o80", false},
      {"POST", "http://[::1", "[::1", false},
      {"POST", "http://a b:8080", "a b:8080", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsSameOriginPost(c.method, c.origin, c.host), c.allowed)
        << c.method << " origin '" << c.origin << "' host '" << c.host << "'";
  }
}

// The server's pairs sit between the browser's query and its form; a pair the browser wrote
// itself, before or after them, makes the text unbelievable.
TEST(CheckStateChange, BelievesOnlyTheServersPairs) {
  const std::string own =
      "&HULM_SUSER=boss&HULM_METHOD=POST&HULM_HOST=127.0.0.1:8080"
      "&HULM_ORIGIN=http://127.0.0.1:8080";
  const std::string forged = "HULM_METHOD=POST&HULM_HOST=evil:1&HULM_ORIGIN=http://evil:1";
  const struct {
    std::string arguments;
    bool allowed;
  } cases[] = {
      {"PAGE=AUTH_STATE" + own + "&\r\n\r\n__auth=off", true},
      {"PAGE=AUTH_STATE" + own, true},
      {"PAGE=AUTH_STATE&HULM_SUSER=boss&HULM_METHOD=GET&HULM_HOST=127.0.0.1:8080&HULM_ORIGIN=",
       false},
      {"PAGE=AUTH_STATE&" + forged +
           "&HULM_SUSER=boss&HULM_METHOD=GET&HULM_HOST=127.0.0.1:8080"
           "&HULM_ORIGIN=",
       false},
      {"PAGE=AUTH_STATE" + own + "&\r\n\r\n" + forged, false},
      {"PAGE=AUTH_STATE" + own + "&\r\n\r\n__auth=off&hulm_origin=http://127.0.0.1:8080", false},
      {"PAGE=AUTH_STATE&HULM_SUSER=boss", false},  // an older server, or none
      {"", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CheckStateChange(c.arguments.c_str()).allowed, c.allowed) << c.arguments;
  }
  EXPECT_FALSE(CheckStateChange(nullptr).allowed);
}

TEST(CheckStateChange, ReportsTheValuesForTheLogLine) {
  const StateChangeCheck check = CheckStateChange(
      ("PAGE=X&HULM_SUSER=&HULM_METHOD=POST&HULM_HOST=nas&HULM_ORIGIN=http://" +
       std::string(300, 'e')).c_str());
  EXPECT_FALSE(check.allowed);
  EXPECT_EQ(check.method, "POST");
  EXPECT_EQ(check.origin, "http://" + std::string(193, 'e'));
}

}  // namespace
