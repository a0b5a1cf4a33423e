/*
 * Tests HostPath, which turns internal backslash paths into host paths by finding each existing
 * component without regard to case. It also tests InternalPath, the reverse form, and
 * ExecutableFolder. A drive letter maps to the folder named by a HULM_DRIVE_ variable, a leading
 * backslash means the host root, and relative paths start in the working folder.
 */
#include "platform/Path.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "tests/common/ScopedEnv.h"
#include "tests/common/TempFolder.h"
#include "platform/TextFile.h"

namespace {

TEST(HostPath, FindsComponentsWithoutRegardToCase) {
  TempFolder t;
  t.Write("na/icons/x.gif", "GIF");
  t.MakeFolder("Media/Holiday 2004");
  t.MakeFolder("Exact/sub");
  t.MakeFolder("exact/SUB");
  struct Case {
    const char* internal;  // below the temporary folder
    const char* host;
  } cases[] = {
      {"na\\ICONS\\x.gif", "na/icons/x.gif"},
      {"NA\\Icons\\X.GIF", "na/icons/x.gif"},
      {"na\\icons\\x.gif", "na/icons/x.gif"},
      {"MEDIA\\holiday 2004", "Media/Holiday 2004"},
      {"NA\\", "na/"},
      // A name that exists as written wins over its case variants.
      {"Exact\\sub", "Exact/sub"},
      {"exact\\SUB", "exact/SUB"},
      {"exact\\sub", "exact/SUB"},
      // New names keep their spelling inside the folder found.
      {"na\\ICONS\\New.txt", "na/icons/New.txt"},
      {"NA\\Missing\\Deeper\\y.gif", "na/Missing/Deeper/y.gif"},
      {"na\\\\icons\\x.gif", "na/icons/x.gif"},
  };
  // A spelling that exists as written wins: in "exact\\sub", "exact" exists as written, and "SUB"
  // is the only variant inside it. Components that are not found keep their spelling, as do all
  // deeper ones. A doubled backslash collapses and a trailing backslash stays as a trailing slash.
  for (const Case& c : cases) {
    EXPECT_EQ(platform::HostPath(t.Internal(c.internal)), t.Host(c.host)) << c.internal;
  }
}

TEST(HostPath, RelativePathsStartInTheWorkingFolder) {
  TempFolder t;
  t.Write("htdocs/NA/icons/x.gif");
  // The working folder is saved before chdir and restored at the end so that other tests are not
  // affected.
  char saved[4096];
  ASSERT_NE(getcwd(saved, sizeof saved), nullptr);
  ASSERT_EQ(chdir(t.Host().c_str()), 0);
  EXPECT_EQ(platform::HostPath("htdocs\\na\\ICONS\\x.gif"), "htdocs/NA/icons/x.gif");
  EXPECT_EQ(platform::HostPath("HTDOCS\\new.txt"), "htdocs/new.txt");
  EXPECT_EQ(platform::HostPath("Nothing\\here.txt"), "Nothing/here.txt");
  ASSERT_EQ(chdir(saved), 0);
}

TEST(HostPath, DriveLettersNameTheirFolders) {
  TempFolder t;
  t.MakeFolder("drive_c/log");
  {
    // The drive variable holds only inside this block, and the drive letter may be written in
    // either case.
    ScopedEnv drive("HULM_DRIVE_C", t.Host("drive_c"));
    EXPECT_EQ(platform::HostPath("c:\\log\\debug.log"), t.Host("drive_c/log/debug.log"));
    EXPECT_EQ(platform::HostPath("C:\\LOG\\debug.log"), t.Host("drive_c/log/debug.log"));
    EXPECT_EQ(platform::HostPath("c:\\crit.log"), t.Host("drive_c/crit.log"));
    // The file really lands there.
    platform::TextFile log;
    ASSERT_TRUE(log.Open("c:\\log\\debug.log", "a"));
    log.Write("line\n");
    log.Close();
    // TextFile ends each written line with CR LF, so "line\n" reads back as "line\r\n".
    EXPECT_EQ(t.Read("drive_c/log/debug.log"), "line\r\n");
  }
  // An empty drive variable maps the drive to the host root, so "d:\\no-such-folder\\x" becomes
  // "/no-such-folder/x".
  ScopedEnv drive("HULM_DRIVE_D", "");
  EXPECT_EQ(platform::HostPath("d:\\no-such-folder\\x"), "/no-such-folder/x");
}

TEST(HostPath, BackslashRootIsTheHostRoot) {
  EXPECT_EQ(platform::HostPath("\\"), "/");
  EXPECT_EQ(platform::HostPath("\\no-such-folder\\Wax.log"), "/no-such-folder/Wax.log");
  EXPECT_EQ(platform::InternalPath("/opt/hulm"), "\\opt\\hulm");
}

TEST(ExecutableFolder, HoldsTheTestProgram) {
  const std::string folder = platform::ExecutableFolder();
  ASSERT_FALSE(folder.empty());
  // The folder returned must hold the running test program, platform_test, with execute
  // permission.
  EXPECT_EQ(access((folder + "/platform_test").c_str(), X_OK), 0) << folder;
}

}  // namespace
