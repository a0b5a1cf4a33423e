// The pairs the server hands a CGI program about the request: method, Host and origin, from the
// header lines only, escaped to stay one value each.
#include "server/CgiRequestPairs.h"

#include <gtest/gtest.h>

#include <string>

TEST(CgiRequestPairs, Table) {
  const struct {
    std::string request;
    std::string pairs;
  } cases[] = {
      {"POST /MervaneConfig.exe?PAGE=AUTH_STATE HTTP/1.1\r\nHost: 127.0.0.1:8080\r\n"
       "Origin: http://127.0.0.1:8080\r\nReferer: http://x.example/\r\n\r\n__auth=off",
       "&HULM_METHOD=POST&HULM_HOST=127.0.0.1:8080&HULM_ORIGIN=http://127.0.0.1:8080"},
      // Without an Origin, the Referer's scheme and authority stand in for it.
      {"POST /a.exe HTTP/1.1\r\nhost: nas\r\nREFERER: "
       "http://nas/MervaneListing.exe?a=1&b=2\r\n\r\n",
       "&HULM_METHOD=POST&HULM_HOST=nas&HULM_ORIGIN=http://nas"},
      // Bare line feeds end lines too.
      {"POST /a.exe HTTP/1.1\nHost: nas\nOrigin: http://nas\n\n",
       "&HULM_METHOD=POST&HULM_HOST=nas&HULM_ORIGIN=http://nas"},
      {"GET /a.exe HTTP/1.0\r\n\r\n", "&HULM_METHOD=GET&HULM_HOST=&HULM_ORIGIN="},
      // Header names inside the URL or the body are no header lines.
      {"POST /a.exe?x=Origin:http://nas/ HTTP/1.1\r\nHost: nas\r\n\r\nOrigin: http://nas",
       "&HULM_METHOD=POST&HULM_HOST=nas&HULM_ORIGIN="},
      {"POST /a.exe HTTP/1.1\r\nX-Origin: http://nas\r\nHost: nas\r\n\r\n",
       "&HULM_METHOD=POST&HULM_HOST=nas&HULM_ORIGIN="},
      // Anything that could end or split a value is escaped.
      {"POST /a.exe HTTP/1.1\r\nHost: a&HULM_ORIGIN=x\r\nOrigin: 'q'+%\r\n\r\n",
       "&HULM_METHOD=POST&HULM_HOST=a%26HULM_ORIGIN%3Dx&HULM_ORIGIN=%27q%27%2B%25"},
  };
  for (const auto& c : cases) EXPECT_EQ(CgiRequestPairs(c.request), c.pairs) << c.request;
  const std::string longHost = "GET / HTTP/1.1\r\nHost: " + std::string(2000, 'h') + "\r\n\r\n";
  EXPECT_EQ(CgiRequestPairs(longHost),
            "&HULM_METHOD=GET&HULM_HOST=" + std::string(512, 'h') + "&HULM_ORIGIN=");
}
