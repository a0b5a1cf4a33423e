#pragma once
// An exclusive lock between processes (and between threads, each holding its own lock object) on
// a lock file: flock on a file that is created when missing and never removed. A file that is
// replaced by renaming cannot carry the lock itself, since every change makes a new file; and
// removing the lock file would let two writers lock two different files of the same name.
#include <string>
#include <string_view>

namespace platform {

class FileLock {
 public:
  // Waits until the lock on lockFile (internal notation) is held. The lock file is made with mode
  // 0600 when missing.
  explicit FileLock(std::string_view lockFile);
  // Releases the lock.
  ~FileLock();
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

  // False when the lock file could not be opened or locked (LastError says why).
  bool Held() const { return fd_ >= 0; }
  const std::string& LastError() const { return error_; }

 private:
  int fd_ = -1;
  std::string error_;
};

}  // namespace platform
