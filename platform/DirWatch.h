#pragma once
// Watches one folder (not its subfolders) for changes of its entries: files written, created,
// removed, renamed or changed in their attributes. Stands in for the folder change notifications
// of Windows.
#include <string_view>

namespace platform {

class DirWatch {
 public:
  enum class Result { Changed, TimedOut, Failed };

  DirWatch() = default;
  ~DirWatch();
  DirWatch(const DirWatch&) = delete;
  DirWatch& operator=(const DirWatch&) = delete;

  // Starts watching the folder (internal notation), ending any earlier watch. False when it cannot
  // be watched (missing, not a folder, no watches left).
  bool Open(std::string_view folder);
  // Waits up to timeoutMs (negative: without limit; 0: only looks) for changes and consumes every
  // change pending. Failed when there is no watch, or the folder itself was removed or moved away.
  Result Wait(int timeoutMs);

 private:
  void Close();
  int fd_ = -1;
};

}  // namespace platform
