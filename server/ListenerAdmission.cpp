// Admission of clients by the include and exclude lists, and the host's own addresses.
#include <cstdio>
#include <new>
#include <string>
#include <string_view>

#include "platform/HostAddresses.h"
#include "server/HULM.h"

namespace {

// True when the client's address text ("a.b.c.d.", with its final dot) matches the entry.
// An entry with "*" is a character prefix up to the "*"; any other entry names whole octets,
// which the final dot on both sides ensures (10.0.0.5 does not match 10.0.0.50).
bool AddressMatches(std::string_view address, std::string_view entry) {
  std::string pattern(entry.substr(0, entry.find('*')));
  if (entry.find('*') == std::string_view::npos && pattern.back() != '.') pattern += '.';
  return address.substr(0, pattern.size()) == pattern;
}

bool AnyMatches(std::string_view address, const ConfigEntry* list) {
  for (const ConfigEntry* entry = list; entry != nullptr; entry = entry->next) {
    if (entry->value == nullptr || entry->value[0] == '\0') continue;
    if (AddressMatches(address, entry->value)) return true;
  }
  return false;
}

}  // namespace

int HULM::OkayToAccept(const sockaddr_in* client) {
  int lm = __LINE__;
  try {
    if (client == nullptr) return 1;
    const auto* ip = reinterpret_cast<const unsigned char*>(&client->sin_addr.s_addr);
    char address[32];
    std::snprintf(address, sizeof address, "%d.%d.%d.%d.", ip[0], ip[1], ip[2], ip[3]);
    lm = __LINE__;
    if (AnyMatches(address, excludeList_)) return 0;
    if (includeList_ == nullptr) return 1;
    return AnyMatches(address, includeList_) ? 1 : 0;
  } catch (...) {
    MainLog().LogMessage(__LINE__, LOG_SOURCE, lm,
                         "Exception error caught in function HULM::OkayToAccept()");
    return 1;
  }
}

int HULM::SetAccessType() {
  int lm = __LINE__;
  try {
    if (includeList_ != nullptr && settings_ != nullptr) {
      settings_->DestroyEnteries(includeList_);
      includeList_ = nullptr;
    }
    lm = __LINE__;
    delete localAddresses_;
    localAddresses_ = GetLocalAddresses();
    if (settings_ == nullptr) return 0;
    lm = __LINE__;
    includeList_ = settings_->LoadEnteries("HULM_IncludeIP", CFG_CASE_KEEP);
    if (excludeList_ != nullptr) settings_->DestroyEnteries(excludeList_);
    lm = __LINE__;
    excludeList_ = settings_->LoadEnteries("HULM_ExcludeIP", CFG_CASE_KEEP);
  } catch (...) {
    MainLog().LogMessage(__LINE__, LOG_SOURCE, lm,
                         "Exception error caught in function HULM::SetAccessType()");
  }
  return 0;
}

LinkList* GetLocalAddresses() {
  LinkList* list = new (std::nothrow) LinkList();
  if (list == nullptr) return nullptr;
  try {
    for (const platform::IPv4& ip : platform::HostIPv4Addresses()) {
      list->AddAfter(ip.data(), static_cast<std::uint32_t>(ip.size()));
    }
  } catch (...) {
    // An address list that cannot be had is only missing from the start-up log.
  }
  return list;
}
