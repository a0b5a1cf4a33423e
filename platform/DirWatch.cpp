// Folder change notifications through inotify.
#include "platform/DirWatch.h"

#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <string>

#include "platform/Path.h"

namespace platform {

namespace {
// Changes of contents, times and names. Not the closing of a file opened for writing: settings
// files are opened for update only to be read, and the reader's own reload must not count.
constexpr std::uint32_t kEntryChanges = IN_MODIFY | IN_ATTRIB | IN_CREATE | IN_DELETE |
                                        IN_MOVED_FROM | IN_MOVED_TO;
constexpr std::uint32_t kFolderGone = IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED | IN_UNMOUNT;
}  // namespace

DirWatch::~DirWatch() { Close(); }

void DirWatch::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

bool DirWatch::Open(std::string_view folder) {
  Close();
  fd_ = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
  if (fd_ < 0) return false;
  const std::string host = HostPath(folder);
  // An empty path is the working folder.
  const char* watched = host.empty() ? "." : host.c_str();
  if (inotify_add_watch(fd_, watched, kEntryChanges | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR) < 0) {
    Close();
    return false;
  }
  return true;
}

DirWatch::Result DirWatch::Wait(int timeoutMs) {
  if (fd_ < 0) return Result::Failed;
  pollfd p{fd_, POLLIN, 0};
  int ready;
  do {
    ready = ::poll(&p, 1, timeoutMs);
  } while (ready < 0 && errno == EINTR);
  if (ready < 0) return Result::Failed;
  if (ready == 0) return Result::TimedOut;

  bool changed = false, gone = false;
  alignas(inotify_event) char buffer[8192];
  for (;;) {
    ssize_t n = ::read(fd_, buffer, sizeof buffer);
    if (n <= 0) break;  // EAGAIN: everything pending was read
    for (char* at = buffer; at < buffer + n;) {
      auto* event = reinterpret_cast<inotify_event*>(at);
      if (event->mask & kFolderGone) gone = true;
      if (event->mask & (kEntryChanges | IN_Q_OVERFLOW)) changed = true;
      at += sizeof(inotify_event) + event->len;
    }
  }
  if (gone) {
    Close();
    return Result::Failed;
  }
  return changed ? Result::Changed : Result::TimedOut;
}

}  // namespace platform
