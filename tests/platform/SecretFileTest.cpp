// A secret made once, kept for its owner alone: the first call makes it, later calls and other
// processes read the same one; a file others could read is narrowed; a broken one is refused.
#include "platform/SecretFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "tests/common/TempFolder.h"

namespace {

// Permission bits only, or 0 when stat fails.
unsigned Mode(const std::string& host) {
  struct stat st{};
  return ::stat(host.c_str(), &st) == 0 ? (st.st_mode & 0777) : 0;
}

TEST(SecretFile, MadeOnceOwnerOnlyThenReadBack) {
  TempFolder t;
  // Creates conf first, since making a secret in a missing folder fails, as the last test shows.
  t.Write("conf/keep", "");
  const auto made = platform::LoadOrMakeSecretFile(t.Internal("conf\\stream.key"), 32);
  ASSERT_TRUE(made.ok) << made.error;
  EXPECT_TRUE(made.made);
  // 64 characters for the 32 requested, two per byte.
  EXPECT_EQ(made.secret.size(), 64u);
  EXPECT_EQ(Mode(t.Host("conf/stream.key")), 0600u);
  const auto read = platform::LoadOrMakeSecretFile(t.Internal("conf\\stream.key"), 32);
  ASSERT_TRUE(read.ok);
  EXPECT_FALSE(read.made);
  EXPECT_EQ(read.secret, made.secret);
  // No temporary file is left beside it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(t.Host("conf")),
                          std::filesystem::directory_iterator()), 2);
}

TEST(SecretFile, ProcessesStartingAtOnceAgreeOnOneSecret) {
  TempFolder t;
  t.Write("conf/keep", "");
  const std::string path = t.Internal("conf\\stream.key");
  std::vector<int> pipes;
  std::vector<pid_t> children;
  for (int i = 0; i < 8; ++i) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const pid_t child = ::fork();
    if (child == 0) {
      const auto result = platform::LoadOrMakeSecretFile(path, 32);
      // Each child reports its secret or its error through its own pipe, so the parent can tell
      // the results apart.
      const std::string answer = result.ok ? result.secret : "failed: " + result.error;
      (void)!::write(fds[1], answer.data(), answer.size());
      ::_exit(0);
    }
    ::close(fds[1]);
    pipes.push_back(fds[0]);
    children.push_back(child);
  }
  std::set<std::string> secrets;
  for (std::size_t i = 0; i < pipes.size(); ++i) {
    char buffer[256];
    // One read of 256 bytes takes a 64-character answer whole; it returns 0 if the child exited
    // without writing, giving an empty entry.
    const ssize_t n = ::read(pipes[i], buffer, sizeof buffer);
    secrets.insert(std::string(buffer, n > 0 ? static_cast<std::size_t>(n) : 0));
    ::close(pipes[i]);
    ::waitpid(children[i], nullptr, 0);
  }
  // Every child, whether it made the file or read it, must give the same answer; a failure text or
  // an empty answer would add a second element.
  ASSERT_EQ(secrets.size(), 1u) << *secrets.begin();
  EXPECT_EQ(secrets.begin()->size(), 64u) << *secrets.begin();
}

TEST(SecretFile, AWiderModeIsNarrowedAndABrokenFileRefused) {
  TempFolder t;
  // The chmod below makes the file readable by group and others.
  t.Write("conf/stream.key", "00ff00ff\n");
  ASSERT_EQ(::chmod(t.Host("conf/stream.key").c_str(), 0644), 0);
  const auto narrowed = platform::LoadOrMakeSecretFile(t.Internal("conf\\stream.key"), 32);
  EXPECT_TRUE(narrowed.ok);
  // narrowed reports that the mode was cut back to owner-only.
  EXPECT_TRUE(narrowed.narrowed);
  // An existing secret shorter than 64 characters is accepted as stored, with its trailing newline
  // dropped.
  EXPECT_EQ(narrowed.secret, "00ff00ff");
  EXPECT_EQ(Mode(t.Host("conf/stream.key")), 0600u);

  t.Write("conf/broken.key", "not hex at all\n");
  const auto broken = platform::LoadOrMakeSecretFile(t.Internal("conf\\broken.key"), 32);
  EXPECT_FALSE(broken.ok);
  EXPECT_FALSE(broken.error.empty());
  const auto nowhere = platform::LoadOrMakeSecretFile(t.Internal("missing\\stream.key"), 32);
  EXPECT_FALSE(nowhere.ok);
  // The error carries the errno name of the failure.
  EXPECT_NE(nowhere.error.find("ENOENT"), std::string::npos) << nowhere.error;
}

}  // namespace
