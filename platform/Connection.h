#pragma once
// One accepted connection's byte stream, the way the exchange reads and writes it: every receive
// and every send of a connection goes through here, so that the same exchange runs over a plain
// socket or over an encrypted session (TlsConnection.h). This class is the plain one: the host's
// socket calls, nothing added. The object owns the socket; it is used by one thread at a time.
//
// Results follow the socket calls they stand for: a count of bytes (> 0), 0 when the other side
// closed or nothing was moved, -1 on failure with errno set (EAGAIN/EWOULDBLOCK when a receive
// timed out). Sends never raise SIGPIPE; a send of fewer bytes than asked is continued.
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace platform {

class ReadOnlyFile;
class CapturedProgram;

class Connection {
 public:
  explicit Connection(int socket) : socket_(socket) {}
  // Shuts the connection down both ways and closes the socket.
  virtual ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  int Socket() const { return socket_; }
  // True when the bytes travel encrypted (the session's scheme is https).
  virtual bool Secure() const { return false; }

  // A receive that waits longer than this fails with EAGAIN. False when the socket refused it.
  bool SetReceiveTimeout(int seconds);

  // Receives up to `size` bytes.
  virtual long Receive(void* buffer, std::size_t size);
  // Sends head then body, as one write where the connection takes it; with `more`, a short head
  // waits for the bytes that follow at once instead of leaving alone. The bytes sent (head and
  // body together); -1 on failure, after sending what it could.
  virtual long SendGathered(std::string_view head, std::string_view body, bool more = false);
  // Sends up to `count` bytes of the file from `offset` on (the file's own position is left
  // alone), without copying them through this process where the host allows. Bytes sent.
  virtual long SendFile(ReadOnlyFile& file, std::uint64_t offset, std::uint64_t count);
  // Moves what the program has written so far, up to `most` bytes, to the other side; see
  // CapturedProgram::RelayOutput. 0 at the end of the program's output; -1 on failure, with
  // `tried` the bytes that were to be sent.
  virtual long RelayOutput(CapturedProgram& program, std::size_t most, std::size_t& tried);
  // Ends the output: the other side sees the end of the response, receiving stays open.
  virtual void EndOutput();

 protected:
  int socket_ = -1;
};

}  // namespace platform
