#include "runtime/TextHelpers.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <unistd.h>

#include "platform/TextFile.h"
#include "tests/runtime/DriveC.h"

namespace {

TEST(IsLegalPath, Table) {
  struct Case {
    const char* path;
    const char* root;
    int legal;
  } cases[] = {
      {"c:\\media\\a\\..\\b", "c:\\media", 0},
      {"c:\\media\\a\\..", "c:\\media", 0},
      {"c:\\media\\..\\media\\x", "c:\\media", 0},
      {"C:\\MEDIA\\x", "c:\\media", 1},
      {"c:\\media", "c:\\media", 1},
      {"c:\\media\\", "c:\\media\\", 1},
      {"c:\\mediax", "c:\\media", 0},
      {"c:\\mediax\\file", "c:\\media", 0},
      {"c:\\other\\x", "c:\\media", 0},
      {"c:\\media\\a..b\\x", "c:\\media", 1},  // dots inside a name are no way up
      {"\\opt\\hulm\\htdocs\\Media\\x", "\\opt\\hulm\\htdocs\\Media", 1},
      {"", "", 1},
      {"x", "", 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.legal, IsLegalPath(c.path, c.root)) << c.path << " under " << c.root;
  }
  EXPECT_EQ(0, IsLegalPath(nullptr, "c:\\media"));
  EXPECT_EQ(0, IsLegalPath("c:\\media", nullptr));
  // A root too long for its buffer is refused rather than cut short to a prefix of itself.
  const std::string longRoot = "\\" + std::string(1100, 'r');
  const std::string inside = longRoot + "\\x";
  EXPECT_EQ(0, IsLegalPath(inside.c_str(), longRoot.c_str()));
}

TEST(Base64, YWIA) {
  TempFolder folder;
  DriveC drive(folder);
  char encoded[16];
  EXPECT_EQ(4, Base64Encode(encoded, reinterpret_cast<const unsigned char*>("ab"), 0));
  EXPECT_STREQ("YWIA", encoded);
  char decoded[16];
  EXPECT_EQ(3, Base64Decode(decoded, "YWIA"));
  EXPECT_EQ(std::string("ab\0", 4), std::string(decoded, 4));
  EXPECT_EQ(3, Base64Decode(decoded, "Basic YWIA"));  // a whole header value
  EXPECT_STREQ("ab", decoded);
  EXPECT_EQ(9, Base64Decode(decoded, "dXNlcjpwYXNz"));
  EXPECT_STREQ("user:pass", decoded);
  EXPECT_EQ(3, Base64Decode(decoded, "YQ=="));  // padding decodes as zero bytes
  EXPECT_STREQ("a", decoded);
  EXPECT_EQ(1, Base64Decode(decoded, nullptr));
  EXPECT_EQ(-1, Base64Encode(encoded, nullptr, 3));
}

TEST(Base64, RoundTripsEveryLengthUpTo64) {
  for (int length = 1; length <= 64; ++length) {
    unsigned char input[64];
    for (int i = 0; i < length; ++i) input[i] = static_cast<unsigned char>(i * 37 + length * 11 + 200);
    char encoded[128];
    const int groups = (length + 2) / 3;
    ASSERT_EQ(4 * groups, Base64Encode(encoded, input, length)) << length;
    const std::size_t characters = 4 * (length / 3) + (length % 3 ? length % 3 + 1 : 0);
    EXPECT_EQ(characters, std::string(encoded).size()) << length;
    EXPECT_EQ(std::string::npos, std::string(encoded).find('=')) << length;
    char decoded[128];
    ASSERT_EQ(3 * groups, Base64Decode(decoded, encoded)) << length;
    EXPECT_EQ(std::string(reinterpret_cast<char*>(input), length), std::string(decoded, length)) << length;
    for (int i = length; i < 3 * groups; ++i) EXPECT_EQ('\0', decoded[i]) << length;
  }
}

TEST(TextHelpers, InPlaceRewrites) {
  TempFolder folder;
  DriveC drive(folder);
  struct Case {
    int (*rewrite)(char*);  // answers the operation's result, 0 for the pointer-returning ones
    const char* input;
    const char* output;
  } cases[] = {
      {[](char* t) { return StandardizePath(t) == t ? 0 : 2; }, "a/b\\c/", "a\\b\\c\\"},
      {ForwardSlash, "a\\b/c\\", "a/b/c/"},
      {[](char* t) { return StripFileExtension(t) == t ? 0 : 2; }, "dir.x\\name.tar.gz", "dir.x\\name.tar"},
      {[](char* t) { return StripFileExtension(t) == t ? 0 : 2; }, "name", "name"},
      {TranslateFileNameToURL, "a+b%20c", "a%2bb%20c"},
      {ConvertEscToSpace, "a%20b%2520%2", "a b%2520%2"},
  };
  for (const Case& c : cases) {
    char text[64];
    std::snprintf(text, sizeof text, "%s", c.input);
    EXPECT_EQ(0, c.rewrite(text)) << c.input;
    EXPECT_STREQ(c.output, text) << c.input;
  }
  EXPECT_EQ(1, TranslateFileNameToURL(nullptr));
  EXPECT_EQ(0, ConvertEscToSpace(nullptr));
  EXPECT_EQ(nullptr, StandardizePath(nullptr));
  EXPECT_EQ(2, ForwardSlash(nullptr));
  EXPECT_NE(std::string::npos, drive.DebugLog().find(" COMMON: Exception generated in ForwardSlash()\r\n"));
}

TEST(TranslateFileNameToURL, GrowthStaysWithinItsBuffer) {
  char text[1100];
  std::string plusses(1000, '+');
  std::snprintf(text, sizeof text, "%s", plusses.c_str());
  text[1024] = '#';
  ASSERT_EQ(0, TranslateFileNameToURL(text));
  EXPECT_EQ(1023u - 1023u % 3, std::string(text).size());  // whole escapes only
  EXPECT_EQ('#', text[1024]);
}

TEST(TextHelpers, SmallQueries) {
  char text[] = " \t\r\n\v\fx ";
  EXPECT_EQ(text + 6, SkipWhite(text));
  EXPECT_STREQ("", SkipWhite("  "));
  EXPECT_EQ(nullptr, SkipWhite(static_cast<const char*>(nullptr)));
  EXPECT_STREQ("\xa0x", SkipWhite("\xa0x"));  // no byte above 32 is white space

  const char* name = "Song.MP3";
  EXPECT_EQ(name + 4, EndsWithNoCase(name, ".mp3"));
  EXPECT_EQ(name, EndsWithNoCase(name, "song.mp3"));
  EXPECT_EQ(nullptr, EndsWithNoCase(name, "xSong.mp3"));
  EXPECT_EQ(nullptr, EndsWithNoCase(name, ".wav"));

  char escaped[64];
  EXPECT_EQ(0, BuildEscapeString("it's 'x'", escaped));
  EXPECT_STREQ("it%27s %27x%27", escaped);

  EXPECT_EQ("a&lt;b&gt; &quot;c&quot; &amp;amp;", HtmlEscape("a<b> \"c\" &amp;"));
  EXPECT_EQ("plain 'text'", HtmlEscape("plain 'text'"));

  char buffer[4] = "xxx";
  CopyToBuffer(buffer, sizeof buffer, "abcdef");
  EXPECT_STREQ("abc", buffer);
}

TEST(FileToStdio, CopiesAsTextUpToAZeroByte) {
  TempFolder folder;
  folder.Write("page.hlp", std::string("first\r\nsecond\n") + std::string("x\0y", 3));
  const std::string path = folder.Internal("page.hlp");

  // Standard output goes to a file for the call.
  std::fflush(stdout);
  const int saved = dup(1);
  FILE* capture = std::fopen(folder.Host("out.txt").c_str(), "w");
  dup2(fileno(capture), 1);
  const int rc = FileToStdio(path.c_str());
  const std::string missing = folder.Internal("missing.hlp");
  const int missingRc = FileToStdio(missing.c_str());
  platform::out::Flush();
  dup2(saved, 1);
  close(saved);
  std::fclose(capture);

  EXPECT_EQ(0, rc);
  EXPECT_EQ(1, missingRc);
  EXPECT_EQ("first\r\nsecond\r\nx", folder.Read("out.txt"));
}

}  // namespace

namespace {

// Links built from names in any script are ASCII, and decoding gives the name back byte for byte.
TEST(EscapeNonAscii, EscapesOnlyBytesAboveAsciiAndDecodesBack) {
  struct Case {
    const char* name;
    const char* link;
  } cases[] = {
      {"Night Drive%20+'x'", "Night Drive%20+'x'"},
      {"Caf\xC3\xA9 M\xC3\xBCller \xE2\x80\x93 \xE6\x9D\xB1\xE4\xBA\xAC",
       "Caf%C3%A9 M%C3%BCller %E2%80%93 %E6%9D%B1%E4%BA%AC"},
      {"\x80\xFF", "%80%FF"},
      {"", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.link, EscapeNonAscii(c.name)) << c.name;
    if (std::string(c.name).find('%') != std::string::npos) continue;
    std::string input = c.link;
    std::string decoded(input.size() + 1, '\0');
    ASSERT_EQ(0, TranslateCGIInput(input.data(), decoded.data(), 0));
    EXPECT_STREQ(c.name, decoded.c_str());
  }
}

}  // namespace
