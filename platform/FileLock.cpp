// Exclusive locks between processes over flock.
#include "platform/FileLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

#include "platform/FileSystem.h"
#include "platform/Path.h"

namespace platform {

FileLock::FileLock(std::string_view lockFile) {
  const int fd = ::open(HostPath(lockFile).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) {
    error_ = LastErrorText("open");
    return;
  }
  int rc;
  do {
    rc = ::flock(fd, LOCK_EX);
  } while (rc != 0 && errno == EINTR);
  if (rc != 0) {
    error_ = LastErrorText("flock");
    ::close(fd);
    return;
  }
  fd_ = fd;
}

FileLock::~FileLock() {
  // Closing the only descriptor of its open file releases the lock.
  if (fd_ >= 0) ::close(fd_);
}

}  // namespace platform
