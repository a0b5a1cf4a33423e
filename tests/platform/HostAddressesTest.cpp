/*
 * Checks that the host's IPv4 address list includes the loopback address 127.0.0.1.
 */
#include "platform/HostAddresses.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

TEST(HostAddresses, IncludeLoopback) {
  const auto addresses = platform::HostIPv4Addresses();
  EXPECT_NE(std::find(addresses.begin(), addresses.end(), platform::IPv4{127, 0, 0, 1}),
            addresses.end());
}

}  // namespace
