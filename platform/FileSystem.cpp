// File operations on internal paths over POSIX calls.
#include "platform/FileSystem.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/Path.h"

namespace platform {
namespace {

// stat follows links, so a link is judged by what it points to; false when HostPath's result
// cannot be looked up at all.
bool StatPath(std::string_view path, struct stat& st) {
  return ::stat(HostPath(path).c_str(), &st) == 0;
}

// Owns a descriptor so every early return closes it.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }
  // Closes now and answers whether the close succeeded (a failed close can mean lost data).
  bool Close() {
    // fd_ is cleared before close, so the destructor never closes the same number again, even when
    // this close fails.
    const int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0;
  }

 private:
  int fd_;
};

// Reads until read gives 0; a write that takes fewer bytes resumes at buffer + done, and EINTR on
// either call is retried. Any other failure answers false and leaves errno from that call.
bool CopyBytes(int from, int to) {
  char buffer[64 * 1024];
  for (;;) {
    const ssize_t n = ::read(from, buffer, sizeof buffer);
    if (n == 0) return true;
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    for (ssize_t done = 0; done < n;) {
      const ssize_t w = ::write(to, buffer + done, static_cast<std::size_t>(n - done));
      if (w < 0) {
        if (errno == EINTR) continue;
        return false;
      }
      done += w;
    }
  }
}

}  // namespace

bool PathExists(std::string_view path) {
  struct stat st;
  return StatPath(path, st);
}

bool IsFolder(std::string_view path) {
  struct stat st;
  return StatPath(path, st) && S_ISDIR(st.st_mode);
}

std::optional<std::uint64_t> FileSize(std::string_view path) {
  struct stat st;
  // S_ISREG turns away folders, devices and sockets, so only regular files have a size here.
  if (!StatPath(path, st) || !S_ISREG(st.st_mode)) return std::nullopt;
  return static_cast<std::uint64_t>(st.st_size);
}

std::optional<std::int64_t> FileWriteTime(std::string_view path) {
  struct stat st;
  if (!StatPath(path, st)) return std::nullopt;
  return static_cast<std::int64_t>(st.st_mtime);
}

bool RemoveFile(std::string_view path) { return ::unlink(HostPath(path).c_str()) == 0; }

bool RenameFile(std::string_view from, std::string_view to) {
  return ::rename(HostPath(from).c_str(), HostPath(to).c_str()) == 0;
}

// The copy is made under a temporary name beside the destination and then put in place, so the
// destination never holds half a file; link() refuses an existing destination atomically.
bool CopyFileTo(std::string_view from, std::string_view to, bool failIfExists) {
  const std::string source = HostPath(from);
  const std::string target = HostPath(to);
  Descriptor in(::open(source.c_str(), O_RDONLY | O_CLOEXEC));
  struct stat st;
  // The check uses fstat on the opened descriptor, so the file tested is the one whose bytes are
  // copied.
  if (in.get() < 0 || ::fstat(in.get(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  // Only an early answer: the link below is what refuses a destination that appears in between.
  if (failIfExists && ::access(target.c_str(), F_OK) == 0) {
    errno = EEXIST;
    return false;
  }
  // mkostemp fills in the six X's and creates the file exclusively; the temporary sits beside the
  // destination so rename and link stay on one file system.
  std::string temporary = target + ".copyXXXXXX";
  Descriptor out(::mkostemp(temporary.data(), O_CLOEXEC));
  if (out.get() < 0) return false;
  // Access and modification times of the source, given to the copy after its bytes and mode are
  // written.
  const struct timespec times[2] = {st.st_atim, st.st_mtim};
  bool ok = CopyBytes(in.get(), out.get()) && ::fchmod(out.get(), st.st_mode & 07777) == 0 &&
            ::futimens(out.get(), times) == 0;
  // Close comes first in the expression, so it runs even after an earlier step failed; a failed
  // close also fails the copy.
  ok = out.Close() && ok;
  if (ok) {
    if (failIfExists) {
      // link keeps the temporary name too, so it is removed below in both outcomes; a successful
      // rename leaves no temporary to remove and returns at once.
      ok = ::link(temporary.c_str(), target.c_str()) == 0;
    } else {
      ok = ::rename(temporary.c_str(), target.c_str()) == 0;
      if (ok) return true;
    }
  }
  // errno is saved so that unlink's own result does not replace the cause the caller sees.
  const int saved = errno;
  ::unlink(temporary.c_str());
  errno = saved;
  return ok;
}

bool MakeFolder(std::string_view path) {
  const std::string host = HostPath(path);
  if (::mkdir(host.c_str(), 0777) == 0) return true;
  struct stat st;
  // EEXIST alone is not enough: a file of that name means no folder exists afterwards.
  return errno == EEXIST && ::stat(host.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Root may write anything, so the write permission bits stand in for the read-only attribute.
bool IsWritable(std::string_view path) {
  const std::string host = HostPath(path);
  struct stat st;
  return ::stat(host.c_str(), &st) == 0 && (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0 &&
         ::access(host.c_str(), W_OK) == 0;
}

std::optional<unsigned> NarrowToOwner(std::string_view path) {
  const std::string host = HostPath(path);
  struct stat st;
  if (::stat(host.c_str(), &st) != 0) return std::nullopt;
  const unsigned mode = st.st_mode & 07777;
  // Example: mode 0644 has 044 for group and others, so it is changed to 0600 and 0644 is
  // answered; mode 0700 answers none without any chmod.
  if ((mode & 077) == 0 || ::chmod(host.c_str(), mode & ~077u) != 0) return std::nullopt;
  return mode;
}

std::string CurrentFolder() {
  // getcwd fails with ERANGE when the buffer is too short, so the size doubles (4096, 8192, ...)
  // until the path fits; the string is then cut at the terminator.
  std::string buffer(4096, '\0');
  for (;;) {
    if (::getcwd(buffer.data(), buffer.size())) {
      buffer.resize(std::strlen(buffer.c_str()));
      break;
    }
    if (errno != ERANGE) return std::string();
    buffer.resize(buffer.size() * 2);
  }
  // A lone "/" keeps its slash; any longer path loses a trailing one.
  if (buffer.size() > 1 && buffer.back() == '/') buffer.pop_back();
  return InternalPath(buffer);
}

bool SetCurrentFolder(std::string_view path) { return ::chdir(HostPath(path).c_str()) == 0; }

std::string LastErrorText(const char* call) {
  // errno is read first, since the calls below could change it.
  const int code = errno;
  // strerrorname_np gives the symbolic name such as ENOENT, or null for an unknown code, in which
  // case the number is written instead.
  const char* name = ::strerrorname_np(code);
  std::string text = call ? call : "";
  text += ": ";
  text += name ? name : std::to_string(code);
  return text;
}

}  // namespace platform
