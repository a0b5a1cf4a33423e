/*
 * Sets up each store test on a fresh user file and lets tests run this same program again as a
 * helper child process. StartHelper copies the parent's environment, adds the mode and file
 * variables, and spawns /proc/self/exe, with its standard output optionally redirected.
 * HelperDispatch, registered as a global test environment while static objects are built, reads
 * those variables when the test run begins and runs the chosen helper body instead of the tests.
 * WaitHelper collects the child's exit code.
 */
#include "tests/accounts/StoreFixture.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <vector>

extern char** environ;

void UserStoreTest::SetUp() {
  path_ = folder_.Internal("user.conf");
  ASSERT_EQ(OpenUserStore(path_.c_str()), 0);
  ASSERT_EQ(CreateUserFile("admin", "secret"), 0);
}

void UserStoreTest::WriteAndReload(const std::string& bytes) {
  // The stream is a temporary, so it is flushed and closed at the end of this statement, before
  // the reload reads the file.
  std::ofstream(folder_.Host("user.conf"), std::ios::binary | std::ios::trunc) << bytes;
  ASSERT_EQ(ReloadUserFile(), 0);
}

pid_t StartHelper(const std::string& mode, const std::string& file, int outputFd) {
  std::vector<std::string> env;
  // The child inherits the whole parent environment, plus the two helper variables added below.
  for (char** e = environ; *e != nullptr; ++e) env.emplace_back(*e);
  env.push_back("HULM_ACCOUNTS_HELPER=" + mode);
  env.push_back("HULM_ACCOUNTS_FILE=" + file);
  std::vector<char*> envp;
  // envp points into the strings held by env, so env must outlive the posix_spawn call.
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (outputFd >= 0) posix_spawn_file_actions_adddup2(&actions, outputFd, STDOUT_FILENO);
  char self[] = "/proc/self/exe";
  char* argv[] = {self, nullptr};
  pid_t pid = -1;
  // A failed spawn answers -1 whatever pid holds, which callers catch with ASSERT_GT(pid, 0).
  if (posix_spawn(&pid, self, &actions, nullptr, argv, envp.data()) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

int WaitHelper(pid_t pid) {
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  // A child ended by a signal, as the crash test's SIGKILL does, gives -1.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

namespace {

// A helper process does its work when the test run begins (after every static object of the
// program is built) and ends there, running no test.
class HelperDispatch : public ::testing::Environment {
 public:
  void SetUp() override {
    const char* mode = std::getenv("HULM_ACCOUNTS_HELPER");
    if (mode == nullptr) return;
    std::string m = mode;
    if (m == "loop") RunChangeLoop(std::getenv("HULM_ACCOUNTS_FILE"));
    if (m == "unopened") RunUnopenedChecks();
    if (m.rfind("add:", 0) == 0) RunAddOnce(std::getenv("HULM_ACCOUNTS_FILE"), m.substr(4));
    // A mode matching no helper reaches this line. std::_Exit ends the child here without running
    // any test or static destructor.
    std::_Exit(99);
  }
};

[[maybe_unused]] ::testing::Environment* const helperDispatch =
    ::testing::AddGlobalTestEnvironment(new HelperDispatch);

}  // namespace
