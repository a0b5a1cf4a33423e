/*
 * Tests platform::DirWatch on a temporary folder: after Open, each change to the folder's direct
 * entries must make Wait return Changed once, other actions must leave it TimedOut, and a missing
 * or removed folder must give Failed.
 */
#include "platform/DirWatch.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>

#include "tests/common/TempFolder.h"

namespace {

using platform::DirWatch;

TEST(DirWatch, ReportsChangesOfEntriesAndNothingElse) {
  TempFolder folder;
  folder.Write("a.txt", "1");
  folder.MakeFolder("sub");
  DirWatch watch;
  ASSERT_TRUE(watch.Open(folder.Internal()));
  // Entries made before Open are not reported.
  EXPECT_EQ(watch.Wait(0), DirWatch::Result::TimedOut);

  struct Case {
    const char* what;
    std::function<void()> change;
    DirWatch::Result expected;
  } cases[] = {
      {"write", [&] { folder.Write("a.txt", "22"); }, DirWatch::Result::Changed},
      {"create", [&] { folder.Write("b.txt"); }, DirWatch::Result::Changed},
      // Settings files are opened for update and read; that alone changes nothing (else a
      // watcher's own reload would set off the next one, and so on for ever).
      {"opened for update, nothing written",
       [&] { std::fclose(std::fopen(folder.Host("b.txt").c_str(), "r+")); },
       DirWatch::Result::TimedOut},
      {"rename over", [&] { std::filesystem::rename(folder.Host("b.txt"), folder.Host("a.txt")); },
       DirWatch::Result::Changed},
      {"remove", [&] { std::filesystem::remove(folder.Host("a.txt")); }, DirWatch::Result::Changed},
      {"read only", [&] { (void)folder.Read("sub/none"); }, DirWatch::Result::TimedOut},
      {"in a subfolder", [&] { folder.Write("sub/c.txt", "x"); }, DirWatch::Result::TimedOut},
  };
  for (const Case& c : cases) {
    c.change();
    // Only an expected change is waited for, up to five seconds; the others are checked at once.
    EXPECT_EQ(watch.Wait(c.expected == DirWatch::Result::Changed ? 5000 : 0), c.expected) << c.what;
    // A second wait that finds nothing shows that one change is reported once, not once per event.
    EXPECT_EQ(watch.Wait(0), DirWatch::Result::TimedOut) << "every pending change consumed: " << c.what;
  }
}

TEST(DirWatch, MissingOrRemovedFolderFails) {
  TempFolder folder;
  DirWatch watch;
  EXPECT_FALSE(watch.Open(folder.Internal("missing")));
  // After a failed Open, Wait returns Failed rather than TimedOut.
  EXPECT_EQ(watch.Wait(0), DirWatch::Result::Failed);
  folder.MakeFolder("gone");
  ASSERT_TRUE(watch.Open(folder.Internal("gone")));
  std::filesystem::remove(folder.Host("gone"));
  // Removing the watched folder itself ends the watch with Failed.
  EXPECT_EQ(watch.Wait(5000), DirWatch::Result::Failed);
}

}  // namespace
