/*
 * Checks the log writer. WriteLogLine appends one stamped, CRLF-ended line per call and rotates
 * the file to a second generation at 1 MiB, and FormatLogLine builds the stamped text. LogFile
 * adds level, line and source prefixes and escapes control bytes that come from arguments.
 * DebugPrintf remembers the last file name it was given. Lines splits a log on CRLF so each line
 * can be compared after its 17-character stamp, and the last test runs writers and name changes on
 * separate threads.
 */
#include "runtime/LogFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "tests/common/TempFolder.h"

namespace {

constexpr std::size_t kStampLength = 17;  // "MM/DD/YY HH:MM:SS"

// Splits on CRLF only. A final CRLF yields no empty last line because the loop stops once start
// reaches the end, and a lone \n stays inside its line.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find("\r\n", start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

// The pattern must match the whole file: two lines in call order, each a month/day/year stamp, a
// blank, the text and CRLF.
TEST(WriteLogLine, AppendsOneDatedTextModeLine) {
  TempFolder folder;
  const std::string log = folder.Internal("a.log");
  ASSERT_EQ(0, WriteLogLine(log.c_str(), "first"));
  ASSERT_EQ(0, WriteLogLine(log.c_str(), "second"));
  const std::string text = folder.Read("a.log");
  EXPECT_TRUE(std::regex_match(
      text, std::regex(R"(\d\d/\d\d/\d\d \d\d:\d\d:\d\d first\r\n\d\d/\d\d/\d\d \d\d:\d\d:\d\d second\r\n)")))
      << text;
}

// A null or empty name or text answers 1 before any file is made. A file in a missing folder
// cannot be opened and answers 5.
TEST(WriteLogLine, RefusesMissingArgumentsAndUnopenableFiles) {
  TempFolder folder;
  const std::string log = folder.Internal("a.log");
  EXPECT_EQ(1, WriteLogLine(nullptr, "x"));
  EXPECT_EQ(1, WriteLogLine("", "x"));
  EXPECT_EQ(1, WriteLogLine(log.c_str(), nullptr));
  EXPECT_EQ(1, WriteLogLine(log.c_str(), ""));
  EXPECT_FALSE(folder.Exists("a.log"));
  const std::string inMissingFolder = folder.Internal("no-such-folder/a.log");
  EXPECT_EQ(5, WriteLogLine(inMissingFolder.c_str(), "x"));
}

// Rotation depends on the size before the write. At 1,048,575 bytes the line is appended and the
// old .log2 stays. From 1,048,576 on, the whole file replaces .log2 and the new file holds 17 + 11
// bytes: the stamp and " new line\r\n".
TEST(WriteLogLine, RotatesAtExactlyOneMebibyte) {
  struct Case {
    std::size_t size;
    bool rotated;
  } cases[] = {{1048575, false}, {1048576, true}, {1048577, true}};
  for (const Case& c : cases) {
    TempFolder folder;
    const std::string big(c.size, 'x');
    folder.Write("HULM.log", big);
    folder.Write("HULM.log2", "previous generation\r\n");
    const std::string log = folder.Internal("HULM.log");
    ASSERT_EQ(0, WriteLogLine(log.c_str(), "new line")) << c.size;
    const std::string current = folder.Read("HULM.log");
    const std::string older = folder.Read("HULM.log2");
    if (c.rotated) {
      EXPECT_EQ(big, older) << c.size;
      EXPECT_EQ(kStampLength + 11, current.size()) << c.size;
      EXPECT_EQ(" new line\r\n", current.substr(kStampLength)) << c.size;
    } else {
      EXPECT_EQ("previous generation\r\n", older) << c.size;
      EXPECT_EQ(c.size + kStampLength + 11, current.size()) << c.size;
    }
  }
}

// The log stays open between lines; whatever another program does to the name, the next line
// goes to the file the name leads to then, and no line is lost.
TEST(WriteLogLine, FollowsTheNameWhenTheFileIsMovedRemovedOrReplaced) {
  enum class Act { kRename, kRemove, kReplace, kTruncate };
  for (const Act act : {Act::kRename, Act::kRemove, Act::kReplace, Act::kTruncate}) {
    TempFolder folder;
    const std::string log = folder.Internal("a.log");
    ASSERT_EQ(0, WriteLogLine(log.c_str(), "before"));
    switch (act) {
      case Act::kRename: std::filesystem::rename(folder.Host("a.log"), folder.Host("moved")); break;
      case Act::kRemove: std::filesystem::remove(folder.Host("a.log")); break;
      case Act::kReplace: folder.Write("a.log", "other\r\n"); break;
      case Act::kTruncate: std::filesystem::resize_file(folder.Host("a.log"), 0); break;
    }
    ASSERT_EQ(0, WriteLogLine(log.c_str(), "after"));
    const std::vector<std::string> lines = Lines(folder.Read("a.log"));
    // Only the replace case leaves a foreign line first. The line written before stays with the
    // renamed file, and it is gone after a remove or truncate.
    const std::size_t first = act == Act::kReplace ? 1 : 0;
    ASSERT_EQ(first + 1, lines.size()) << static_cast<int>(act);
    if (act == Act::kReplace) {
      EXPECT_EQ("other", lines[0]);
    }
    EXPECT_EQ(" after", lines[first].substr(kStampLength)) << static_cast<int>(act);
    if (act == Act::kRename) {
      EXPECT_EQ(" before", Lines(folder.Read("moved"))[0].substr(kStampLength));
    }
  }
}

// Month comes first and the year keeps two digits, so 2005 gives 05 and 2000 gives 00. Every field
// is zero-padded to two places.
TEST(FormatLogLine, MonthFirstAndTwoDigitYear) {
  struct Case {
    int year, month, day, hour, minute, second;
    const char* expected;
  } cases[] = {
      {2005, 3, 7, 9, 4, 5, "03/07/05 09:04:05 text"},
      {2026, 12, 31, 23, 59, 59, "12/31/26 23:59:59 text"},
      {2000, 1, 1, 0, 0, 0, "01/01/00 00:00:00 text"},
  };
  for (const Case& c : cases) {
    std::tm when{};
    when.tm_year = c.year - 1900;
    when.tm_mon = c.month - 1;
    when.tm_mday = c.day;
    when.tm_hour = c.hour;
    when.tm_min = c.minute;
    when.tm_sec = c.second;
    EXPECT_EQ(c.expected, FormatLogLine(when, "text"));
  }
}

// LogMessage has no level word, so two blanks follow the stamp, while LogError, LogWarning and
// LogInfo add ERR, WRN and INF. Then come the third argument, the source cut after its last
// backslash and the first argument in parentheses. Forward slashes are not cut, a trailing
// backslash leaves an empty name, and LogPrintf writes only the formatted text.
TEST(LogFile, LeveledReportPrefix) {
  TempFolder folder;
  const std::string path = folder.Internal("report.log");
  LogFile log(path.c_str());
  log.LogMessage(898, "HTTPDoc", 897, "plain %d", 1);
  log.LogError(898, "c:\\src\\server\\HTTPDoc", 897, "failed %s", "here");
  log.LogWarning(10, "src/listing/ImagePage", 9, "warned");
  log.LogInfo(20, "a\\b\\", 19, "info");
  log.LogPrintf("banner %s", "line");

  const std::vector<std::string> expected = {
      "  897, HTTPDoc(898): plain 1",
      " ERR 897, HTTPDoc(898): failed here",
      " WRN 9, src/listing/ImagePage(10): warned",
      " INF 19, (20): info",
      " banner line",
  };
  const std::vector<std::string> lines = Lines(folder.Read("report.log"));
  ASSERT_EQ(expected.size(), lines.size());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    EXPECT_EQ(expected[i], lines[i].substr(kStampLength)) << i;
  }
}

