#pragma once
// A message to the service manager's notification socket (a datagram AF_UNIX socket whose name
// systemd passes in $NOTIFY_SOCKET; "@name" stands for the abstract namespace).
#include <string_view>

namespace platform {

// Sends the message in one datagram. False when the name is too long or the message was not
// delivered whole.
bool SendServiceNotice(std::string_view socketName, std::string_view message);

}  // namespace platform
