#pragma once
// The host's IPv4 addresses (getifaddrs), in the order the system reports them, loopback included.
#include <array>
#include <cstdint>
#include <vector>

namespace platform {

using IPv4 = std::array<std::uint8_t, 4>;  // network order: {127, 0, 0, 1}

std::vector<IPv4> HostIPv4Addresses();

}  // namespace platform
