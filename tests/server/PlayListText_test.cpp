// The texts of a playlist answer: the Host found in the header text, and the three forms of an
// entry.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "server/PlayListText.h"

// The page has a fixed length of 539 characters. The last check starts at 539 - 15 = 524, which
// takes exactly the 15 characters of "</body></html>\n".
TEST(PlayListText, NoSelectionPageIsItsFixedText) {
  EXPECT_EQ(std::strlen(kNoSelectionPage), 539u);
  EXPECT_EQ(std::string(kNoSelectionPage).substr(0, 37), "<html>\n<head>\n<meta charset=\"utf-8\">\n");
  EXPECT_EQ(std::strstr(kNoSelectionPage, "windows-1252"), nullptr);
  EXPECT_NE(std::strstr(kNoSelectionPage, "FrontPage.Editor.Document\"><title>No media items"),
            nullptr);
  EXPECT_EQ(std::string(kNoSelectionPage).substr(539 - 15), "</body></html>\n");
}

// FindPlayListHost searches for "Host:" with exact case and skips the spaces and tabs that follow.
// The value runs to a CR, an LF or the end of the text. A space inside the value stays, as in "a
// b". A missing header, an empty value, an empty text and a null pointer all give "".
TEST(PlayListText, HostIsTheHostHeaderAsSent) {
  const struct {
    const char* headers;
    const char* host;
  } cases[] = {
      {"\r\nAccept: */*\r\nHost: 10.0.0.2:8080\r\nUser-Agent: x\r\n\r\n", "10.0.0.2:8080"},
      {"\r\nHost:media.example.org\r\n\r\n", "media.example.org"},
      {"\r\nHost: \t a b\n", "a b"},
      {"\r\nHost: last", "last"},
      {"\r\nhost: 10.0.0.2\r\n\r\n", ""},  // the search is case-exact
      {"\r\nHost:\r\nAccept: */*\r\n\r\n", ""},
      {"\r\nAccept: */*\r\n\r\n", ""},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(FindPlayListHost(c.headers), c.host) << c.headers;
  EXPECT_EQ(FindPlayListHost(nullptr), "");
}

// When a host is known it is used as is, and the port is not appended: 9000 is ignored in the
// first row. Without a host, the stream address, a colon, the port and a slash come before the
// value, which gives the double slash. With neither, the bare value is the reference. Spaces and
// '+' pass unchanged, while &, <, > and the double quote become entities in both host and value.
TEST(PlayListText, EntryTakesTheHostElseTheStreamAddressElseTheValue) {
  const struct {
    PlayListTarget target;
    const char* value;
    const char* reference;
  } cases[] = {
      {{"10.0.0.2:8080", "media.example.org", 9000}, "/Media/a.mp3", "http://10.0.0.2:8080/Media/a.mp3"},
      {{"", "media.example.org", 8080}, "/Media/a.mp3", "http://media.example.org:8080//Media/a.mp3"},
      {{"", "", 8080}, "/Media/a.mp3", "/Media/a.mp3"},
      {{"h", "", 80}, "/My Song+1.mp3", "http://h/My Song+1.mp3"},
      // Markup characters cannot end the reference early or add an element.
      {{"h", "", 80}, "/Tom & Jerry.mp3", "http://h/Tom &amp; Jerry.mp3"},
      {{"h\"/><ref HREF=\"x", "", 80}, "/a<b>.mp3",
       "http://h&quot;/&gt;&lt;ref HREF=&quot;x/a&lt;b&gt;.mp3"},
  };
  // Each entry is three lines: the Entry opening tag, an indented ref element whose HREF is in
  // double quotes with spaces around the equals sign, and the closing tag.
  for (const auto& c : cases) {
    EXPECT_EQ(FormatPlayListEntry(c.target, c.value),
              std::string("  <Entry>\n    <ref HREF = \"") + c.reference + "\"/>\n  </Entry>\n")
        << c.value;
  }
}