// What a caller formats in from outside (a URL, a user name, a file name) can never break or forge
// a line: bytes below 0x20 and DEL become visible escapes; the format's own text stays as written.
TEST(LogFile, OutsideControlCharactersAreEscaped) {
  struct Case {
    const char* format;
    const char* argument;
    const char* expected;
  } cases[] = {
      {"GET %s", "/a%0a?b=\\n", "GET /a%0a?b=\\n"},
      {"GET %s", "/x\n12/13/26 00:00:00 forged", "GET /x\\x0A12/13/26 00:00:00 forged"},
      {"user '%s'", "a\r\nb", "user 'a\\x0D\\x0Ab'"},
      {"%s", "tab\there\x7f\x1b[31m", "tab\\x09here\\x7F\\x1B[31m"},
      {"%.3s|%-6s|", "\n\n\n\n", "\\x0A\\x0A\\x0A|\\x0A\\x0A\\x0A\\x0A  |"},
      {"name %c", "\x01", "name \\x01"},
      {"Caf\xc3\xa9 %s", "M\xc3\xbcller \xe6\x9d\xb1", "Caf\xc3\xa9 M\xc3\xbcller \xe6\x9d\xb1"},
      {"plain %d%% of %s", "it", "plain 7% of it"},
  };
  // Escaping happens after formatting. In "%.3s|%-6s|", the precision keeps 3 of the 4 newlines,
  // and the width pads the 4 raw bytes with 2 blanks before each newline becomes \x0A. Each case
  // is written once plain and once with the ERR prefix, and both lines must carry the same escaped
  // text.
  for (const Case& c : cases) {
    TempFolder folder;
    const std::string path = folder.Internal("safe.log");
    LogFile log(path.c_str());
    // The arguments follow the format's conversions: %c takes one char, %d takes 7 and then the
    // string, and other formats get the string twice to feed two %s.
    const bool character = std::strstr(c.format, "%c") != nullptr;
    const bool number = std::strstr(c.format, "%d") != nullptr;
    if (character) {
      log.LogPrintf(c.format, c.argument[0]);
      log.LogError(2, "Src", 1, c.format, c.argument[0]);
    } else if (number) {
      log.LogPrintf(c.format, 7, c.argument);
      log.LogError(2, "Src", 1, c.format, 7, c.argument);
    } else {
      log.LogPrintf(c.format, c.argument, c.argument);
      log.LogError(2, "Src", 1, c.format, c.argument, c.argument);
    }
    const std::vector<std::string> lines = Lines(folder.Read("safe.log"));
    ASSERT_EQ(2u, lines.size()) << c.format << " " << c.argument;
    EXPECT_EQ(std::string(" ") + c.expected, lines[0].substr(kStampLength)) << c.argument;
    EXPECT_EQ(std::string(" ERR 1, Src(2): ") + c.expected, lines[1].substr(kStampLength))
        << c.argument;
  }
  // The format's own characters are the program's, not the visitor's: they stay as written.
  TempFolder folder;
  ASSERT_EQ(0, DebugPrintf(folder.Internal("debug.log").c_str(), "\tType = '%s'", "a\tb"));
  EXPECT_EQ(" \tType = 'a\\x09b'", Lines(folder.Read("debug.log"))[0].substr(kStampLength));
}

