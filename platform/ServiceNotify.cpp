/*
 * Sends one datagram to a Unix socket given by name, where a leading @ selects the abstract
 * namespace.
 */
#include "platform/ServiceNotify.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstddef>

namespace platform {

bool SendServiceNotice(std::string_view socketName, std::string_view message) {
  sockaddr_un address = {};
  address.sun_family = AF_UNIX;
  const std::size_t length = socketName.size();
  // Names that fill sun_path are refused. The address length is passed explicitly, so no
  // terminating zero is needed.
  if (length >= sizeof(address.sun_path)) return false;
  socketName.copy(address.sun_path, length);
  // "@name" is a socket in the abstract namespace, whose name begins with a zero byte.
  if (address.sun_path[0] == '@') address.sun_path[0] = '\0';
  const socklen_t size = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + length);

  const int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  // MSG_NOSIGNAL keeps a closed peer from raising SIGPIPE, and a partial send counts as failure.
  const bool sent = sendto(fd, message.data(), message.size(), MSG_NOSIGNAL,
                           reinterpret_cast<const sockaddr*>(&address), size) ==
                    static_cast<ssize_t>(message.size());
  close(fd);
  return sent;
}

}  // namespace platform
