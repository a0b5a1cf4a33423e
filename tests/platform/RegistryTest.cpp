/*
 * Exercises the file-backed registry whose location comes from HULM_REGISTRY. Key paths and value
 * names match without regard to case, and a key's ancestors count as existing. Deleting a key
 * removes it and its subkeys only, and any bytes survive a write and read. A write that cannot
 * reach its folder reports kRegWriteFailed. The fixture gives each test a fresh folder and points
 * the variable into it before any registry call.
 */
#include "platform/Registry.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/common/ScopedEnv.h"
#include "tests/common/TempFolder.h"

namespace {

const char kKey[] = "SYSTEM\\CurrentControlSet\\Services\\HULM - Media Server";

class RegistryTest : public ::testing::Test {
 protected:
  TempFolder t;
  // Initialized from t, which is declared first and so is constructed first; swapping the two
  // members would hand ScopedEnv a folder that does not exist yet.
  ScopedEnv file{"HULM_REGISTRY", t.Host("etc/hulm/registry")};
};

TEST_F(RegistryTest, WritesReadsAndDeletesKeys) {
  EXPECT_EQ(platform::RegistryFile(), t.Host("etc/hulm/registry"));
  std::string value = "untouched";
  // A failed read leaves the caller's string as it was.
  EXPECT_EQ(platform::RegistryRead(kKey, "Install", value), platform::kRegKeyMissing);
  EXPECT_EQ(value, "untouched");
  EXPECT_EQ(platform::RegistryDeleteKey(kKey), platform::kRegKeyMissing);

  ASSERT_EQ(platform::RegistryWrite(kKey, "Install", "/opt/hulm"), platform::kRegOk);
  std::string eventKey = std::string(kKey) + "\\EventLog";
  ASSERT_EQ(platform::RegistryWrite(eventKey, "Types", "7"), platform::kRegOk);
  EXPECT_TRUE(platform::RegistryKeyExists("system\\currentcontrolset\\services\\hulm - media server"));
  // An ancestor of a written key exists although nothing was written to it directly.
  EXPECT_TRUE(platform::RegistryKeyExists("SYSTEM\\CurrentControlSet"));
  // Keys match by whole path components: CurrentControl is only a prefix of CurrentControlSet and
  // does not count as a key.
  EXPECT_FALSE(platform::RegistryKeyExists("SYSTEM\\CurrentControl"));

  EXPECT_EQ(platform::RegistryRead(kKey, "INSTALL", value), platform::kRegOk);
  EXPECT_EQ(value, "/opt/hulm");
  EXPECT_EQ(platform::RegistryRead(kKey, "Other", value), platform::kRegValueMissing);

  // The lower-case name replaces the existing Install value rather than adding a second one beside
  // it.
  ASSERT_EQ(platform::RegistryWrite(kKey, "install", "/srv/media"), platform::kRegOk);
  EXPECT_EQ(platform::RegistryRead(kKey, "Install", value), platform::kRegOk);
  EXPECT_EQ(value, "/srv/media");

  // Deleting a key takes the keys below it along, and nothing else.
  ASSERT_EQ(platform::RegistryWrite("SOFTWARE\\Other", "x", "1"), platform::kRegOk);
  EXPECT_EQ(platform::RegistryDeleteKey(kKey), platform::kRegOk);
  EXPECT_EQ(platform::RegistryRead(kKey, "Install", value), platform::kRegKeyMissing);
  EXPECT_EQ(platform::RegistryRead(eventKey, "Types", value), platform::kRegKeyMissing);
  // The unrelated key survives the delete and is still found under other casing.
  EXPECT_EQ(platform::RegistryRead("software\\other", "X", value), platform::kRegOk);
  EXPECT_EQ(value, "1");

  // Only the registry itself is left: the temporary files were renamed over it.
  std::vector<std::string> left;
  for (const auto& e : std::filesystem::directory_iterator(t.Host("etc/hulm")))
    left.push_back(e.path().filename());
  EXPECT_EQ(left, std::vector<std::string>{"registry"});
}

TEST_F(RegistryTest, KeepsAnyTextIntact) {
  struct Case {
    std::string key, name, value;
  } cases[] = {
      {"K[1]", "a=b", "c=d"},
      {"K\nnewline", "[section]", "line1\nline2\r\n"},
      {"K%", "#comment", "100%25 \\opt\\hulm"},
      {"K", "", std::string("nul\0byte", 8)},
  };
  // All cases are written before any is read, so a later write that disturbed an earlier entry
  // would show.
  for (const Case& c : cases) {
    ASSERT_EQ(platform::RegistryWrite(c.key, c.name, c.value), platform::kRegOk) << c.key;
  }
  for (const Case& c : cases) {
    std::string value;
    EXPECT_EQ(platform::RegistryRead(c.key, c.name, value), platform::kRegOk) << c.key;
    EXPECT_EQ(value, c.value) << c.key;
  }
}

TEST_F(RegistryTest, ReportsAWriteThatCannotHappen) {
  t.Write("blocked", "a file where a folder should be");
  // Overrides the fixture's variable for the rest of this test; its destructor runs first and puts
  // the fixture's value back.
  ScopedEnv blocked("HULM_REGISTRY", t.Host("blocked/registry"));
  EXPECT_EQ(platform::RegistryWrite(kKey, "Install", "/opt/hulm"), platform::kRegWriteFailed);
}

}  // namespace
