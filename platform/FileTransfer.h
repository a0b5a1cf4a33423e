#pragma once
// Sending to a connected socket: a response gathered into one write, and files sent straight from
// the page cache. Sends never raise SIGPIPE; a send of fewer bytes than asked is continued.
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace platform {

// Sends head then body as one write where the socket takes it; with `more`, tells the socket that
// more bytes follow at once, so a short head waits for them instead of leaving alone. The bytes
// sent (head and body together); -1 on failure with errno set, after sending what it could.
long SendGathered(int socket, std::string_view head, std::string_view body, bool more = false);

// A regular file opened for reading (a folder or anything else that is not a file is refused).
class ReadOnlyFile {
 public:
  ReadOnlyFile() = default;
  ~ReadOnlyFile();
  ReadOnlyFile(const ReadOnlyFile&) = delete;
  ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

  // Opens the file (internal path). False when it is missing, not a regular file or not readable.
  bool Open(std::string_view path);
  std::uint64_t Size() const { return size_; }
  // Moves the current position to `offset` bytes from the start. False on failure.
  bool Seek(std::uint64_t offset);
  // Reads from the current position; bytes read, 0 at the end, -1 on error.
  long Read(void* buffer, std::size_t size);
  // The open descriptor (-1 when closed), for the connection that sends the file (Connection.h).
  int Descriptor() const { return fd_; }

 private:
  int fd_ = -1;
  std::uint64_t size_ = 0;
};

}  // namespace platform
