/*
 * Tests the folder listing layer over the host file system. It covers Windows-style wildcard
 * matching without regard to case, and ListFolder's sorted entries with attributes, sizes and
 * times. It also checks the lighter Kinds reading, which must agree with the full reading on
 * names, order and kinds. Last comes DirSearch, which walks the same results through First and
 * then Next. TempFolder provides the files: Internal gives a path under it in the form these calls
 * take, and Host gives the matching host path.
 */
#include "platform/DirSearch.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <map>

#include "tests/common/TempFolder.h"

namespace {

// Keeps the names in the order ListFolder returned them, so each comparison checks order as well
// as content.
std::vector<std::string> Names(const std::vector<platform::DirEntry>& entries) {
  std::vector<std::string> names;
  for (const auto& e : entries) names.push_back(e.name);
  return names;
}

using Names_ = std::vector<std::string>;

// As on Windows, "*.*" matches names without a dot and even ".", and "readme.*" matches "README"
// with no extension. "?" stands for exactly one character, and case is ignored on both sides. "*"
// matches an empty name, but an empty pattern matches nothing.
TEST(WildcardMatch, FollowsWindowsRules) {
  struct Case {
    const char* pattern;
    const char* name;
    bool match;
  } cases[] = {
      {"*.*", "readme", true},    {"*.*", "a.b.c", true},   {"*.*", ".", true},
      {"*", "", true},            {"*.txt", "A.TXT", true}, {"*.TXT", "notes.txt", true},
      {"*.txt", "a.txt.bak", false}, {"*.txt", "txt", false}, {"?.txt", "a.txt", true},
      {"?.txt", "ab.txt", false}, {"a*b*c", "aXbYbZc", true}, {"a*b*c", "aXbYc.d", false},
      {"readme.*", "README", true}, {"file", "FILE", true}, {"file", "file1", false},
      {"*a", "banana", true},     {"", "x", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(platform::WildcardMatch(c.pattern, c.name), c.match)
        << c.pattern << " ~ " << c.name;
  }
}

// The fixture holds three .txt names in different cases and a file starting with a dot. It also
// has a name starting with an underscore, a name without an extension, and folder Sub with one
// file. b.txt has five bytes for the size check.
class ListFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    t.Write("b.txt", "12345");
    t.Write("A.TXT");
    t.Write("c.Txt");
    t.Write("readme");
    t.Write(".hidden");
    t.Write("_under");
    t.Write("Sub/inner.jpg");
  }
  TempFolder t;
};

