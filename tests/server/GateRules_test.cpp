// The gate's decisions on plain texts: which URLs are open, and how credentials come apart.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "runtime/TextHelpers.h"
#include "server/GateRules.h"

namespace {

std::string Basic(const std::string& plain, const std::string& scheme = "Basic") {
  char encoded[2048];
  Base64Encode(encoded, reinterpret_cast<const unsigned char*>(plain.data()),
               static_cast<int>(plain.size()));
  return scheme + " " + encoded;
}

}  // namespace

TEST(GateRules, OnlyPathsBelowNAAreOpen) {
  const struct {
    std::string url;
    bool open;
  } cases[] = {
      {"/NA/icons/a.gif", true},
      {"/na/Icons/a.gif", true},
      {"\\NA\\icons\\a.gif", true},
      {"/NA/", true},
      {"/NA/" + std::string(300, 'x'), true},
      {"/NA", false},
      {"/NAX/a.gif", false},
      {"/x/NA/a.gif", false},
      {"/", false},
      {"/x.html", false},
      {"", false},
      {std::string(252, '/') + "/NA/a.gif", false},  // the prefix must start the URL
  };
  for (const auto& c : cases) EXPECT_EQ(IsOpenPath(c.url.c_str()), c.open) << c.url;
  EXPECT_FALSE(IsOpenPath(nullptr));
}

TEST(GateRules, CredentialsSplitAtTheFirstColon) {
  const std::string long_name(80, 'n');
  const struct {
    std::string header;
    bool found;
    std::string name, password;
  } cases[] = {
      {Basic("guest:pass1"), true, "guest", "pass1"},
      {Basic("guest:a:b"), true, "guest", "a:b"},
      {Basic(":pw"), true, "", "pw"},
      {Basic("guest:"), true, "guest", ""},
      {Basic("guest:pass1", "Digest"), true, "guest", "pass1"},  // the scheme is not examined
      {Basic(long_name + ":" + std::string(90, 'p')), true, std::string(63, 'n'),
       std::string(63, 'p')},
      {Basic("nocolon"), false, "", ""},
      {"", false, "", ""},
      {"Basic", false, "", ""},
      {"Basic !!!!", false, "", ""},
      {"Basic " + std::string(3000, 'A'), false, "", ""},  // longer than its buffer: cut, no colon
      // A zero byte inside would pass "secret" for "secret\0anything": refused. Zeros that only
      // end the text (an encoded terminator) are no part of it.
      {Basic(std::string("guest:secret\0more", 17)), false, "", ""},
      {Basic(std::string("guest:secret\0\0x", 16)), false, "", ""},
      {Basic(std::string("gu\0est:secret", 14)), false, "", ""},
      {Basic(std::string("guest:secret\0", 13)), true, "guest", "secret"},
  };
  for (const auto& c : cases) {
    char name[64] = "stale";
    char password[64] = "stale";
    EXPECT_EQ(SplitCredentials(c.header.c_str(), name, sizeof name, password, sizeof password),
              c.found)
        << c.header;
    EXPECT_EQ(name, c.name) << c.header;
    EXPECT_EQ(password, c.password) << c.header;
  }
}

TEST(GateRules, PaddedCredentialsDecodeToTheSameName) {
  // Browsers pad with "=": "ab:c" is YWI6Yw==.
  char name[64];
  char password[64];
  ASSERT_TRUE(SplitCredentials("Basic YWI6Yw==", name, sizeof name, password, sizeof password));
  EXPECT_STREQ(name, "ab");
  EXPECT_STREQ(password, "c");
}