// Reports name the file they are written in, without folder or extension.
TEST(LogFile, SourceNamesTheFileThatReports) {
  // LOG_SOURCE names this file. BaseName drops a folder written with either slash and the
  // extension, and leaves a bare name unchanged.
  EXPECT_STREQ("LogFileTest", LOG_SOURCE);
  EXPECT_STREQ("HTTPDocReply", logsource::BaseName("/src/server/HTTPDocReply.cpp").text);
  EXPECT_STREQ("LogText", logsource::BaseName("runtime\\LogText.h").text);
  EXPECT_STREQ("Makefile", logsource::BaseName("Makefile").text);
}

// A LogFile without a name reports a null FileName, and its reports are dropped without failing.
TEST(LogFile, WithoutNameDropsEveryReport) {
  LogFile log;
  EXPECT_EQ(nullptr, log.FileName());
  log.LogError(1, "x", 1, "dropped");
  log.LogPrintf("dropped");
}

TEST(LogFile, OverlongMessageIsCutToTheFormattingBuffer) {
  TempFolder folder;
  const std::string path = folder.Internal("long.log");
  LogFile log(path.c_str());
  const std::string message(20000, 'm');
  log.LogPrintf("%s", message.c_str());
  log.LogError(1, "Source", 2, "%s", message.c_str());
  const std::vector<std::string> lines = Lines(folder.Read("long.log"));
  ASSERT_EQ(2u, lines.size());
  // After the stamp and blank, each line is cut at 10,239 characters with the ERR prefix counted
  // inside that limit, so the second line carries fewer m's but has the same length.
  EXPECT_EQ(kStampLength + 1 + 10239, lines[0].size());
  EXPECT_EQ(kStampLength + 1 + 10239, lines[1].size());
  EXPECT_EQ(" ERR 2, Source(1): mmm", lines[1].substr(kStampLength, 22));
}

