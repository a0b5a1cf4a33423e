// A process killed in the middle of changing the user file never leaves it missing, cut short or
// unsigned: the file is always the whole old or the whole new one.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <random>
#include <thread>

#include "platform/Path.h"
#include "runtime/accounts/UserFile.h"
#include "tests/accounts/StoreFixture.h"

namespace {

// The file as found after a kill: whole lines only, and a signature that matches.
void ExpectWholeAndSigned(const std::string& hostPath, int round) {
  std::string bytes;
  {
    std::ifstream in(hostPath, std::ios::binary);
    ASSERT_TRUE(in.good()) << "user file missing after kill " << round;
    bytes.assign(std::istreambuf_iterator<char>(in), {});
  }
  ASSERT_GE(bytes.size(), 2u) << round;
  EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n") << "cut short after kill " << round;
  std::optional<std::vector<std::string>> pieces = ReadUserFilePieces(platform::InternalPath(hostPath));
  ASSERT_TRUE(pieces.has_value()) << round;
  std::optional<std::string> record = SignatureOfPieces(*pieces);
  ASSERT_TRUE(record.has_value()) << "unsigned after kill " << round;
  EXPECT_EQ(SignatureChecksum(reinterpret_cast<const unsigned char*>(record->data())),
            ChecksumOfPieces(*pieces))
      << "signature does not match after kill " << round;
}

TEST_F(UserStoreTest, KillingAWriterNeverLeavesABrokenFile) {
  std::mt19937 random(12345);
  for (int round = 0; round < 25; ++round) {
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t pid = StartHelper("loop", path_, ready[1]);
    close(ready[1]);
    ASSERT_GT(pid, 0);
    // The helper reports each finished change; kill it some way into a later one.
    char byte;
    ASSERT_EQ(read(ready[0], &byte, 1), 1) << "helper did not start";
    std::this_thread::sleep_for(std::chrono::microseconds(random() % 20000));
    kill(pid, SIGKILL);
    WaitHelper(pid);
    close(ready[0]);
    ExpectWholeAndSigned(folder_.Host("user.conf"), round);
  }
  // The store in this process sees a valid file too.
  ASSERT_EQ(ReloadUserFile(), 0);
  EXPECT_EQ(AuthenticateUser("admin", "secret", nullptr), 0);
}

}  // namespace

void RunChangeLoop(const char* file) {
  if (file == nullptr || OpenUserStore(file) != 0) std::_Exit(2);
  for (unsigned i = 0;; ++i) {
    std::string name = "user" + std::to_string(i % 7);
    AddUser(name.c_str(), "pw", 0, 0);
    SetUserPassword(name.c_str(), nullptr, "pw2", 1);
    SetAuthState(AUTH_STATE_ON | AUTH_STATE_FORCE);
    RemoveUser(name.c_str());
    if (write(STDOUT_FILENO, "+", 1) != 1) std::_Exit(3);
  }
}
