// A started program's output relayed straight to a socket, and what happens when the socket's
// other end goes away.
#include "platform/Process.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <thread>

namespace {

constexpr const char* kSeq = "\\usr\\bin\\seq";

std::string Expected(int count) {
  std::string text;
  for (int i = 1; i <= count; ++i) text += std::to_string(i) + "\n";
  return text;
}

std::string ReadAll(int fd) {
  std::string text;
  char buffer[65536];
  for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, n);
  return text;
}

TEST(CapturedProgram, RelaysTheWholeOutputToASocket) {
  platform::IgnoreBrokenPipes();
  int ends[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0);
  std::string received;
  std::thread reader([&] { received = ReadAll(ends[1]); });

  platform::CapturedProgram program;
  ASSERT_EQ(program.Start(kSeq, "100000", ""), 0);  // about 590 KB, more than a pipe holds
  long total = 0;
  std::size_t tried = 0;
  for (long n; (n = program.RelayOutput(ends[0], 64 * 1024, tried)) > 0;) {
    EXPECT_LE(static_cast<std::size_t>(n), tried);
    total += n;
  }
  ::close(ends[0]);
  reader.join();
  ::close(ends[1]);
  EXPECT_EQ(program.Wait(), 0);
  EXPECT_EQ(received, Expected(100000));
  EXPECT_EQ(total, static_cast<long>(received.size()));
}

TEST(CapturedProgram, ReportsAGoneSocketAndStillDrainsTheProgram) {
  platform::IgnoreBrokenPipes();
  int ends[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0);
  ::close(ends[1]);
  platform::CapturedProgram program;
  ASSERT_EQ(program.Start(kSeq, "100000", ""), 0);
  std::size_t tried = 0;
  EXPECT_EQ(program.RelayOutput(ends[0], 64 * 1024, tried), -1);
  EXPECT_GT(tried, 0u);
  ::close(ends[0]);
  char buffer[65536];
  std::size_t drained = 0;
  for (long n; (n = program.ReadOutput(buffer, sizeof buffer)) > 0;) drained += n;
  EXPECT_GT(drained, 0u);
  EXPECT_EQ(program.Wait(), 0);  // the program ran to its end
}

}  // namespace

namespace {

// A program run to its end starts with default signal handling even where this process ignores
// the signal: a stop request still ends it, and its end says so.
TEST(RunProgram, AnswersTheExitCodeWithDefaultSignalsOrWhyItCouldNotStart) {
  ::signal(SIGTERM, SIG_IGN);
  const platform::ProgramEnd killed = platform::RunProgram("sh", {"-c", "kill -TERM $$; exit 3"});
  ::signal(SIGTERM, SIG_DFL);
  EXPECT_EQ(killed.startError, 0);
  EXPECT_EQ(killed.exitCode, 128 + SIGTERM);
  EXPECT_EQ(platform::RunProgram("sh", {"-c", "exit 7"}).exitCode, 7);
  EXPECT_EQ(platform::RunProgram("no-such-program-here", {}).startError, ENOENT);
}

}  // namespace