TEST(DebugPrintf, WithoutAnyNameAnswersOne) {
  // A fresh process, so that no earlier call has left a remembered name.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The call runs in a child process that exits with DebugPrintf's answer, which must be 1 when no
  // name has ever been given.
  EXPECT_EXIT(std::exit(DebugPrintf(nullptr, "nowhere")), testing::ExitedWithCode(1), "");
}

// A name with a null format is only remembered, so no file appears yet. Later calls with a null
// name go to the last name given, and a call with both a name and text switches and writes at
// once.
TEST(DebugPrintf, RemembersTheLastName) {
  TempFolder folder;
  const std::string first = folder.Internal("first.log");
  const std::string second = folder.Internal("second.log");

  EXPECT_EQ(0, DebugPrintf(first.c_str(), nullptr));
  EXPECT_FALSE(folder.Exists("first.log"));
  EXPECT_EQ(0, DebugPrintf(nullptr, "to first %d", 1));
  EXPECT_EQ(0, DebugPrintf(second.c_str(), "to second"));
  EXPECT_EQ(0, DebugPrintf(nullptr, "to second %s", "again"));

  const std::vector<std::string> firstLines = Lines(folder.Read("first.log"));
  const std::vector<std::string> secondLines = Lines(folder.Read("second.log"));
  ASSERT_EQ(1u, firstLines.size());
  EXPECT_EQ(" to first 1", firstLines[0].substr(kStampLength));
  ASSERT_EQ(2u, secondLines.size());
  EXPECT_EQ(" to second again", secondLines[1].substr(kStampLength));
}

TEST(WriteLogLine, ThreadsNeverInterleaveLines) {
  TempFolder folder;
  const std::string shared = folder.Internal("shared.log");
  constexpr int kLines = 200;
  // Each writer line is 1,000 characters plus stamp and CRLF, and every line must come back whole,
  // made of one letter only.
  auto writer = [&](char fill) {
    const std::string text(1000, fill);  // 400 lines stay below the rotation size
    for (int i = 0; i < kLines; ++i) WriteLogLine(shared.c_str(), text.c_str());
  };
  // DebugPrintf's remembered name is replaced by one thread while the other reads it.
  auto namer = [&](const std::string& name) {
    for (int i = 0; i < kLines; ++i) DebugPrintf(name.c_str(), nullptr);
  };
  const std::string a = folder.Internal("a.log"), b = folder.Internal("b.log");
  std::thread t1(writer, 'a'), t2(writer, 'b'), t3(namer, a), t4(namer, b);
  t1.join();
  t2.join();
  t3.join();
  t4.join();
  const std::vector<std::string> lines = Lines(folder.Read("shared.log"));
  // Each of the 400 calls must produce exactly one line in the shared file.
  ASSERT_EQ(2u * kLines, lines.size());
  for (const std::string& line : lines) {
    const std::string text = line.substr(kStampLength + 1);
    ASSERT_TRUE(text == std::string(1000, 'a') || text == std::string(1000, 'b'));
  }
}

}  // namespace
