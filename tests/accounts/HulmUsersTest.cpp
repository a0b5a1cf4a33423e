// The HulmUsers program, run as the installation runs it.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "runtime/accounts/UserStore.h"
#include "tests/common/TempFolder.h"

namespace {

struct UsersRun {
  int exitCode;
  std::string output;  // standard output and error
};

// Runs HulmUsers with the arguments (each quoted), standard input given.
UsersRun RunUsers(const TempFolder& folder, const std::string& arguments, const std::string& input = "") {
  // The program is looked up under $HULM_BUILD_DIR, else under the working folder.
  const char* build = std::getenv("HULM_BUILD_DIR");
  std::string program = std::string(build ? build : ".") + "/tools/users/HulmUsers";
  std::string outFile = folder.Host("out.txt");
  // Program and file are quoted here; the arguments go into the shell line as given, so a step
  // quotes its own words, as 'ro ot' does. Output and errors both go to out.txt.
  std::string command = "'" + program + "' --file '" + folder.Host("user.conf") + "' " + arguments + " >'" +
                        outFile + "' 2>&1";
  // Opened for writing, the pipe feeds input to the program's standard input; pclose waits for the
  // program and gives its wait status.
  std::FILE* pipe = ::popen(command.c_str(), "w");
  if (pipe == nullptr) return {-1, ""};
  std::fputs(input.c_str(), pipe);
  int status = ::pclose(pipe);
  // -1 when the program did not exit normally, as when the pipe could not be opened.
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, folder.Read("out.txt")};
}

TEST(HulmUsers, CreatesASignedFileAndChangesIt) {
  TempFolder folder;
  struct Step {
    const char* arguments;
    const char* input;
    int exitCode;
    const char* says;
  } steps[] = {
      {"list", "", 1, "missing or damaged"},
      {"create --admin Root", "", 64, "no password"},
      {"create --admin 'ro ot' --password pw", "", 1, "letters and digits"},
      {"create --admin Root --password pw1", "", 0, "created"},
      {"create --admin other --password pw", "", 1, "exists already"},
      {"add bob", "bobpw\r\n", 0, "added"},
      {"add carol --admin --password cpw", "", 0, "added"},
      {"add BOB --password x", "", 1, "exists already"},
      {"password bob", "newpw\n", 0, "set"},
      {"password nobody --password x", "", 1, "no such user"},
      {"remove carol", "", 0, "removed"},
      {"list", "", 0, "Root (administrator)\nbob\n"},
      {"auth off", "", 0, "authentication off"},
      {"auth query", "", 0, "authentication off"},
      {"auth sideways", "", 64, "usage"},
      {"frobnicate", "", 64, "usage"},
  };
  // The steps share one file and run in order: the first list finds no file yet, and later steps
  // change what earlier ones made.
  for (const Step& s : steps) {
    UsersRun run = RunUsers(folder, s.arguments, s.input);
    EXPECT_EQ(run.exitCode, s.exitCode) << s.arguments << ": " << run.output;
    EXPECT_NE(run.output.find(s.says), std::string::npos) << s.arguments << ": " << run.output;
  }

  ASSERT_EQ(OpenUserStore(folder.Internal("user.conf").c_str()), 0);
  EXPECT_EQ(ValidateSignature(), 0);
  EXPECT_EQ(SetAuthState(AUTH_STATE_ON), 1);
  int flag = -1;
  // Created as Root, the user logs in as root, and "add BOB" was refused, so names match without
  // regard to case.
  EXPECT_EQ(AuthenticateUser("root", "pw1", &flag), 0);
  EXPECT_EQ(flag, 1);
  EXPECT_EQ(AuthenticateUser("bob", "newpw", &flag), 0);
  EXPECT_EQ(flag, 0);
  // carol was removed by an earlier step, so her login fails with 1002.
  EXPECT_EQ(AuthenticateUser("carol", "cpw", nullptr), 1002);
}

}  // namespace
