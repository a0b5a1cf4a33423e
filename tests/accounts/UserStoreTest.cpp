/*
 * Drives the user store through its public calls against a real user file. The tests cover
 * authentication and its error codes, adding, removing and re-passwording users, and the
 * authentication on/off state. They also cover the user walk, the file's CR LF layout and
 * checksum, and a file that is corrupted, unsigned, missing or replaced behind the store's back.
 * Each fixture test starts from a file holding only admin/secret. The never-opened case runs in a
 * helper process in which no store was opened.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#include "runtime/accounts/UserFile.h"
#include "runtime/accounts/UserStore.h"
#include "tests/accounts/StoreFixture.h"

namespace {

// Reads the 4-byte word at index word of a signature record in host byte order. memcpy avoids an
// unaligned read.
std::uint32_t Word(const unsigned char* record, int word) {
  std::uint32_t v;
  std::memcpy(&v, record + word * 4, 4);
  return v;
}

// The user names of GetNextUser's walk, with their flags.
std::vector<std::pair<std::string, int>> WalkUsers() {
  std::vector<std::pair<std::string, int>> users;
  char line[1024];
  int flag = -1;
  // first is 1 only on the first call, which starts the walk at the top; later calls pass 0 until
  // GetNextUser answers nonzero.
  for (int first = 1; GetNextUser(line, sizeof line, first, &flag) == 0; first = 0) {
    users.emplace_back(std::string(LineKey(line)), flag);
  }
  return users;
}

TEST_F(UserStoreTest, AuthenticationAnswers) {
  ASSERT_EQ(AddUser("Bob", "pw2", 0, 0), 0);
  // Codes seen here: 1001 for a wrong password, 1002 for an unknown name, and 1008 for a name or
  // password with a refused character. The flag is 1 only for the administrator and is written as
  // 0 on every failure.
  struct Case {
    const char* name;
    const char* password;
    int rc;
    int flag;
  } cases[] = {
      {"admin", "secret", 0, 1},
      {"ADMIN", "secret", 0, 1},      // names compare without regard to case
      {"bob", "pw2", 0, 0},
      {"admin", "SECRET", 1001, 0},   // passwords do not
      {"admin", "", 1001, 0},
      {"admin", "secre", 1001, 0},
      {"carol", "secret", 1002, 0},
      {"", "secret", 1002, 0},
      {"ad min", "secret", 1008, 0},
      {"ad_min", "secret", 1008, 0},
      {"admin", "se.cret", 1008, 0},
      {"admin", "sec ret", 1008, 0},
      {"__auth", "on", 1008, 0},
  };
  for (const Case& c : cases) {
    // flag starts at -1, so a call that leaves it unwritten shows as a mismatch.
    int flag = -1;
    EXPECT_EQ(AuthenticateUser(c.name, c.password, &flag), c.rc) << c.name << "/" << c.password;
    EXPECT_EQ(flag, c.flag) << c.name << "/" << c.password;
  }
}

TEST_F(UserStoreTest, AddUserAnswers) {
  // 1003 answers a name already stored, in any case; 1008 answers a refused character or an empty
  // name.
  struct Case {
    const char* name;
    const char* password;
    int rc;
  } cases[] = {
      {"Carol", "pw", 0},
      {"CAROL", "other", 1003},
      {"admin", "x", 1003},
      {"dave", "", 0},  // an empty password passes the character test
      {"e ve", "pw", 1008},
      {"eve", "p_w", 1008},
      {"eve!", "pw", 1008},
      {"", "pw", 1008},
  };
  for (const Case& c : cases) EXPECT_EQ(AddUser(c.name, c.password, 0, 0), c.rc) << c.name;
  // One character over kMaxCredentialLength is refused for the name and for the password alike.
  std::string tooLong(kMaxCredentialLength + 1, 'a');
  EXPECT_EQ(AddUser(tooLong.c_str(), "pw", 0, 0), 1008);
  EXPECT_EQ(AddUser("frank", tooLong.c_str(), 0, 0), 1008);
  EXPECT_EQ(AuthenticateUser("carol", "pw", nullptr), 0);
  EXPECT_EQ(AuthenticateUser("dave", "", nullptr), 0);
  // The accepted adds leave the file with a signature that still validates.
  EXPECT_EQ(ValidateSignature(), 0);
}

TEST_F(UserStoreTest, RemovingAnUnknownUserLeavesTheFileByteForByte) {
  // Comparing the bytes proves the refused removals did not rewrite the file. '_admin' and an
  // empty name answer 1008 rather than 1005.
  std::string before = Bytes();
  EXPECT_EQ(RemoveUser("nobody"), 1005);
  EXPECT_EQ(RemoveUser("_admin"), 1008);
  EXPECT_EQ(RemoveUser(""), 1008);
  EXPECT_EQ(Bytes(), before);

  ASSERT_EQ(AddUser("bob", "pw", 0, 0), 0);
  // Removal matches the name without regard to case.
  EXPECT_EQ(RemoveUser("BOB"), 0);
  EXPECT_EQ(AuthenticateUser("bob", "pw", nullptr), 1002);
  EXPECT_EQ(ValidateSignature(), 0);
}

TEST_F(UserStoreTest, OneChangedByteCorruptsUntilRestored) {
  const std::string good = Bytes();
  std::size_t signature = good.find(kSignatureKey);
  ASSERT_NE(signature, std::string::npos);
  std::size_t adminLine = good.find("admin");
  // The flipped bytes lie in the first line, inside the admin name, inside admin's quoted value,
  // and at the byte just before the signature key.
  for (std::size_t at : {std::size_t(0), adminLine + 2, good.find('"', adminLine) + 3, signature - 1}) {
    std::string bad = good;
    // XOR with 1 changes a single bit, the smallest change that must still be caught.
    bad[at] ^= 0x01;
    WriteAndReload(bad);
    // While the file fails its check, the changing and reading calls answer 1012.
    // SetAuthState(OFF) still answers 1, so authentication stays on, and GetUserAdminFlag answers
    // 0.
    EXPECT_EQ(AuthenticateUser("admin", "secret", nullptr), 1012) << at;
    EXPECT_EQ(AuthenticateUser("anyone", "x", nullptr), 1012) << at;
    EXPECT_EQ(SetAuthState(AUTH_STATE_OFF), 1) << at;
    EXPECT_EQ(AddUser("bob", "pw", 0, 0), 1012) << at;
    EXPECT_EQ(RemoveUser("admin"), 1012) << at;
    EXPECT_EQ(SetUserPassword("admin", nullptr, "new", 1), 1012) << at;
    EXPECT_EQ(GetUserAdminFlag("admin"), 0) << at;
    char line[1024];
    EXPECT_EQ(GetNextUser(line, sizeof line, 1, nullptr), 1012) << at;
    EXPECT_EQ(Bytes(), bad) << "a refused change wrote the file, byte " << at;

    // Restoring the good bytes and reloading clears the corrupted state before the next byte is
    // tried.
    WriteAndReload(good);
    EXPECT_EQ(AuthenticateUser("admin", "secret", nullptr), 0) << at;
  }
}

TEST_F(UserStoreTest, MissingOrUnsignedFileIsCorrupted) {
  const std::string good = Bytes();
  // Cutting at kSignatureKey keeps every user line but drops the signature line.
  std::string unsigned_ = good.substr(0, good.find(kSignatureKey));

  WriteAndReload(unsigned_);
  // An unsigned file answers 1011 from ValidateSignature, and the store calls then answer 1012.
  EXPECT_EQ(ValidateSignature(), 1011);
  EXPECT_EQ(AuthenticateUser("admin", "secret", nullptr), 1012);
  EXPECT_EQ(AddUser("bob", "pw", 0, 0), 1012);

  std::filesystem::remove(folder_.Host("user.conf"));
  // Reloading a missing file answers 0, yet the store treats the file as corrupted and does not
  // create it again.
  ASSERT_EQ(ReloadUserFile(), 0);
  EXPECT_EQ(AuthenticateUser("admin", "secret", nullptr), 1012);
  EXPECT_EQ(SetAuthState(AUTH_STATE_OFF), 1);
  EXPECT_FALSE(std::filesystem::exists(folder_.Host("user.conf")));

  WriteAndReload(good);
  EXPECT_EQ(AuthenticateUser("admin", "secret", nullptr), 0);
}

TEST_F(UserStoreTest, SetAuthStateWritesOnlyOnAChangeOrWhenForced) {
  std::string before = Bytes();
  // Querying, or asking for the state already in force, answers 1 (on) and leaves the bytes alone.
  EXPECT_EQ(SetAuthState(AUTH_STATE_QUERY), 1);
  EXPECT_EQ(SetAuthState(AUTH_STATE_ON), 1);
  EXPECT_EQ(Bytes(), before);

  // FORCE rewrites the file even though the state is unchanged.
  EXPECT_EQ(SetAuthState(AUTH_STATE_ON | AUTH_STATE_FORCE), 1);
  std::string forced = Bytes();
  EXPECT_NE(forced, before) << "the forced rewrite re-signs";
  EXPECT_EQ(ValidateSignature(), 0);
  // The "__auth" entry moved behind the administrator's.
  EXPECT_LT(forced.find("admin\t"), forced.find(kAuthKey));

  EXPECT_EQ(SetAuthState(AUTH_STATE_OFF), 0);
  EXPECT_EQ(SetAuthState(AUTH_STATE_QUERY), 0);
  int flag = -1;
  // While authentication is off, any name and password are admitted, even characters refused
  // elsewhere, and the flag is 0.
  EXPECT_EQ(AuthenticateUser("anybody", "any thing!", &flag), 0);
  EXPECT_EQ(flag, 0);
  EXPECT_EQ(AuthenticateUser("admin", "wrong", &flag), 0);
  EXPECT_EQ(flag, 0);
  EXPECT_EQ(ReloadUserFile(), 0);  // the state comes from the file
  EXPECT_EQ(SetAuthState(AUTH_STATE_QUERY), 0);
  EXPECT_EQ(SetAuthState(AUTH_STATE_ON), 1);
  EXPECT_EQ(AuthenticateUser("admin", "wrong", nullptr), 1001);
}

TEST_F(UserStoreTest, SetUserPasswordMovesTheLineToTheEndAndKeepsTheFlag) {
  ASSERT_EQ(AddUser("bob", "pw", 0, 0), 0);
  // A wrong old password answers 1001 and a new password with a space answers 1008. The calls
  // below with a null old password and last argument 1 succeed without the old password.
  EXPECT_EQ(SetUserPassword("admin", "wrong", "new1", 0), 1001);
  EXPECT_EQ(SetUserPassword("admin", "secret", "bad pw", 0), 1008);
  EXPECT_EQ(SetUserPassword("nobody", nullptr, "pw", 1), 1002) << "a password change never adds a user";
  EXPECT_EQ(SetUserPassword("ADMIN", "secret", "new1", 0), 0);

  std::string text = Bytes();
  // The tabs, the equals sign and the opening quote are the stored line layout after the name.
  std::size_t adminAt = text.find("admin\t\t= \"");
  ASSERT_NE(adminAt, std::string::npos) << "the stored spelling of the name stays";
  EXPECT_LT(text.find("bob\t"), adminAt);
  // The admin line's line feed is the byte just before the signature key, so the changed entry is
  // now the last entry.
  EXPECT_EQ(text.find('\n', adminAt), text.find(kSignatureKey) - 1) << "last line before the signature";
  int flag = -1;
  EXPECT_EQ(AuthenticateUser("admin", "new1", &flag), 0);
  EXPECT_EQ(flag, 1);
  EXPECT_EQ(AuthenticateUser("admin", "secret", nullptr), 1001);
  EXPECT_EQ(SetUserPassword("bob", nullptr, "pw3", 1), 0);
  EXPECT_EQ(GetUserAdminFlag("bob"), 0);
  EXPECT_EQ(GetUserAdminFlag("admin"), 1);
  EXPECT_EQ(GetUserAdminFlag("nobody"), 0);
}

TEST_F(UserStoreTest, GetNextUserWalksOnlyUserLines) {
  ASSERT_EQ(AddUser("bob", "pw", 0, 0), 0);
  ASSERT_EQ(AddUser("carol", "pw", 0, 1), 0);
  // Lines written by hand, then accepted by signing the file anew.
  std::string text = Bytes();
  // carolLine runs from "carol" through its line feed. A comment line and an indented copy of it
  // are put at the top of the file.
  std::string carolLine = text.substr(text.find("carol"), text.find('\n', text.find("carol")) + 1 - text.find("carol"));
  text.insert(0, "// accounts\r\n  " + carolLine);
  std::ofstream(folder_.Host("user.conf"), std::ios::binary | std::ios::trunc) << text;
  // The hand edits break the signature, so the file is signed again before reloading.
  ASSERT_EQ(ResignUserFile(), 0);
  ASSERT_EQ(ReloadUserFile(), 0);

  std::vector<std::pair<std::string, int>> expected = {{"admin", 1}, {"bob", 0}, {"carol", 1}};
  // The __auth entry, the comment line and the indented copy are not listed, and the users come in
  // file order.
  EXPECT_EQ(WalkUsers(), expected);
  EXPECT_EQ(WalkUsers(), expected) << "the first flag starts again at the top";

  char line[1024];
  int flag = -1;
  ASSERT_EQ(GetNextUser(line, sizeof line, 1, &flag), 0);
  EXPECT_EQ(std::string(line).substr(0, 10), "admin\t\t= \"") << "the whole line as stored";
  char small[4];
  // A 4-byte buffer gets the first three characters and a terminator, and the call still answers
  // 0.
  ASSERT_EQ(GetNextUser(small, sizeof small, 1, &flag), 0);
  EXPECT_STREQ(small, "adm");
}

TEST_F(UserStoreTest, FileHasCrLfLinesAndItsChecksumIsOverTheText) {
  ASSERT_EQ(AddUser("bob", "pw", 0, 0), 0);
  const std::string disk = Bytes();
  std::size_t lines = 0;
  for (std::size_t i = 0; i < disk.size(); ++i) {
    if (disk[i] != '\n') continue;
    ++lines;
    ASSERT_TRUE(i > 0 && disk[i - 1] == '\r') << "bare line feed at " << i;
  }
  EXPECT_EQ(lines, 4u);  // __auth, admin, bob, signature
  EXPECT_EQ(disk.compare(0, 9, "__auth\t\t="), 0);

  // The checksum as defined, over the text: CR LF read as LF, signature line skipped.
  std::uint64_t expected = 0;
  std::string text;
  for (std::size_t i = 0; i < disk.size(); ++i) {
    // A CR is dropped only when an LF follows it, so CR LF and bare LF files give the same text.
    if (!(disk[i] == '\r' && i + 1 < disk.size() && disk[i + 1] == '\n')) text += disk[i];
  }
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end + 1 - start);
    start += line.size();
    // The signature line is left out of the sum that it records.
    if (line.compare(0, 11, "__SIGNATURE") == 0) continue;
    // Each byte adds its value plus one and each line adds one more, so a lone line "a\n" counts
    // (97+1)+(10+1)+1 = 110.
    for (unsigned char b : line) expected += b + 1u;
    expected += 1;
  }
  EXPECT_EQ(UserFileChecksum(), expected);

  unsigned char record[40];
  // The record is checked as ten 4-byte words: word 0 holds "SIG" and its terminator, word 1 holds
  // 1, word 6 all ones, word 7 zero, and words 8 and 9 the low and high halves of the checksum.
  ASSERT_EQ(GetSignature(record), 0);
  EXPECT_EQ(std::memcmp(record, "SIG", 4), 0);
  EXPECT_EQ(Word(record, 1), 1u);
  EXPECT_EQ(Word(record, 6), 0xFFFFFFFFu);
  EXPECT_EQ(Word(record, 7), 0u);
  EXPECT_EQ(Word(record, 8) | std::uint64_t(Word(record, 9)) << 32, expected);
  EXPECT_NE(Word(record, 4), 0u) << "modification time";

  // The same text with bare line feeds (a file copied by a tool that drops CR) is still valid.
  WriteAndReload(text);
  // The text written here still holds its signature line, now ending in a bare line feed.
  EXPECT_EQ(AuthenticateUser("bob", "pw", nullptr), 0);
}

TEST_F(UserStoreTest, TheWatcherReloadsAFileChangedBehindTheStoresBack) {
  const std::string adminOnly = Bytes();
  ASSERT_EQ(AddUser("bob", "pw", 0, 0), 0);
  ASSERT_EQ(AuthenticateUser("bob", "pw", nullptr), 0);
  // Another writer puts the older file back, renaming it over as the store does.
  std::ofstream(folder_.Host("other.tmp"), std::ios::binary) << adminOnly;
  std::filesystem::rename(folder_.Host("other.tmp"), folder_.Host("user.conf"));
  // The store notices the change by itself. The loop polls for up to 15 seconds until bob is
  // unknown (1002) instead of waiting a fixed time.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
  while (AuthenticateUser("bob", "pw", nullptr) != 1002 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  EXPECT_EQ(AuthenticateUser("bob", "pw", nullptr), 1002);
  EXPECT_EQ(AuthenticateUser("admin", "secret", nullptr), 0);
}

TEST(UserStoreUnopened, EveryOperationAnswersNotInitialized) {
  // The unopened mode does not read the file name, so it is empty.
  pid_t pid = StartHelper("unopened", "");
  ASSERT_GT(pid, 0);
  EXPECT_EQ(WaitHelper(pid), 0) << "see the helper's output above";
}

}  // namespace

// Runs in a helper process where OpenUserStore was never called. The calls must answer 1000,
// GetUserAdminFlag must answer 0, and SetAuthState(OFF) must answer 1 with authentication still
// required afterwards. Mismatches are printed to stderr and counted, and the exit code is 0 only
// when there were none.
void RunUnopenedChecks() {
  int failures = 0;
  auto check = [&](const char* what, long long got, long long want) {
    if (got == want) return;
    std::fprintf(stderr, "%s: got %lld, want %lld\n", what, got, want);
    ++failures;
  };
  int flag = -1;
  check("AuthenticateUser", AuthenticateUser("admin", "secret", &flag), 1000);
  check("flag", flag, 0);
  check("SetAuthState off", SetAuthState(AUTH_STATE_OFF), 1);
  check("AuthenticateUser after off", AuthenticateUser("admin", "secret", nullptr), 1000);
  check("AddUser", AddUser("bob", "pw", 0, 0), 1000);
  check("RemoveUser", RemoveUser("bob"), 1000);
  check("SetUserPassword", SetUserPassword("bob", nullptr, "pw", 1), 1000);
  check("GetUserAdminFlag", GetUserAdminFlag("bob"), 0);
  char line[64];
  check("GetNextUser", GetNextUser(line, sizeof line, 1, nullptr), 1000);
  check("AddAuthEntry", AddAuthEntry("k", "v", 0, 0), 1000);
  check("RemoveAuthEntry", RemoveAuthEntry("k"), 1000);
  check("ReloadUserFile", ReloadUserFile(), 1000);
  check("ValidateSignature", ValidateSignature(), 1000);
  // Even creating the file answers 1000 without an opened store.
  check("CreateUserFile", CreateUserFile("admin", "secret"), 1000);
  std::_Exit(failures == 0 ? 0 : 1);
}
