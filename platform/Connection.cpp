// The plain connection: the socket calls themselves.
#include "platform/Connection.h"

#include <sys/sendfile.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>

#include "platform/FileTransfer.h"
#include "platform/Process.h"

namespace platform {

Connection::~Connection() {
  // A connection built with a negative socket owns nothing, so neither shutdown nor close is
  // called for it.
  if (socket_ < 0) return;
  ::shutdown(socket_, SHUT_RDWR);
  ::close(socket_);
}

bool Connection::SetReceiveTimeout(int seconds) {
  // Whole seconds and zero microseconds; SO_RCVTIMEO makes a recv that waits longer than this fail
  // with EAGAIN or EWOULDBLOCK.
  timeval timeout{seconds, 0};
  return ::setsockopt(socket_, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout) == 0;
}

long Connection::Receive(void* buffer, std::size_t size) {
  for (;;) {
    const ssize_t n = ::recv(socket_, buffer, size, 0);
    // Only a signal that interrupts the wait is retried; bytes, 0 at the other side's close, and
    // -1 with any other errno all go back unchanged.
    if (n >= 0 || errno != EINTR) return static_cast<long>(n);
  }
}

long Connection::SendGathered(std::string_view head, std::string_view body, bool more) {
  return platform::SendGathered(socket_, head, body, more);
}

long Connection::SendFile(ReadOnlyFile& file, std::uint64_t offset, std::uint64_t count) {
  // sendfile reads from and advances this local offset, so the file's own position stays where
  // Seek or Read left it.
  off_t from = static_cast<off_t>(offset);
  for (;;) {
    const ssize_t n =
        ::sendfile(socket_, file.Descriptor(), &from, static_cast<std::size_t>(count));
    // An interrupted call is retried from the same offset; any other result, a short count
    // included, is returned as it is.
    if (n >= 0 || errno != EINTR) return static_cast<long>(n);
  }
}

long Connection::RelayOutput(CapturedProgram& program, std::size_t most, std::size_t& tried) {
  return program.RelayOutput(socket_, most, tried);
}

// SHUT_WR sends the end of the stream to the other side while receives on this socket still work.
void Connection::EndOutput() { ::shutdown(socket_, SHUT_WR); }

}  // namespace platform
