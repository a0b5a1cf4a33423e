// The host's IPv4 addresses from getifaddrs.
#include "platform/HostAddresses.h"

#include <ifaddrs.h>
#include <netinet/in.h>

#include <cstring>

namespace platform {

std::vector<IPv4> HostIPv4Addresses() {
  std::vector<IPv4> addresses;
  ifaddrs* list = nullptr;
  if (::getifaddrs(&list) != 0) return addresses;
  for (const ifaddrs* i = list; i; i = i->ifa_next) {
    // Interfaces without an address and those that are not IPv4 are skipped.
    if (!i->ifa_addr || i->ifa_addr->sa_family != AF_INET) continue;
    const auto* in = reinterpret_cast<const sockaddr_in*>(i->ifa_addr);
    IPv4 address;
    // s_addr is already in network order, so its bytes copied as stored give the {127, 0, 0, 1}
    // layout.
    std::memcpy(address.data(), &in->sin_addr.s_addr, 4);
    addresses.push_back(address);
  }
  ::freeifaddrs(list);
  return addresses;
}

}  // namespace platform
