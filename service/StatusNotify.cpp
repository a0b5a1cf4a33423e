#include "service/StatusNotify.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <string>

#include "service/NTService.h"

namespace statusnotify {
namespace {

std::string Message(unsigned long state) {
  switch (state) {
    case SERVICE_START_PENDING: return "STATUS=starting";
    case SERVICE_RUNNING: return "READY=1\nSTATUS=running";
    case SERVICE_STOP_PENDING: return "STOPPING=1\nSTATUS=stopping";
    case SERVICE_STOPPED: return "STATUS=stopped";
    default: return "STATUS=state " + std::to_string(state);
  }
}

}  // namespace

bool Report(unsigned long state) {
  const char* socketName = std::getenv("NOTIFY_SOCKET");
  if (!socketName || !*socketName) return true;
  sockaddr_un address = {};
  address.sun_family = AF_UNIX;
  const std::size_t length = std::strlen(socketName);
  if (length >= sizeof(address.sun_path)) return false;
  std::memcpy(address.sun_path, socketName, length);
  // "@name" is a socket in the abstract namespace, whose name begins with a zero byte.
  if (address.sun_path[0] == '@') address.sun_path[0] = '\0';
  const socklen_t size = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + length);

  const int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  const std::string message = Message(state);
  const bool sent = sendto(fd, message.data(), message.size(), MSG_NOSIGNAL,
                           reinterpret_cast<const sockaddr*>(&address), size) ==
                    static_cast<ssize_t>(message.size());
  close(fd);
  return sent;
}

}  // namespace statusnotify
