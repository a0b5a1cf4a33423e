/*
 * Tests platform::TextFile, which follows the Windows runtime's text mode. In w, wt and a modes
 * each line feed is written as CR LF, while binary modes write bytes unchanged. Reading in r mode
 * drops a CR only when an LF follows, and ReadLine keeps fgets behaviour. A failed Open leaves an
 * object whose reads and writes do nothing.
 */
#include "platform/TextFile.h"

#include <gtest/gtest.h>

#include <cstring>

#include "tests/common/TempFolder.h"

namespace {

TEST(TextFile, WritesLineFeedsAsCrLfInTextModeOnly) {
  TempFolder t;
  struct Case {
    const char* mode;
    const char* written;
    const char* onDisk;
  } cases[] = {
      {"w", "a\nb\n", "a\r\nb\r\n"},
      {"wt", "\n\n", "\r\n\r\n"},
      // Text mode translates blindly, as the Windows runtime does.
      {"w", "x\r\n", "x\r\r\n"},
      {"wb", "a\nb\r\n", "a\nb\r\n"},
  };
  for (const Case& c : cases) {
    platform::TextFile f;
    ASSERT_TRUE(f.Open(t.Internal("out.txt"), c.mode)) << c.mode;
    // Write counts the bytes given, not those on disk: for a\nb\n it returns 4 while 6 bytes land.
    EXPECT_EQ(f.Write(c.written), std::strlen(c.written));
    f.Close();
    EXPECT_EQ(t.Read("out.txt"), c.onDisk) << c.mode << " " << c.written;
  }
  platform::TextFile f;
  ASSERT_TRUE(f.Open(t.Internal("out.txt"), "a"));
  EXPECT_EQ(f.Printf("%s=%d\n", "n", 42), 5);
  f.Close();
  // The a mode appends in text mode after the binary case's a\nb\r\n; Printf's 5 counts n=42\n
  // before translation.
  EXPECT_EQ(t.Read("out.txt"), "a\nb\r\nn=42\r\n");
}

// Every buffer size, so that a CR ending one read and its LF starting the next is covered.
TEST(TextFile, ReadDropsCrBeforeLfAtAnyBufferBoundary) {
  TempFolder t;
  struct Case {
    std::string onDisk;
    std::string text;
  } cases[] = {
      {"ab\r\ncd\r\n", "ab\ncd\n"},
      {"\r\n\r\n\r\n", "\n\n\n"},
      {"a\rb\r", "a\rb\r"},
      {"\r\r\n\rx", "\r\n\rx"},
      {"plain", "plain"},
      {"", ""},
  };
  // In \r\r\n\rx only the CR directly before the LF goes, and the first and last CRs stay.
  for (const Case& c : cases) {
    t.Write("in.txt", c.onDisk);
    // Sizes run from 1 to one past the file's length, so a read taking the whole file at once is
    // tried too.
    for (std::size_t size = 1; size <= c.onDisk.size() + 1; ++size) {
      platform::TextFile f;
      ASSERT_TRUE(f.Open(t.Internal("IN.TXT"), "r"));
      std::string text;
      std::string buffer(size, '\0');
      while (std::size_t n = f.Read(buffer.data(), size)) text.append(buffer, 0, n);
      EXPECT_TRUE(f.Eof());
      EXPECT_EQ(text, c.text) << "buffer " << size << " disk " << testing::PrintToString(c.onDisk);
    }
    platform::TextFile binary;
    ASSERT_TRUE(binary.Open(t.Internal("in.txt"), "rb"));
    std::string buffer(64, '\0');
    // Binary reads return the bytes as stored; 64 exceeds every case's length.
    buffer.resize(binary.Read(buffer.data(), buffer.size()));
    EXPECT_EQ(buffer, c.onDisk);
  }
}

TEST(TextFile, ReadLineKeepsFgetsSemantics) {
  TempFolder t;
  t.Write("in.txt", "first\r\nsecond line\r\nlast");
  platform::TextFile f;
  ASSERT_TRUE(f.Open(t.Internal("in.txt"), "r"));
  char line[8];
  // line holds 7 characters plus NUL, so "second line" is split after 7 characters. The CR before
  // each LF is dropped, and "last" comes back without one.
  const char* expected[] = {"first\n", "second ", "line\n", "last"};
  for (const char* e : expected) {
    ASSERT_TRUE(f.ReadLine(line, sizeof line));
    EXPECT_STREQ(line, e);
  }
  EXPECT_FALSE(f.ReadLine(line, sizeof line));
  EXPECT_TRUE(f.Eof());
}

TEST(TextFile, OpenFailsWithoutFolderOrFile) {
  TempFolder t;
  platform::TextFile f;
  EXPECT_FALSE(f.Open(t.Internal("missing\\x.txt"), "w"));
  EXPECT_FALSE(f.Open(t.Internal("missing.txt"), "r"));
  // Each failed Open leaves the object closed.
  EXPECT_FALSE(f.IsOpen());
  char line[4];
  EXPECT_FALSE(f.ReadLine(line, sizeof line));
  EXPECT_EQ(f.Write("x"), 0u);
}

}  // namespace
