/*
 * Tests the host file operations that take internal backslash paths and find each component
 * without regard to case. It covers questions about existence, kind, size, write time and
 * writability, then copying, renaming and removing, making folders and moving the working folder.
 * Failures come back as false or as an empty optional. LastErrorText names the errno of the last
 * failed call.
 */
#include "platform/FileSystem.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

#include "platform/Path.h"
#include "tests/common/TempFolder.h"

namespace {

TEST(FileSystem, AnswersAboutFilesAndFolders) {
  TempFolder t;
  t.Write("Conf/hulm.conf", "abc");
  EXPECT_TRUE(platform::PathExists(t.Internal("conf\\HULM.CONF")));
  EXPECT_FALSE(platform::PathExists(t.Internal("conf\\other.conf")));
  EXPECT_TRUE(platform::IsFolder(t.Internal("CONF")));
  EXPECT_FALSE(platform::IsFolder(t.Internal("conf\\hulm.conf")));
  EXPECT_EQ(platform::FileSize(t.Internal("conf\\hulm.conf")), 3u);
  // FileSize gives no value for a folder as well as for a missing path.
  EXPECT_EQ(platform::FileSize(t.Internal("conf")), std::nullopt);
  EXPECT_EQ(platform::FileSize(t.Internal("none")), std::nullopt);
  EXPECT_TRUE(platform::FileWriteTime(t.Internal("conf\\hulm.conf")).has_value());
  EXPECT_EQ(platform::FileWriteTime(t.Internal("none")), std::nullopt);

  // Writability follows the permission bits, so after chmod 0444 the same file reports false.
  EXPECT_TRUE(platform::IsWritable(t.Internal("conf\\hulm.conf")));
  ASSERT_EQ(chmod(t.Host("Conf/hulm.conf").c_str(), 0444), 0);
  EXPECT_FALSE(platform::IsWritable(t.Internal("conf\\hulm.conf")));
  EXPECT_FALSE(platform::IsWritable(t.Internal("none")));
}

TEST(FileSystem, CopiesRenamesAndRemoves) {
  TempFolder t;
  t.Write("user.conf", "new");
  t.Write("user.bak", "old");
  // With the last argument true, an existing target is left alone and the copy fails; with false,
  // the target is replaced. A missing source fails and creates no target.
  EXPECT_FALSE(platform::CopyFileTo(t.Internal("USER.CONF"), t.Internal("user.bak"), true));
  EXPECT_EQ(t.Read("user.bak"), "old");
  EXPECT_TRUE(platform::CopyFileTo(t.Internal("USER.CONF"), t.Internal("user.bak"), false));
  EXPECT_EQ(t.Read("user.bak"), "new");
  EXPECT_TRUE(platform::CopyFileTo(t.Internal("user.conf"), t.Internal("fresh.conf"), true));
  EXPECT_EQ(t.Read("fresh.conf"), "new");
  EXPECT_FALSE(platform::CopyFileTo(t.Internal("none"), t.Internal("x"), false));
  EXPECT_FALSE(platform::PathExists(t.Internal("x")));

  t.Write("user.tmp", "newest");
  // Rename replaces the existing target found as USER.CONF, and the file keeps its spelling
  // user.conf.
  EXPECT_TRUE(platform::RenameFile(t.Internal("user.tmp"), t.Internal("USER.CONF")));
  EXPECT_EQ(t.Read("user.conf"), "newest");
  EXPECT_FALSE(platform::RenameFile(t.Internal("user.tmp"), t.Internal("y")));
  // The label passed in comes first, followed by the errno name of the failed rename.
  EXPECT_EQ(platform::LastErrorText("rename"), "rename: ENOENT");

  EXPECT_TRUE(platform::RemoveFile(t.Internal("FRESH.conf")));
  // The file is already gone, so a second remove fails.
  EXPECT_FALSE(platform::RemoveFile(t.Internal("fresh.conf")));
  // Nothing but the expected files is left behind (no temporary copies).
  std::vector<std::string> left;
  // Only user.bak and user.conf remain, which shows that copying and renaming left no temporary
  // files behind.
  for (const auto& e : std::filesystem::directory_iterator(t.Host())) left.push_back(e.path().filename());
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"user.bak", "user.conf"}));
}

TEST(FileSystem, MakesFoldersAndMovesTheWorkingFolder) {
  TempFolder t;
  t.MakeFolder("Thumbnail");
  // Making a folder that already exists under another case succeeds. "a\\b" fails because its
  // parent "a" is missing, so parents are not created.
  EXPECT_TRUE(platform::MakeFolder(t.Internal("THUMBNAIL")));
  EXPECT_TRUE(platform::MakeFolder(t.Internal("cgi-bin")));
  EXPECT_TRUE(platform::IsFolder(t.Internal("cgi-bin")));
  EXPECT_FALSE(platform::MakeFolder(t.Internal("a\\b")));

  // The working folder is saved and restored so that later tests run where they started.
  // CurrentFolder reports the canonical path in internal form.
  const std::string saved = platform::CurrentFolder();
  ASSERT_TRUE(platform::SetCurrentFolder(t.Internal("CGI-BIN")));
  EXPECT_EQ(platform::CurrentFolder(), platform::InternalPath(
                                           std::filesystem::canonical(t.Host("cgi-bin")).string()));
  EXPECT_FALSE(platform::SetCurrentFolder(t.Internal("none")));
  ASSERT_TRUE(platform::SetCurrentFolder(saved));
}

}  // namespace
