// Buffered standard output in text or binary mode. CGI pages are written here piece by piece, so
// the bytes collect in one large buffer and leave in few write() calls.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

#include "platform/TextFile.h"

namespace platform::out {
namespace {

constexpr std::size_t kBufferSize = 64 * 1024;

struct Output {
  std::mutex lock;
  bool binary = false;
  std::size_t used = 0;
  char buffer[kBufferSize];
};


void FlushAtExit() { Flush(); }

Output& State() {
  static Output* state = [] {
    Output* created = new Output;  // never destroyed: it must outlive every static destructor
    std::atexit(FlushAtExit);
    return created;
  }();
  return *state;
}

void WriteAll(const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(STDOUT_FILENO, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return;  // the reader is gone; what is left has nowhere to go
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
}

void FlushLocked(Output& s) {
  // Whatever went through stdio before must come first.
  std::fflush(stdout);
  WriteAll(s.buffer, s.used);
  s.used = 0;
}

void Append(Output& s, const char* data, std::size_t size) {
  if (size > kBufferSize - s.used) {
    FlushLocked(s);
    if (size >= kBufferSize) {
      WriteAll(data, size);
      return;
    }
  }
  std::memcpy(s.buffer + s.used, data, size);
  s.used += size;
}

void AppendText(Output& s, const char* data, std::size_t size) {
  while (size > 0) {
    if (kBufferSize - s.used < 2) FlushLocked(s);
    // A line feed found within `take` bytes leaves room for its CR LF: run + 2 <= take + 1.
    const std::size_t take = std::min(size, kBufferSize - s.used - 1);
    const void* lf = std::memchr(data, '\n', take);
    const std::size_t run = lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - data) : take;
    std::memcpy(s.buffer + s.used, data, run);
    s.used += run;
    std::size_t consumed = run;
    if (lf) {
      s.buffer[s.used++] = '\r';
      s.buffer[s.used++] = '\n';
      ++consumed;
    }
    data += consumed;
    size -= consumed;
  }
}

}  // namespace

void SetBinary(bool binary) {
  Output& s = State();
  std::lock_guard<std::mutex> guard(s.lock);
  s.binary = binary;
}

std::size_t Write(const void* data, std::size_t size) {
  if (!data) return 0;
  Output& s = State();
  std::lock_guard<std::mutex> guard(s.lock);
  if (s.binary) {
    Append(s, static_cast<const char*>(data), size);
  } else {
    AppendText(s, static_cast<const char*>(data), size);
  }
  return size;
}

int Printf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  const int n = VPrintf(format, args);
  va_end(args);
  return n;
}

int VPrintf(const char* format, va_list args) {
  if (!format) return -1;
  char small[4096];
  va_list copy;
  va_copy(copy, args);
  const int n = std::vsnprintf(small, sizeof small, format, copy);
  va_end(copy);
  if (n < 0) return n;
  if (static_cast<std::size_t>(n) < sizeof small) {
    Write(small, static_cast<std::size_t>(n));
    return n;
  }
  std::string large(static_cast<std::size_t>(n) + 1, '\0');
  std::vsnprintf(large.data(), large.size(), format, args);
  Write(large.data(), static_cast<std::size_t>(n));
  return n;
}

void Flush() {
  Output& s = State();
  std::lock_guard<std::mutex> guard(s.lock);
  FlushLocked(s);
}

void Finish() {
  Output& s = State();
  std::lock_guard<std::mutex> guard(s.lock);
  FlushLocked(s);
  std::fflush(stderr);
  const int nowhere = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (nowhere < 0) return;
  ::dup2(nowhere, STDOUT_FILENO);
  ::dup2(nowhere, STDERR_FILENO);
  ::close(nowhere);
}

}  // namespace platform::out
