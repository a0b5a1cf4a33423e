// Appending to a file kept open, checked against its name before each use.
#include "platform/AppendFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/FileSystem.h"
#include "platform/Path.h"

namespace platform {
namespace {

// The text as text mode writes it: every line feed preceded by a carriage return.
std::string TextModeBytes(std::string_view text) {
  std::string bytes;
  bytes.reserve(text.size() + 16);
  for (const char c : text) {
    if (c == '\n') bytes += '\r';
    bytes += c;
  }
  return bytes;
}

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

}  // namespace

AppendFile::~AppendFile() { Close(); }

void AppendFile::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  checked_ = false;
  path_.clear();
  host_.clear();
}

bool AppendFile::StillNamed(std::string_view path, std::uint64_t* size) {
  if (fd_ < 0 || path != path_) return false;
  struct stat named{};
  // The open file keeps its inode number from being given to another file, so an equal number
  // means the name still leads to this very file.
  if (::stat(host_.c_str(), &named) != 0 || !S_ISREG(named.st_mode) || named.st_dev != device_ ||
      named.st_ino != inode_) {
    return false;
  }
  *size = static_cast<std::uint64_t>(named.st_size);
  return true;
}

std::optional<std::uint64_t> AppendFile::Size(std::string_view path) {
  std::uint64_t size = 0;
  if (StillNamed(path, &size)) {
    checked_ = true;
    return size;
  }
  Close();
  return FileSize(path);
}

AppendResult AppendFile::Append(std::string_view path, std::string_view text) {
  std::uint64_t size = 0;
  if (fd_ >= 0 && !checked_ && !StillNamed(path, &size)) Close();
  checked_ = false;
  const std::string bytes = TextModeBytes(text);
  if (fd_ >= 0) return WriteAll(fd_, bytes) ? AppendResult::kWritten : AppendResult::kWriteFailed;

  const std::string host = HostPath(path);
  const int fd = ::open(host.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) return AppendResult::kCannotOpen;
  const bool written = WriteAll(fd, bytes);
  struct stat opened{};
  // A file found only by its case-blind match is opened afresh each time: once a file of the
  // name as written exists, the name leads there.
  if (host == HostPathAsWritten(path) && ::fstat(fd, &opened) == 0) {
    fd_ = fd;
    path_ = path;
    host_ = host;
    device_ = opened.st_dev;
    inode_ = opened.st_ino;
  } else {
    ::close(fd);
  }
  return written ? AppendResult::kWritten : AppendResult::kWriteFailed;
}

}  // namespace platform
