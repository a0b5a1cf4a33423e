// Where the plain port sends a client when TLS is required, and the scheme of playlist entries.
#include <gtest/gtest.h>

#include "server/PlayListText.h"
#include "server/TlsRedirect.h"

TEST(TlsRedirectTarget, NamesTheHostOfTheHostLineAndTheTlsPort) {
  struct Case {
    const char* lines;
    const char* url;
    std::uint16_t port;
    const char* target;
  } cases[] = {
      {"\r\nHost: media.example:8080\r\n\r\n", "/a/b.mp3?x=1", 8443, "https://media.example:8443/a/b.mp3?x=1"},
      {"\r\nhost:media.example\r\n\r\n", "/", 443, "https://media.example/"},
      {"\nUser-Agent: x\nHOST: \t10.0.0.5:80 \n\n", "/", 8443, "https://10.0.0.5:8443/"},
      {"\r\nHost: [fd00::2]:8080\r\n\r\n", "/", 8443, "https://[fd00::2]:8443/"},
      // No usable Host line: the server's own address.
      {"\r\n\r\n", "/", 8443, "https://192.0.2.2:8443/"},
      {"\r\nHost: evil.example/x\r\n\r\n", "/", 8443, "https://192.0.2.2:8443/"},
      {"\r\nHost: a b\r\n\r\n", "/", 8443, "https://192.0.2.2:8443/"},
      {"\r\nX-Host: evil.example\r\n\r\n", "/", 8443, "https://192.0.2.2:8443/"},
      // A Host line in the body is no header.
      {"\r\nContent-Length: 20\r\n\r\nHost: evil.example\r\n", "/", 8443, "https://192.0.2.2:8443/"},
      // The URL stays one header value.
      {"\r\n\r\n", "/a\x01\x7f\xc3\xa9", 8443, "https://192.0.2.2:8443/a%01%7F%C3%A9"},
      {"\r\n\r\n", "*", 8443, "https://192.0.2.2:8443/"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TlsRedirectTarget(c.lines, c.url, c.port, "192.0.2.2"), c.target) << c.lines;
  }
}

TEST(PlayListText, EntriesAskedOverTlsNameHttps) {
  PlayListTarget target;
  target.secure = true;
  target.host = "media.example:8443";
  EXPECT_EQ(FormatPlayListEntry(target, "/Media/a.mp3"),
            "  <Entry>\n    <ref HREF = \"https://media.example:8443/Media/a.mp3\"/>\n  </Entry>\n");
  target.host.clear();
  target.streamAddress = "media.example";
  target.port = 8443;
  EXPECT_EQ(FormatPlayListEntry(target, "Media/a.mp3"),
            "  <Entry>\n    <ref HREF = \"https://media.example:8443/Media/a.mp3\"/>\n  </Entry>\n");
}
