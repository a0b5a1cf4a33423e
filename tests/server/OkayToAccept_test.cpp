// Admission of clients by the exclude and include lists of the settings file.
#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ServerTestRoot.h"
#include "server/HULM.h"

namespace {

sockaddr_in Client(const char* address) {
  sockaddr_in client{};
  client.sin_family = AF_INET;
  inet_pton(AF_INET, address, &client.sin_addr);
  return client;
}

struct Lists {
  std::vector<std::string> exclude;
  std::vector<std::string> include;
};

std::string SettingsOf(const Lists& lists) {
  std::string text;
  for (const std::string& e : lists.exclude) text += "HULM_ExcludeIP = \"" + e + "\"\n";
  for (const std::string& i : lists.include) text += "HULM_IncludeIP = \"" + i + "\"\n";
  return text;
}

}  // namespace

TEST(OkayToAccept, ExcludeThenIncludeListsDecide) {
  const std::string longPattern = "10.0.0.1" + std::string(200, '9');
  struct Case {
    Lists lists;
    std::vector<std::pair<const char*, int>> clients;  // address, expected answer
  } cases[] = {
      {{{}, {}}, {{"127.0.0.1", 1}, {"192.168.1.7", 1}}},
      // The exclude list wins over the include list.
      {{{"192.168.1.*"}, {"192.168.1.7"}}, {{"192.168.1.7", 0}, {"192.168.2.7", 0}}},
      // A full address names exactly that address.
      {{{}, {"10.0.0.5"}}, {{"10.0.0.5", 1}, {"10.0.0.50", 0}, {"10.0.0.51", 0}}},
      // Fewer octets name whole octets; a final dot is the same pattern.
      {{{}, {"10.0"}}, {{"10.0.3.4", 1}, {"10.1.0.1", 0}, {"10.00.3.4", 0}}},
      {{{}, {"10.1."}}, {{"10.1.2.3", 1}, {"10.15.2.3", 0}}},
      // "*" makes a character prefix; everything after it is ignored.
      {{{}, {"10.1*"}}, {{"10.1.2.3", 1}, {"10.15.2.3", 1}, {"10.2.1.1", 0}}},
      {{{}, {"192.168.*.5"}}, {{"192.168.7.9", 1}, {"192.169.0.5", 0}}},
      {{{"10.0.0.9"}, {"*"}}, {{"8.8.8.8", 1}, {"10.0.0.9", 0}, {"127.0.0.1", 1}}},
      // An include list that names nobody here refuses everybody, loopback included.
      {{{}, {"192.168.99.1"}}, {{"127.0.0.1", 0}, {"192.168.99.10", 0}}},
      // Several entries: any match admits or excludes.
      {{{"172.16.0.1", "172.16.0.2"}, {"172.16", "10"}},
       {{"172.16.0.2", 0}, {"172.16.0.3", 1}, {"10.9.9.9", 1}, {"11.0.0.1", 0}}},
      // An over-long entry cannot match any address and overruns nothing.
      {{{}, {longPattern}}, {{"10.0.0.1", 0}}},
  };
  for (const Case& c : cases) {
    ServerTestRoot root;
    root.WriteSettings(SettingsOf(c.lists));
    HULM server;
    for (const auto& [address, expected] : c.clients) {
      sockaddr_in client = Client(address);
      EXPECT_EQ(server.OkayToAccept(&client), expected)
          << address << " with\n" << SettingsOf(c.lists);
    }
  }
}

TEST(OkayToAccept, LocalAddressesComeFromTheHostWithLoopback) {
  ServerTestRoot root;
  HULM server;
  LinkList* addresses = server.GetLocalAddressList();
  ASSERT_NE(addresses, nullptr);
  bool loopback = false;
  unsigned char ip[4];
  std::uint32_t copied = 0;
  for (int rc = addresses->Head(ip, sizeof ip, &copied); rc == 0;
       rc = addresses->Next(ip, sizeof ip, &copied)) {
    EXPECT_EQ(copied, 4u);
    loopback = loopback || (ip[0] == 127 && ip[1] == 0 && ip[2] == 0 && ip[3] == 1);
  }
  EXPECT_TRUE(loopback);
}