// The expected order matches comparing names folded to upper case, with "." and ".." first. That
// folding puts "_under" after "Sub", because '_' sorts after the capital letters. A pattern
// without wildcards, such as "sub", finds only the entry with that name. A missing folder or a
// bare trailing backslash gives an empty list.
TEST_F(ListFolderTest, SortsAndFiltersWithoutRegardToCase) {
  struct Case {
    std::string pattern;
    Names_ names;
  } cases[] = {
      {"*.*", {".", "..", ".hidden", "A.TXT", "b.txt", "c.Txt", "readme", "Sub", "_under"}},
      {"*", {".", "..", ".hidden", "A.TXT", "b.txt", "c.Txt", "readme", "Sub", "_under"}},
      {"*.txt", {"A.TXT", "b.txt", "c.Txt"}},
      {"?.TXT", {"A.TXT", "b.txt", "c.Txt"}},
      {"README.*", {"readme"}},
      {"sub", {"Sub"}},
      {"*.gif", {}},
      {"SUB\\*.*", {".", "..", "inner.jpg"}},
      {"missing\\*.*", {}},
      {"Sub\\", {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Names(platform::ListFolder(t.Internal(c.pattern))), c.names) << c.pattern;
  }
}

// The access time is set to 1000000000 and the modification time to 1100000000, and writeTime must
// report the latter. With mode 0444, c.Txt reports exactly kAttrReadOnly, and a name starting with
// a dot reports kAttrHidden. A plain file reports kAttrNormal, and a folder's size is 0.
TEST_F(ListFolderTest, ReportsAttributesSizesAndTimes) {
  const timespec times[2] = {{1000000000, 0}, {1100000000, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, t.Host("b.txt").c_str(), times, 0), 0);
  ASSERT_EQ(chmod(t.Host("c.Txt").c_str(), 0444), 0);
  std::map<std::string, platform::DirEntry> byName;
  for (const auto& e : platform::ListFolder(t.Internal("*.*"))) byName[e.name] = e;

  struct Case {
    const char* name;
    std::uint32_t attributes;
  } cases[] = {
      {".", platform::kAttrDirectory},
      {"..", platform::kAttrDirectory},
      {".hidden", platform::kAttrHidden},
      {"Sub", platform::kAttrDirectory},
      {"b.txt", platform::kAttrNormal},
      {"c.Txt", platform::kAttrReadOnly},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(byName[c.name].attributes, c.attributes) << c.name;
  }
  EXPECT_EQ(byName["b.txt"].size, 5u);
  EXPECT_EQ(byName["Sub"].size, 0u);
  EXPECT_EQ(byName["b.txt"].writeTime, 1100000000);
  // Birth time where the file system keeps it (then it is now, not the mtime set above).
  EXPECT_GT(byName["b.txt"].creationTime, 0);
}

// The names-and-kinds reading agrees with the full one on names, order and kinds; a link is of
// the kind it points to.
TEST_F(ListFolderTest, KindsAgreeWithTheFullReading) {
  // The link targets are relative names, so they resolve inside the temporary folder.
  ASSERT_EQ(symlink("Sub", t.Host("link-to-sub").c_str()), 0);
  ASSERT_EQ(symlink("b.txt", t.Host("link-to-file").c_str()), 0);
  ASSERT_EQ(chmod(t.Host("c.Txt").c_str(), 0444), 0);
  const auto full = platform::ListFolder(t.Internal("*.*"));
  const auto kinds = platform::ListFolder(t.Internal("*.*"), platform::FolderDetail::Kinds);
  ASSERT_EQ(Names(kinds), Names(full));
  for (std::size_t i = 0; i < full.size(); ++i) {
    // The read-only bit is masked out of both readings. A full entry left with no bits must read
    // as kAttrNormal in the Kinds reading; for example, read-only c.Txt masks to 0, so Kinds must
    // report kAttrNormal.
    const std::uint32_t fullKind = full[i].attributes & ~platform::kAttrReadOnly;
    EXPECT_EQ(kinds[i].attributes & ~platform::kAttrReadOnly,
              fullKind ? fullKind : platform::kAttrNormal)
        << full[i].name;
  }
  std::map<std::string, platform::DirEntry> byName;
  for (const auto& e : kinds) byName[e.name] = e;
  EXPECT_EQ(byName["link-to-sub"].attributes, platform::kAttrDirectory);
  EXPECT_EQ(byName["link-to-file"].attributes & platform::kAttrDirectory, 0u);
  // The Kinds reading leaves size at 0 even for the five-byte b.txt.
  EXPECT_EQ(byName["b.txt"].size, 0u);
}

// First starts the search and fills entry with the first match, and Next moves to the following
// one. Both return false once nothing is left, and the walk gives ListFolder's order.
TEST_F(ListFolderTest, SearchWalksEntriesInOrder) {
  platform::DirSearch search;
  platform::DirEntry entry;
  Names_ seen;
  for (bool more = search.First(t.Internal("*.TXT"), entry); more; more = search.Next(entry))
    seen.push_back(entry.name);
  EXPECT_EQ(seen, (Names_{"A.TXT", "b.txt", "c.Txt"}));
  // Calling Next again after the end still returns false, and a pattern with no matches makes
  // First fail at once.
  EXPECT_FALSE(search.Next(entry));
  EXPECT_FALSE(search.First(t.Internal("*.gif"), entry));
}

}  // namespace
