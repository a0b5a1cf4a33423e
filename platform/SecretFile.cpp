// Secrets on disk: getrandom for the bytes, a 0600 temporary file linked into place.
#include "platform/SecretFile.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/FileSystem.h"
#include "platform/Path.h"

namespace platform {
namespace {

constexpr char kHex[] = "0123456789abcdef";

// Accepts any nonempty run of lower-case hex digits, whatever its length.
bool IsHexText(const std::string& text) {
  if (text.empty()) return false;
  for (char c : text) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

// The whole file as text, without a final line feed; narrows a wider mode to 0600.
bool ReadSecret(const std::string& host, SecretFileResult& result) {
  // O_NOFOLLOW makes open fail when the final name is a symbolic link. On failure errno is left
  // for the caller, which tells a missing file (ENOENT) from other errors.
  const int fd = ::open(host.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return false;
  struct stat st{};
  // Any group or other permission bit counts as too wide; narrowed records whether fchmod
  // succeeded.
  if (::fstat(fd, &st) == 0 && (st.st_mode & 077) != 0) {
    result.narrowed = ::fchmod(fd, 0600) == 0;
  }
  char buffer[512];
  std::string text;
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    text.append(buffer, static_cast<std::size_t>(n));
    // Reading stops once more than 4096 bytes have arrived, so a large file is cut off rather than
    // read whole.
    if (text.size() > 4096) break;
  }
  ::close(fd);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  result.secret = text;
  return true;
}

bool RandomHex(std::size_t bytes, std::string& hex, std::string& error) {
  std::string raw(bytes, '\0');
  for (std::size_t got = 0; got < bytes;) {
    // getrandom may return fewer bytes than asked for; the loop goes on from where it stopped and
    // retries after a signal.
    const ssize_t n = ::getrandom(raw.data() + got, bytes - got, 0);
    if (n < 0) {
      if (errno == EINTR) continue;
      error = LastErrorText("getrandom");
      return false;
    }
    got += static_cast<std::size_t>(n);
  }
  for (unsigned char c : raw) {
    // Each byte becomes two digits, high nibble first: 0x3c gives 3c.
    hex += kHex[c >> 4];
    hex += kHex[c & 15];
  }
  return true;
}

}  // namespace

SecretFileResult LoadOrMakeSecretFile(std::string_view path, std::size_t bytes) {
  SecretFileResult result;
  const std::string host = HostPath(path);
  if (!ReadSecret(host, result)) {
    if (errno != ENOENT) {
      result.error = LastErrorText("open");
      return result;
    }
    std::string hex;
    if (!RandomHex(bytes, hex, result.error)) return result;
    hex += '\n';
    // The process id in the name keeps two processes from sharing one temporary file, and O_EXCL
    // fails rather than reuse a leftover one.
    const std::string temporary = host + ".new." + std::to_string(::getpid());
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
      result.error = LastErrorText("open");
      return result;
    }
    const bool written = ::write(fd, hex.data(), hex.size()) == static_cast<ssize_t>(hex.size()) &&
                         ::fsync(fd) == 0;
    ::close(fd);
    // link() never replaces: a program that made its secret first keeps it, and this one reads it.
    const bool ours = written && ::link(temporary.c_str(), host.c_str()) == 0;
    // When the target already exists, the link fails with EEXIST; the target is still read below,
    // but made stays false.
    const bool linked = ours || (written && errno == EEXIST);
    if (!linked) result.error = LastErrorText(written ? "link" : "write");
    ::unlink(temporary.c_str());
    if (!linked || !ReadSecret(host, result)) {
      if (result.error.empty()) result.error = LastErrorText("open");
      return result;
    }
    result.made = ours;
  }
  // ok depends on the text alone, so a file holding anything other than hex digits fails even when
  // no host call did.
  result.ok = IsHexText(result.secret);
  if (!result.ok && result.error.empty()) result.error = "not a secret";
  return result;
}

}  // namespace platform
