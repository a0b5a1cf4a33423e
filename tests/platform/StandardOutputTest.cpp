/*
 * Checks the platform::out writer on standard output. Line feeds become CR LF until
 * SetBinary(true), after which bytes pass unchanged. Output keeps its order across Flush calls and
 * writes far larger than a pipe holds. Each body runs in a forked child whose standard output is a
 * pipe the parent drains.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform/TextFile.h"

namespace {

// Runs body in a child process whose standard output is a pipe; answers what the child wrote.
template <typename Body>
std::string OutputOf(Body body) {
  int fds[2];
  if (pipe(fds) != 0) return "pipe failed";
  // Both buffers are emptied before fork so pending parent output is not written a second time by
  // the child.
  std::fflush(stdout);
  platform::out::Flush();
  const pid_t child = fork();
  if (child == 0) {
    dup2(fds[1], STDOUT_FILENO);
    close(fds[0]);
    close(fds[1]);
    body();
    std::exit(0);  // not _exit: leaving must flush what is still buffered
  }
  close(fds[1]);
  std::string text;
  char buffer[65536];
  // The parent reads to the end before waitpid; a child writing more than the pipe holds would
  // otherwise block forever.
  for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) text.append(buffer, n);
  close(fds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  return text;
}

TEST(StandardOutput, TranslatesLineFeedsUntilSwitchedToBinary) {
  EXPECT_EQ(OutputOf([] {
              platform::out::Write("HTTP/1.0 200 OK\n\n");
              platform::out::Printf("<p>%d</p>\n", 7);
            }),
            "HTTP/1.0 200 OK\r\n\r\n<p>7</p>\r\n");
  EXPECT_EQ(OutputOf([] {
              platform::out::Write("a\n");
              platform::out::SetBinary(true);
              platform::out::Write("\n\xff\r\n");
            }),
            std::string("a\r\n\n\xff\r\n"));
}

TEST(StandardOutput, KeepsOrderAcrossFlushesAndLargeWrites) {
  const std::string big(600 * 1024, 'x');
  const std::string printed = OutputOf([&] {
    platform::out::Write("head\n");
    platform::out::Flush();
    platform::out::Write(big);
    platform::out::Printf("%s", big.c_str());
    platform::out::Write("tail\n");
  });
  EXPECT_EQ(printed, "head\r\n" + big + big + "tail\r\n");
}

}  // namespace
