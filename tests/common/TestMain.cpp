// The main of every test program. A peer that closes its end while a test still writes would
// otherwise end the whole program by SIGPIPE, and the fault would be reported under no test's
// name: ignored here, the write fails with EPIPE and the test that made it fails by its checks.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <csignal>

int main(int argc, char** argv) {
  std::signal(SIGPIPE, SIG_IGN);
  ::testing::InitGoogleMock(&argc, argv);
  return RUN_ALL_TESTS();
}
