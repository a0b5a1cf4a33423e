// Socket output over sendmsg, and files opened for sending.
#include "platform/FileTransfer.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>

#include "platform/Path.h"

namespace platform {

long SendGathered(int socket, std::string_view head, std::string_view body, bool more) {
  // iovec takes non-const pointers, but sendmsg only reads through them.
  iovec parts[2] = {{const_cast<char*>(head.data()), head.size()},
                    {const_cast<char*>(body.data()), body.size()}};
  iovec* next = parts;
  int count = 2;
  const std::size_t total = head.size() + body.size();
  std::size_t sent = 0;
  while (sent < total) {
    // Emptied parts are skipped so next always points at unsent bytes; since sent < total here,
    // some part still has bytes.
    while (count > 0 && next->iov_len == 0) {
      ++next;
      --count;
    }
    msghdr message{};
    message.msg_iov = next;
    message.msg_iovlen = static_cast<std::size_t>(count);
    const ssize_t n = ::sendmsg(socket, &message, MSG_NOSIGNAL | (more ? MSG_MORE : 0));
    if (n < 0) {
      if (errno == EINTR) continue;
      // Bytes sent by earlier rounds are not counted in this -1.
      return -1;
    }
    // A send that moved nothing ends the loop with the count so far instead of trying forever.
    if (n == 0) return static_cast<long>(sent);
    sent += static_cast<std::size_t>(n);
    // Example: head 10, body 100 and n = 25: the head takes 10 and is passed, the body advances 15
    // and keeps 85.
    for (std::size_t left = static_cast<std::size_t>(n); left > 0 && count > 0;) {
      const std::size_t taken = left < next->iov_len ? left : next->iov_len;
      next->iov_base = static_cast<char*>(next->iov_base) + taken;
      next->iov_len -= taken;
      left -= taken;
      if (next->iov_len == 0) {
        ++next;
        --count;
      }
    }
  }
  return static_cast<long>(sent);
}

ReadOnlyFile::~ReadOnlyFile() {
  if (fd_ >= 0) ::close(fd_);
}

bool ReadOnlyFile::Open(std::string_view path) {
  if (fd_ >= 0) ::close(fd_);
  // The name as written opens where HostPath would lead; only a missing one needs its lookup.
  fd_ = ::open(HostPathAsWritten(path).c_str(), O_RDONLY | O_CLOEXEC);
  // Only a missing name or a missing folder along the way falls back to HostPath's lookup; errors
  // such as EACCES fail at once.
  if (fd_ < 0 && (errno == ENOENT || errno == ENOTDIR)) {
    fd_ = ::open(HostPath(path).c_str(), O_RDONLY | O_CLOEXEC);
  }
  if (fd_ < 0) return false;
  struct stat st{};
  // A folder opens read-only without error, so the regular-file check happens on the descriptor
  // after opening.
  if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd_);
    fd_ = -1;
    return false;
  }
  // The size as of opening; a file that grows later is not seen here.
  size_ = static_cast<std::uint64_t>(st.st_size);
  return true;
}

bool ReadOnlyFile::Seek(std::uint64_t offset) {
  // off_t is 64 bits here, so parts of files past 4 GiB are reached.
  static_assert(sizeof(off_t) == 8);
  // Success only when lseek lands exactly at the offset asked for.
  return ::lseek(fd_, static_cast<off_t>(offset), SEEK_SET) == static_cast<off_t>(offset);
}

long ReadOnlyFile::Read(void* buffer, std::size_t size) {
  for (;;) {
    const ssize_t n = ::read(fd_, buffer, size);
    if (n >= 0 || errno != EINTR) return static_cast<long>(n);
  }
}

}  // namespace platform
