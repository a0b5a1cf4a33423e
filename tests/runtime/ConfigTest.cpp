/*
 * Checks how Config reads a settings file of Key = "value" lines and answers lookups. FindFirst_A
 * and FindFirst_A's partner FindNext_A return one value at a time, and FindNext_A keeps a position
 * between calls so repeated keys come back one by one. LoadEnteries builds a ConfigEntry chain
 * that DestroyEnteries frees. Each fixture test writes kSettings into a fresh TempFolder in SetUp
 * and opens it by its internal path. Lookups succeed right after construction with no LoadFile
 * call, and LoadFile rereads the file on demand.
 */
#include "runtime/Config.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <future>
#include <string>
#include <vector>

#include "tests/runtime/DriveC.h"

namespace {

// Each line probes one parsing rule checked in SettingsSyntax: quoting, text after a closing
// quote, key case, a key cut at its first blank, a leading 0x1A byte that hides its line, and a
// lone \r ending a value. It also holds three Image lines read in file order.
const char* const kSettings =
    "// comment lines are just lines whose key nobody asks for\r\n"
    "Quoted = \"two words\"\r\n"
    "Unquoted = two words \r\n"
    "Open = \"no closing quote\r\n"
    "Trail = \"kept\" ignored\r\n"
    "lowerkey = \"found\"\r\n"
    "Media Folder = \"x\"\r\n"
    "  Indented\t=\"i\"\r\n"
    "NoBlank=\"n\"\r\n"
    "\x1A" "Eof = \"hidden\"\r\n"
    "CarriageReturn = cut\rhere\n"
    "\r\n"
    "Image = \".jpg\"\r\n"
    "Image = \".Gif\"\r\n"
    "Image = \".png\"\r\n"
    "Last = \"at the end\"\r\n";

class ConfigTest : public testing::Test {
 protected:
  void SetUp() override { folder_.Write("test.cfg", kSettings); }
  std::string Path() const { return folder_.Internal("test.cfg"); }

