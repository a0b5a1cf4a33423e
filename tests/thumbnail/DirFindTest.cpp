/*
 * Checks two things: the dirFind functions, which walk the entries that match a wildcard pattern
 * through a handle, and dirFileExists. Both answer 0 for success and match names without regard to
 * case.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/thumbnail/Thumbnail.h"
#include "tests/common/TempFolder.h"

namespace {

TEST(DirFind, WalksEveryMatchInOrderThenEnds) {
  TempFolder folder;
  folder.Write("b.JPG");
  folder.Write("a.jpg");
  folder.Write("c.txt");
  platform::DirEntry entry;
  // "*.jpg" matches "b.JPG" as well, and "c.txt" is left out.
  const DirHandle handle = dirFindFirst((folder.Internal() + "\\*.jpg").c_str(), &entry);
  ASSERT_NE(handle, kInvalidDirHandle);
  std::vector<std::string> names{entry.name};
  while (dirFindNext(handle, &entry) == 0) names.push_back(entry.name);
  // a.jpg comes back first, although b.JPG was written first.
  EXPECT_EQ(names, (std::vector<std::string>{"a.jpg", "b.JPG"}));
  // Once the walk has ended, further calls keep answering -1.
  EXPECT_EQ(dirFindNext(handle, &entry), -1);
  EXPECT_EQ(dirFindClose(handle), 0);
  // A closed or made-up handle is a failure, not a crash.
  EXPECT_EQ(dirFindClose(handle), 1);
  EXPECT_EQ(dirFindNext(handle, &entry), -1);
  EXPECT_EQ(dirFindClose(12345), 1);
}

TEST(DirFind, NothingMatchingGivesNoHandle) {
  TempFolder folder;
  platform::DirEntry entry;
  // No match, a missing folder and a null pattern all give kInvalidDirHandle, so there is nothing
  // to close.
  EXPECT_EQ(dirFindFirst((folder.Internal() + "\\*.png").c_str(), &entry), kInvalidDirHandle);
  EXPECT_EQ(dirFindFirst((folder.Internal() + "\\missing\\*.*").c_str(), &entry),
            kInvalidDirHandle);
  EXPECT_EQ(dirFindFirst(nullptr, &entry), kInvalidDirHandle);
}

TEST(DirFileExists, FindsFilesAndFoldersWithoutCase) {
  TempFolder folder;
  folder.Write("Photo.jpg");
  folder.MakeFolder("thumbnail");
  EXPECT_EQ(dirFileExists((folder.Internal() + "\\Photo.jpg").c_str()), 0);
  EXPECT_EQ(dirFileExists((folder.Internal() + "\\PHOTO.JPG").c_str()), 0);
  EXPECT_EQ(dirFileExists((folder.Internal() + "\\thumbnail").c_str()), 0);
  // 1 means not found, and null and empty paths give it too.
  EXPECT_EQ(dirFileExists((folder.Internal() + "\\other.jpg").c_str()), 1);
  EXPECT_EQ(dirFileExists(nullptr), 1);
  EXPECT_EQ(dirFileExists(""), 1);
}

}  // namespace
