// The index records taken apart, and how search words meet names.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "search/SearchIndex.h"
#include "search/SearchWords.h"

namespace {

using namespace std::string_literals;

TEST(SearchIndexParse, TakesRecordsApartAndSkipsBrokenLines) {
  const std::string bytes =
      "M-a.mp3\0a.mp3\0\\Media\n"s
      "F-Music\0Music\0\\Media\n"s
      "X-wrong kind\0x\0\\Media\n"s      // unknown kind
      "M+no dash\0x\0\\Media\n"s         // wrong separator
      "M-one zero only\0\\Media\n"s      // name terminator missing
      "M-holder\0x\0\\Me\0dia\n"s        // a zero inside the holder
      "\n"s                              // empty line
      "M-My Song.mp3\0My  Song.mp3\0\\Media\\Music\n"s
      "M-cut off\0cut off\0\\Med"s;      // an interrupted build's last record
  int malformed = -1;
  const std::vector<IndexRecord> records = ParseSearchIndex(bytes, &malformed);
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(malformed, 6);
  EXPECT_FALSE(records[0].folder);
  EXPECT_EQ(records[0].name, "a.mp3");
  EXPECT_EQ(records[0].holder, "\\Media");
  EXPECT_TRUE(records[1].folder);
  EXPECT_EQ(records[1].normalizedName, "Music");
  EXPECT_EQ(records[2].normalizedName, "My Song.mp3");
  EXPECT_EQ(records[2].name, "My  Song.mp3");
  EXPECT_EQ(records[2].holder, "\\Media\\Music");

  EXPECT_TRUE(ParseSearchIndex("", &malformed).empty());
  EXPECT_EQ(malformed, 0);
}

TEST(SearchIndexRead, MissingFileAnswersOne) {
  std::vector<IndexRecord> records(1);
  EXPECT_EQ(ReadSearchIndex("\\no\\such\\folder\\Mervane.Idx", records, nullptr), 1);
  EXPECT_TRUE(records.empty());
  EXPECT_EQ(ReadSearchIndex(nullptr, records, nullptr), 1);
}

TEST(SearchWords, KeysIgnoreCaseBlankRunsAndUnderscores) {
  const struct {
    const char* text;
    const char* key;
  } cases[] = {
      {"My  Song.mp3", "my song.mp3"},
      {"  MY__song \t LIVE ", "my song live"},
      {"Tom & Jerry's", "tom & jerry's"},
      {"\xC4pfel", "\xC4pfel"},  // bytes above ASCII stay as they are
      {" _ ", ""},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(SearchKey(c.text), c.key) << c.text;

  EXPECT_EQ(SearchWords(" my_song  "), (std::vector<std::string>{"my", "song"}));
  EXPECT_TRUE(SearchWords("   ").empty());
}

TEST(SearchWords, EveryWordMustOccurInAnyOrder) {
  const struct {
    const char* name;
    const char* search;
    bool matches;
  } cases[] = {
      {"My  Song.mp3", "my song", true},
      {"My  Song.mp3", "SONG my", true},
      {"My_Song.mp3", "my song", true},
      {"My Songs Live", "my song", true},
      {"My Song.mp3", "my song live", false},
      {"Other.mp3", "my", false},
      {"Anything", "   ", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(NameMatches(c.name, SearchWords(c.search)), c.matches) << c.name << " / " << c.search;
  }
}

}  // namespace
