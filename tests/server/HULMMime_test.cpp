// MIME lookups in the settings file, alone and from many threads at once.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "ServerTestRoot.h"
#include "server/HULM.h"

namespace {

constexpr const char* kTable =
    "HULM_ListenPort = \"8080\"\n"
    "html = \"text/html\"\n"
    "jpg = \"image/jpeg\"\n"
    "wax = \"audio/x-ms-wax\"\n"
    "mp3 = \"audio/mpeg\"\n";

}  // namespace

TEST(MimeType, FindsTheTypeOrReportsTheMiss) {
  ServerTestRoot root;
  root.WriteSettings(kTable);
  HULM server;

  char type[64] = "stale";
  EXPECT_EQ(server.GetMimeType("wax", type, sizeof type), 0);
  EXPECT_STREQ(type, "audio/x-ms-wax");
  EXPECT_EQ(server.GetMimeType("JPG", type, sizeof type), 0);  // keys ignore case
  EXPECT_STREQ(type, "image/jpeg");

  // Asked again, an answer comes the same way, cut to the buffer the same way.
  char small[6];
  for (int round = 0; round < 2; ++round) {
    EXPECT_EQ(server.GetMimeType("html", small, sizeof small), 0);
    EXPECT_STREQ(small, "text/");
    EXPECT_EQ(server.GetMimeType("jpg", type, sizeof type), 0);
    EXPECT_STREQ(type, "image/jpeg");
  }

  EXPECT_EQ(server.GetMimeType("xyz", type, sizeof type), 103);
  EXPECT_STREQ(type, "");
  EXPECT_NE(root.MainLog().find("GetMimeTypeInfo() couldnt find results for 'xyz', wBytes = 64, "
                                "rc = 103"),
            std::string::npos)
      << root.MainLog();
}

TEST(MimeType, NewSettingsFileBringsItsOwnTable) {
  ServerTestRoot root;
  root.WriteSettings(kTable);
  HULM server;
  char type[64];
  ASSERT_EQ(server.GetMimeType("wax", type, sizeof type), 0);
  root.Write("conf/other.conf", "wax = \"text/plain\"\n");
  server.SetConfigFile(root.Internal("conf\\other.conf").c_str());
  EXPECT_EQ(server.GetMimeType("wax", type, sizeof type), 0);
  EXPECT_STREQ(type, "text/plain");
  EXPECT_EQ(server.GetMimeType("jpg", type, sizeof type), 103);
}

TEST(MimeType, ConcurrentLookupsEachGetTheirOwnAnswer) {
  ServerTestRoot root;
  root.WriteSettings(kTable);
  HULM server;
  const std::vector<std::pair<std::string, std::string>> table = {
      {"html", "text/html"}, {"jpg", "image/jpeg"}, {"wax", "audio/x-ms-wax"}, {"mp3", "audio/mpeg"}};

  std::atomic<int> wrong{0};
  std::vector<std::thread> workers;
  for (int t = 0; t < 8; ++t) {
    workers.emplace_back([&, t] {
      for (int i = 0; i < 2000; ++i) {
        const auto& [extension, expected] = table[(t + i) % table.size()];
        char type[64];
        if (server.GetMimeType(extension.c_str(), type, sizeof type) != 0 || expected != type) {
          ++wrong;
        }
      }
    });
  }
  for (std::thread& worker : workers) worker.join();
  EXPECT_EQ(wrong.load(), 0);
}
