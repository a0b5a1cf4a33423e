#pragma once
// What the store tests share: a fresh user file with one administrator in a folder of its own, and
// helper processes made by running this test program again.
#include <gtest/gtest.h>
#include <sys/types.h>

#include <string>

#include "runtime/accounts/UserStore.h"
#include "tests/common/TempFolder.h"

// A store opened on "user.conf" in a fresh folder, created with the administrator admin/secret.
class UserStoreTest : public ::testing::Test {
 protected:
  void SetUp() override;

  std::string Bytes() const { return folder_.Read("user.conf"); }
  // Writes the file as it stands (bytes unchanged) and reloads the store.
  void WriteAndReload(const std::string& bytes);

  TempFolder folder_;
  std::string path_;
};

// Starts this program again as a helper: HULM_ACCOUNTS_HELPER=mode, HULM_ACCOUNTS_FILE=file.
// Answers the child's process id; its standard output is written to outputFd when that is >= 0.
pid_t StartHelper(const std::string& mode, const std::string& file, int outputFd = -1);
// Waits for the child and answers its exit code (-1 when it did not exit normally).
int WaitHelper(pid_t pid);

// Helper bodies, run instead of the tests when this program is started as a helper; they never
// return.
[[noreturn]] void RunChangeLoop(const char* file);
[[noreturn]] void RunUnopenedChecks();
// Adds the user (password "pw") once the file "<user file>.go" appears; exit code 0 when added.
[[noreturn]] void RunAddOnce(const char* file, const std::string& name);
