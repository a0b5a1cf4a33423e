// Changes of the user file by several processes at once all land, the file stays whole and signed,
// and it and everything written on its way are its owner's only.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/Path.h"
#include "runtime/accounts/UserFile.h"
#include "tests/accounts/StoreFixture.h"

namespace {

unsigned ModeOf(const std::string& host) {
  struct stat st {};
  return ::stat(host.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

bool WholeAndSigned(const std::string& internalPath) {
  std::optional<std::vector<std::string>> pieces = ReadUserFilePieces(internalPath);
  if (!pieces) return false;
  std::optional<std::string> record = SignatureOfPieces(*pieces);
  return record && SignatureChecksum(reinterpret_cast<const unsigned char*>(record->data())) ==
                       ChecksumOfPieces(*pieces);
}

// Every name in the folder but the user file and its lock file: temporary files left behind.
std::vector<std::string> Leftovers(const TempFolder& folder) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(folder.Host())) {
    const std::string name = e.path().filename();
    if (name != "user.conf" && name != "user.conf.lock") names.push_back(name);
  }
  return names;
}

TEST_F(UserStoreTest, SimultaneousAddsFromManyProcessesAllLand) {
  constexpr int kRounds = 20;
  constexpr int kWriters = 8;
  for (int round = 0; round < kRounds; ++round) {
    std::vector<pid_t> writers;
    for (int w = 0; w < kWriters; ++w) {
      writers.push_back(StartHelper("add:r" + std::to_string(round) + "w" + std::to_string(w), path_));
      ASSERT_GT(writers.back(), 0);
    }
    // The writers wait for this file, so that their changes meet.
    folder_.Write("user.conf.go");
    for (pid_t pid : writers) EXPECT_EQ(WaitHelper(pid), 0) << "round " << round;
    std::filesystem::remove(folder_.Host("user.conf.go"));
    ASSERT_TRUE(WholeAndSigned(path_)) << "round " << round;
  }
  ASSERT_EQ(ReloadUserFile(), 0);
  EXPECT_EQ(AuthenticateUser("admin", "secret", nullptr), 0);
  for (int round = 0; round < kRounds; ++round) {
    for (int w = 0; w < kWriters; ++w) {
      const std::string name = "r" + std::to_string(round) + "w" + std::to_string(w);
      EXPECT_EQ(AuthenticateUser(name.c_str(), "pw", nullptr), 0) << name;
    }
  }
  EXPECT_EQ(ModeOf(folder_.Host("user.conf")), 0600u);
  EXPECT_EQ(Leftovers(folder_), std::vector<std::string>{});
}

TEST_F(UserStoreTest, EveryKindOfChangeLeavesTheFileItsOwnersOnly) {
  // The mode comes from the store, not from a umask that happens to be strict.
  const mode_t previous = ::umask(0);
  struct Change {
    const char* what;
    std::function<int()> run;
  } changes[] = {
      {"add", [] { return AddUser("carol", "pw", 0, 0); }},
      {"password", [] { return SetUserPassword("carol", "pw", "pw2", 0); }},
      {"reset", [] { return SetUserPassword("carol", nullptr, "pw3", 1); }},
      {"auth off", [] { return SetAuthState(AUTH_STATE_OFF) == AUTH_STATE_OFF ? 0 : 1; }},
      {"auth on", [] { return SetAuthState(AUTH_STATE_ON) == AUTH_STATE_ON ? 0 : 1; }},
      {"remove", [] { return RemoveUser("carol"); }},
      {"entry", [] { return AddAuthEntry("note", "x", 0, 0); }},
      {"sign", [] { return ResignUserFile(); }},
  };
  // A file made wider by hand is narrowed again by the next change.
  ASSERT_EQ(::chmod(folder_.Host("user.conf").c_str(), 0644), 0);
  for (const Change& c : changes) {
    EXPECT_EQ(c.run(), 0) << c.what;
    EXPECT_EQ(ModeOf(folder_.Host("user.conf")), 0600u) << c.what;
    EXPECT_EQ(Leftovers(folder_), std::vector<std::string>{}) << c.what;
  }
  EXPECT_EQ(ModeOf(folder_.Host("user.conf.lock")), 0600u);
  ::umask(previous);
}

TEST_F(UserStoreTest, APasswordChangeLeavesOneEntryForItsUser) {
  ASSERT_EQ(AddUser("carol", "old", 0, 1), 0);
  // A file that lists carol twice, both lines with the old password, signed as the tools sign.
  std::string bytes = Bytes();
  const std::size_t start = bytes.find("carol");
  const std::string line = bytes.substr(start, bytes.find('\n', start) + 1 - start);
  WriteAndReload(bytes + "CAROL" + line.substr(5));
  ASSERT_EQ(ResignUserFile(), 0);
  ASSERT_EQ(ReloadUserFile(), 0);

  ASSERT_EQ(SetUserPassword("carol", "old", "new", 0), 0);
  EXPECT_EQ(AuthenticateUser("carol", "old", nullptr), AUTH_WRONG_PASSWORD);
  int flag = 0;
  EXPECT_EQ(AuthenticateUser("carol", "new", &flag), 0);
  EXPECT_EQ(flag, 1);
  std::vector<std::string> users;
  char text[1024];
  for (int first = 1; GetNextUser(text, sizeof text, first, nullptr) == 0; first = 0) {
    users.emplace_back(LineKey(text));
  }
  EXPECT_EQ(users, (std::vector<std::string>{"admin", "carol"}));
}

}  // namespace

void RunAddOnce(const char* file, const std::string& name) {
  if (file == nullptr || OpenUserStore(file) != 0) std::_Exit(2);
  const std::string go = platform::HostPath(file) + ".go";
  while (::access(go.c_str(), F_OK) != 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  std::_Exit(AddUser(name.c_str(), "pw", 0, 0) == 0 ? 0 : 1);
}