  // drive_ is declared after folder_, so it is built from an existing folder and destroyed first,
  // unsetting the drive-C variable before the folder goes.
  TempFolder folder_;
  DriveC drive_{folder_};
};

TEST_F(ConfigTest, SettingsSyntax) {
  Config config(Path().c_str());
  // The value starts right after '=' and keeps its blanks unless quoted, so Unquoted gives " two
  // words ". A key ends at its first blank, so "Media Folder" is stored as Media and the longer
  // name never matches.
  struct Case {
    const char* key;
    int result;
    const char* value;
  } cases[] = {
      {"Quoted", CFG_OK, "two words"},
      {"Unquoted", CFG_OK, " two words "},
      {"Open", CFG_OK, "no closing quote"},
      {"Trail", CFG_OK, "kept"},
      {"LOWERKEY", CFG_OK, "found"},
      {"Media", CFG_OK, "x"},
      {"Media Folder", CFG_NOT_FOUND, ""},
      {"Indented", CFG_OK, "i"},
      {"NoBlank", CFG_OK, "n"},
      {"Eof", CFG_NOT_FOUND, ""},
      {"CarriageReturn", CFG_OK, " cut"},
      {"Missing", CFG_NOT_FOUND, ""},
      {"//", CFG_NOT_FOUND, ""},
  };
  for (const Case& c : cases) {
    // The buffer starts as "garbage" so a CFG_NOT_FOUND case proves the lookup empties it rather
    // than leaving it untouched.
    char value[64] = "garbage";
    EXPECT_EQ(c.result, config.FindFirst_A(c.key, value, sizeof value)) << c.key;
    EXPECT_STREQ(c.value, value) << c.key;
  }
}

// Key matching ignores case on both sides. FindNext_A continues after the previous match, empties
// the buffer once the third Image has been returned, and FindFirst_A starts again from the top.
TEST_F(ConfigTest, RepeatedKeysComeInFileOrder) {
  Config config(Path().c_str());
  char value[64];
  ASSERT_EQ(CFG_OK, config.FindFirst_A("image", value, sizeof value));
  EXPECT_STREQ(".jpg", value);
  ASSERT_EQ(CFG_OK, config.FindNext_A("IMAGE", value, sizeof value));
  EXPECT_STREQ(".Gif", value);
  ASSERT_EQ(CFG_OK, config.FindNext_A("Image", value, sizeof value));
  EXPECT_STREQ(".png", value);
  EXPECT_EQ(CFG_NOT_FOUND, config.FindNext_A("Image", value, sizeof value));
  EXPECT_STREQ("", value);
  ASSERT_EQ(CFG_OK, config.FindFirst_A("Image", value, sizeof value));
  EXPECT_STREQ(".jpg", value);
}

// A match on the final line leaves nothing after it, so every later FindNext_A keeps answering
// CFG_NOT_FOUND instead of returning the same line again.
TEST_F(ConfigTest, MatchOnTheLastLineIsNeverRepeated) {
  Config config(Path().c_str());
  char value[64];
  ASSERT_EQ(CFG_OK, config.FindFirst_A("Last", value, sizeof value));
  EXPECT_STREQ("at the end", value);
  EXPECT_EQ(CFG_NOT_FOUND, config.FindNext_A("Last", value, sizeof value));
  EXPECT_EQ(CFG_NOT_FOUND, config.FindNext_A("Last", value, sizeof value));
}

// The size counts the terminating zero. With 5, the four characters "two " are copied and byte 4
// becomes zero, while bytes 5 and 6 keep their '-'. With 1, only the zero fits.
TEST_F(ConfigTest, LongValuesAreCutToTheBuffer) {
  Config config(Path().c_str());
  char value[8] = "-------";
  ASSERT_EQ(CFG_OK, config.FindFirst_A("Quoted", value, 5));
  EXPECT_EQ(std::string("two \0--", 7), std::string(value, 7));
  ASSERT_EQ(CFG_OK, config.FindFirst_A("Quoted", value, 1));
  EXPECT_STREQ("", value);
}

// Lines are read at most 1,023 characters at a time. "K=" plus 1,021 v's fill one read, and the
// text after them becomes its own line even though no line break precedes it, which is why Split
// is found.
TEST_F(ConfigTest, OverlongLineIsSplitIntoTwoLines) {
  const std::string value(1021, 'v');  // "K=" and the value fill the 1,023 characters of a line
  folder_.Write("long.cfg", "K=" + value + "Split = \"yes\"\r\n");
  const std::string path = folder_.Internal("long.cfg");
  Config config(path.c_str());
  char output[2048];
  ASSERT_EQ(CFG_OK, config.FindFirst_A("K", output, sizeof output));
  EXPECT_EQ(value, output);
  ASSERT_EQ(CFG_OK, config.FindFirst_A("Split", output, sizeof output));
  EXPECT_STREQ("yes", output);
}

// The objects are built on a file made read-only, on a missing file and on a 1,024-character path.
// Each gives CFG_CANNOT_OPEN from LoadFile, CFG_NO_LINES from both lookups because no lines are
// held, and a null chain.
TEST_F(ConfigTest, FilesThatDoNotLoad) {
  chmod(folder_.Host("test.cfg").c_str(), 0444);
  Config readOnly(Path().c_str());
  const std::string missingPath = folder_.Internal("missing.cfg");
  Config missing(missingPath.c_str());
  const std::string overlong(1024, 'p');
  Config tooLong(overlong.c_str());
  char value[64];
  for (Config* config : {&readOnly, &missing, &tooLong}) {
    EXPECT_EQ(CFG_CANNOT_OPEN, config->LoadFile());
    EXPECT_EQ(CFG_NO_LINES, config->FindFirst_A("Quoted", value, sizeof value));
    EXPECT_EQ(CFG_NO_LINES, config->FindNext_A("Quoted", value, sizeof value));
    EXPECT_EQ(nullptr, config->LoadEnteries("Image", CFG_CASE_KEEP));
  }
}

// A null key, a null buffer or a zero size is refused before any lookup. AddEnteries answers 1 for
// a null head pointer, and DestroyEnteries accepts a null chain.
TEST_F(ConfigTest, BadArguments) {
  Config config(Path().c_str());
  char value[8];
  EXPECT_EQ(CFG_BAD_ARGUMENT, config.FindFirst_A(nullptr, value, sizeof value));
  EXPECT_EQ(CFG_BAD_ARGUMENT, config.FindFirst_A("Quoted", nullptr, 8));
  EXPECT_EQ(CFG_BAD_ARGUMENT, config.FindNext_A("Quoted", value, 0));
  EXPECT_EQ(1, config.AddEnteries(nullptr, "x"));
  EXPECT_EQ(CFG_OK, config.DestroyEnteries(nullptr));
}

// The Config loads the old text at construction. LoadFile discards those lines entirely, so Image,
// present only in the old text, is no longer found.
TEST_F(ConfigTest, LoadFileReplacesTheLines) {
  Config config(Path().c_str());
  folder_.Write("test.cfg", "Quoted = \"changed\"\r\n");
  ASSERT_EQ(CFG_OK, config.LoadFile());
  char value[64];
  ASSERT_EQ(CFG_OK, config.FindFirst_A("Quoted", value, sizeof value));
  EXPECT_STREQ("changed", value);
  EXPECT_EQ(CFG_NOT_FOUND, config.FindFirst_A("Image", value, sizeof value));
}

// Follows next until null and collects each value in order; a null head gives an empty vector.
std::vector<std::string> Values(const ConfigEntry* head) {
  std::vector<std::string> values;
  for (; head; head = head->next) values.emplace_back(head->value);
  return values;
}

// The case mode changes the values themselves, so ".Gif" becomes ".GIF" or ".gif". Each chain is
// freed before the next mode loads a new one, and an unknown key gives nullptr rather than an
// empty chain.
TEST_F(ConfigTest, LoadEnteriesCaseModes) {
  Config config(Path().c_str());
  struct Case {
    int mode;
    std::vector<std::string> values;
  } cases[] = {
      {CFG_CASE_KEEP, {".jpg", ".Gif", ".png"}},
      {CFG_CASE_UPPER, {".JPG", ".GIF", ".PNG"}},
      {CFG_CASE_LOWER, {".jpg", ".gif", ".png"}},
  };
  for (const Case& c : cases) {
    ConfigEntry* entries = config.LoadEnteries("Image", c.mode);
    EXPECT_EQ(c.values, Values(entries)) << c.mode;
    EXPECT_EQ(CFG_OK, config.DestroyEnteries(entries));
  }
  EXPECT_EQ(nullptr, config.LoadEnteries("Missing", CFG_CASE_KEEP));
}

// The second K has an empty value and collection stops there, so "b" on the third line is never
// reached.
TEST_F(ConfigTest, EmptyValueEndsTheEntries) {
  folder_.Write("list.cfg", "K = \"a\"\r\nK = \"\"\r\nK = \"b\"\r\n");
  const std::string path = folder_.Internal("list.cfg");
  Config config(path.c_str());
  ConfigEntry* entries = config.LoadEnteries("K", CFG_CASE_KEEP);
  EXPECT_EQ(std::vector<std::string>{"a"}, Values(entries));
  config.DestroyEnteries(entries);
}

// AddEnteries appends at the tail: starting from a null head, two calls give first, then second.
TEST_F(ConfigTest, AddEnteriesAppends) {
  Config config(Path().c_str());
  ConfigEntry* head = nullptr;
  ASSERT_EQ(CFG_OK, config.AddEnteries(&head, "first"));
  ASSERT_EQ(CFG_OK, config.AddEnteries(&head, "second"));
  EXPECT_EQ((std::vector<std::string>{"first", "second"}), Values(head));
  EXPECT_EQ(CFG_OK, config.DestroyEnteries(head));
}

TEST(StartThread, RunsTheRoutineWithItsParameter) {
  // Static, so the thread may still be leaving set_value when the test ends.
  static std::promise<void*> seen;
  // StartThread hands its parameter to the routine unchanged. The routine fulfils the promise with
  // the pointer it received, so the future must yield the promise's own address.
  void* started = StartThread(
      [](void* parameter) -> unsigned long {
        auto* promise = static_cast<std::promise<void*>*>(parameter);
        promise->set_value(parameter);
        return 0;
      },
      &seen);
  EXPECT_NE(nullptr, started);
  EXPECT_EQ(&seen, seen.get_future().get());
  // A null routine gives a null handle instead of a thread.
  EXPECT_EQ(nullptr, StartThread(nullptr, nullptr));
}

}  // namespace
