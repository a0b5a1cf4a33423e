// Replacing a file through a temporary file of the writer's own, and the lock between processes.
#include "platform/ReplaceFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/FileLock.h"
#include "platform/Path.h"
#include "tests/common/TempFolder.h"

namespace {

// Permission bits including setuid, setgid and sticky, or 0 when stat fails, so a missing file
// never equals an asked mode.
unsigned ModeOf(const std::string& host) {
  struct stat st {};
  return ::stat(host.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// Top-level entries in directory order, which is unspecified; callers compare only the size or a
// single-element result.
std::vector<std::string> Names(const TempFolder& t) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(t.Host())) names.push_back(e.path().filename());
  return names;
}

// Sets the process's umask for the life of the object.
class Umask {
 public:
  // umask returns the mask it replaces; that value is restored on destruction so later tests see
  // the process's usual mask.
  explicit Umask(mode_t mask) : old_(::umask(mask)) {}
  ~Umask() { ::umask(old_); }

 private:
  mode_t old_;
};

TEST(ReplaceFile, NewBytesTakeThePlaceWithTheModeAskedOrTheUmasks) {
  TempFolder t;
  t.Write("Conf/user.conf", "old");
  Umask mask(022);
  // A name found without regard to case is replaced where it is.
  ASSERT_TRUE(platform::ReplaceFileWith(t.Internal("conf\\USER.CONF"), "new\r\n", 0600u));
  EXPECT_EQ(t.Read("Conf/user.conf"), "new\r\n");
  EXPECT_EQ(ModeOf(t.Host("Conf/user.conf")), 0600u);
  ASSERT_TRUE(platform::ReplaceFileWith(t.Internal("Conf\\new.cfg"), ""));
  // No mode given: the new file gets 0644, which is 0666 masked by the 022 umask.
  EXPECT_EQ(ModeOf(t.Host("Conf/new.cfg")), 0644u);
  {
    Umask none(0);
    ASSERT_TRUE(platform::ReplaceFileWith(t.Internal("Conf\\open.cfg"), "x", 0640u));
    // With umask 0 the asked 0640 comes through unchanged.
    EXPECT_EQ(ModeOf(t.Host("Conf/open.cfg")), 0640u);
  }
  // Only Conf sits at the top; the sorted listing below shows Conf holds just the three targets
  // and no temporary file.
  EXPECT_EQ(Names(t).size(), 1u);
  std::vector<std::string> inConf;
  for (const auto& e : std::filesystem::directory_iterator(t.Host("Conf"))) inConf.push_back(e.path().filename());
  // Sorted because directory_iterator gives no fixed order.
  std::sort(inConf.begin(), inConf.end());
  EXPECT_EQ(inConf, (std::vector<std::string>{"new.cfg", "open.cfg", "user.conf"}));
}

TEST(ReplaceFile, TheTemporaryFileIsTheWritersOwnAndGoesWhenNotCommitted) {
  TempFolder t;
  t.Write("a.cfg", "old");
  {
    platform::ReplacementFile first(t.Internal("a.cfg"), 0600u);
    platform::ReplacementFile second(t.Internal("a.cfg"), 0600u);
    ASSERT_TRUE(first.Ready());
    ASSERT_TRUE(second.Ready());
    // Two writers on one target get distinct temporary files, so neither can overwrite the other's
    // bytes.
    EXPECT_NE(first.Path(), second.Path());
    EXPECT_EQ(ModeOf(platform::HostPath(first.Path())), 0600u);
    // The target plus both temporary files, which sit beside it in the same folder.
    EXPECT_EQ(Names(t).size(), 3u);
  }
  // Neither object was committed, so destruction removed both temporary files and left the old
  // content.
  EXPECT_EQ(Names(t), std::vector<std::string>{"a.cfg"});
  EXPECT_EQ(t.Read("a.cfg"), "old");
}

TEST(ReplaceFile, AFailedRenameLeavesTheTargetAndNoTemporaryFile) {
  TempFolder t;
  // A folder that holds something cannot be replaced by a file.
  t.Write("Mervane.cfg/inside", "kept");
  // The target is a non-empty folder, which rename cannot replace with a file.
  platform::ReplacementFile file(t.Internal("Mervane.cfg"));
  ASSERT_TRUE(file.Ready());
  EXPECT_FALSE(file.Commit());
  // rfind from position 0 is a prefix test: the error must begin with "rename: ".
  EXPECT_EQ(file.LastError().rfind("rename: ", 0), 0u) << file.LastError();
  EXPECT_FALSE(platform::ReplaceFileWith(t.Internal("Mervane.cfg"), "x"));
  EXPECT_EQ(t.Read("Mervane.cfg/inside"), "kept");
  EXPECT_FALSE(platform::ReplaceFileWith(t.Internal("missing\\a.cfg"), "x"));
  // Neither failed replacement left a temporary file behind.
  EXPECT_EQ(Names(t), std::vector<std::string>{"Mervane.cfg"});
}

TEST(ReplaceFile, WritersAtOnceLeaveOneWholeFile) {
  TempFolder t;
  const std::string target = t.Internal("index");
  std::vector<std::thread> writers;
  for (int w = 0; w < 8; ++w) {
    writers.emplace_back([&, w] {
      const std::string bytes(64 * 1024, static_cast<char>('a' + w));
      // Eight threads run twenty replacements each, every thread with its own letter.
      for (int i = 0; i < 20; ++i) EXPECT_TRUE(platform::ReplaceFileWith(target, bytes));
    });
  }
  for (std::thread& w : writers) w.join();
  const std::string result = t.Read("index");
  ASSERT_EQ(result.size(), 64u * 1024u);
  // The whole 64 KiB is one letter, so the result is one writer's complete file and never a mix of
  // two.
  EXPECT_EQ(result.find_first_not_of(result[0]), std::string::npos);
  EXPECT_EQ(Names(t), std::vector<std::string>{"index"});
}

TEST(FileLock, AnotherProcessWaitsForTheLock) {
  TempFolder t;
  const std::string lockFile = t.Internal("user.conf.lock");
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(ready[0]);
    platform::FileLock lock(lockFile);
    // If locking or signalling fails, the child exits with 1 and the pipe closes, so the parent's
    // read below returns 0 and fails instead of hanging. _exit skips destructors, so the child's
    // copy of t never deletes the folder the parent still uses.
    if (!lock.Held() || ::write(ready[1], "L", 1) != 1) ::_exit(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    t.Write("done", "child");
    ::_exit(0);
  }
  ::close(ready[1]);
  char byte = 0;
  // Blocks until the child holds the lock, so the parent's own lock attempt below has to wait for
  // it.
  ASSERT_EQ(::read(ready[0], &byte, 1), 1);
  ::close(ready[0]);
  {
    platform::FileLock lock(lockFile);
    ASSERT_TRUE(lock.Held()) << lock.LastError();
    // The parent gets the lock only after the child has written done and exited.
    EXPECT_EQ(t.Read("done"), "child");
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  // The lock file is created owner-only.
  EXPECT_EQ(ModeOf(t.Host("user.conf.lock")), 0600u);
  // The missing folder is not created to make the lock possible.
  EXPECT_FALSE(platform::FileLock(t.Internal("missing\\x.lock")).Held());
}

}  // namespace
