// TLS sessions over OpenSSL on a blocking socket: the socket's receive timeout bounds every read
// (a read that times out shows as SSL_ERROR_WANT_READ); the handshake runs without blocking,
// against one deadline.
#include "platform/TlsConnection.h"

#include <openssl/err.h>
#include <openssl/ssl.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>

#include "platform/FileTransfer.h"
#include "platform/Process.h"

namespace platform {
namespace {

// Four full records: a file or a program's output leaves in pieces of this size when the kernel
// does not encrypt (below it, records would be cut short; above it, memory grows per thread).
constexpr std::size_t kStagingSize = 64 * 1024;
// A head and the start of its body leave as one record when they fit in one.
constexpr std::size_t kRecordSize = 16 * 1024;

// The reason a handshake failed, from the call's result and OpenSSL's error queue.
std::string HandshakeFailure(SSL* session, int result) {
  const int kind = SSL_get_error(session, result);
  const int savedErrno = errno;
  const unsigned long error = ERR_peek_error();
  std::string reason;
  if (kind == SSL_ERROR_WANT_READ || kind == SSL_ERROR_WANT_WRITE) {
    reason = "timed out";
  } else if (kind == SSL_ERROR_ZERO_RETURN || (kind == SSL_ERROR_SYSCALL && error == 0)) {
    if (savedErrno == ECONNRESET) {
      reason = "connection reset by the client";
    } else if (savedErrno == 0 || result == 0) {
      reason = "connection closed by the client";
    } else {
      reason = std::strerror(savedErrno);
    }
  } else if (ERR_GET_LIB(error) == ERR_LIB_SSL && ERR_GET_REASON(error) == SSL_R_HTTP_REQUEST) {
    reason = "plain HTTP request on the TLS port";
  } else if (ERR_GET_LIB(error) == ERR_LIB_SSL &&
             (ERR_GET_REASON(error) == SSL_R_WRONG_VERSION_NUMBER ||
              ERR_GET_REASON(error) == SSL_R_UNKNOWN_PROTOCOL ||
              ERR_GET_REASON(error) == SSL_R_PACKET_LENGTH_TOO_LONG ||
              ERR_GET_REASON(error) == SSL_R_RECORD_LENGTH_MISMATCH)) {
    reason = "not a TLS handshake";
  } else if (error != 0) {
    const char* text = ERR_reason_error_string(error);
    reason = text != nullptr ? text : "TLS error";
  } else {
    reason = "TLS error";
  }
  ERR_clear_error();
  return reason;
}

// errno after a failed read or write of the session, as the socket calls would leave it.
void SetErrnoAfter(SSL* session, int result) {
  const int kind = SSL_get_error(session, result);
  const int savedErrno = errno;
  ERR_clear_error();
  if (kind == SSL_ERROR_WANT_READ || kind == SSL_ERROR_WANT_WRITE) {
    errno = EAGAIN;
  } else if (kind == SSL_ERROR_SYSCALL && savedErrno != 0) {
    errno = savedErrno;
  } else if (kind == SSL_ERROR_SYSCALL) {
    errno = EPIPE;
  } else {
    errno = EPROTO;
  }
}

int Clamped(std::size_t size) { return static_cast<int>(std::min<std::size_t>(size, INT_MAX)); }

}  // namespace

TlsConnection::TlsConnection(int socket, ssl_st* session) : Connection(socket), session_(session) {
  SSL_set_fd(session_, socket);
}

TlsConnection::~TlsConnection() {
  if (!broken_ && !saidGoodbye_ && SSL_is_init_finished(session_)) {
    WriteHeld();
    if (!broken_) SSL_shutdown(session_);
  }
  ERR_clear_error();
  SSL_free(session_);
}

bool TlsConnection::Handshake(std::chrono::milliseconds limit, std::string& failure) {
  // Without blocking, so that one deadline bounds the whole handshake, not each read.
  const int flags = ::fcntl(socket_, F_GETFL);
  ::fcntl(socket_, F_SETFL, flags | O_NONBLOCK);
  const auto deadline = std::chrono::steady_clock::now() + limit;
  int result = 0;
  for (;;) {
    ERR_clear_error();
    errno = 0;
    result = SSL_accept(session_);
    if (result == 1) break;
    const int kind = SSL_get_error(session_, result);
    if (kind != SSL_ERROR_WANT_READ && kind != SSL_ERROR_WANT_WRITE) break;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    pollfd wait{socket_, static_cast<short>(kind == SSL_ERROR_WANT_READ ? POLLIN : POLLOUT), 0};
    if (left.count() <= 0 || ::poll(&wait, 1, static_cast<int>(left.count())) == 0) break;
  }
  ::fcntl(socket_, F_SETFL, flags);
  if (result == 1) return true;
  failure = HandshakeFailure(session_, result);
  broken_ = true;
  return false;
}

bool TlsConnection::KernelSend() const {
  return BIO_get_ktls_send(SSL_get_wbio(session_)) != 0;
}

long TlsConnection::Receive(void* buffer, std::size_t size) {
  if (broken_) {
    errno = EPIPE;
    return -1;
  }
  ERR_clear_error();
  const int n = SSL_read(session_, buffer, Clamped(size));
  if (n > 0) return n;
  const int kind = SSL_get_error(session_, n);
  if (kind == SSL_ERROR_ZERO_RETURN) {
    ERR_clear_error();
    return 0;
  }
  SetErrnoAfter(session_, n);
  // A timeout leaves the session usable; anything else ends it.
  if (errno != EAGAIN) broken_ = true;
  return -1;
}

bool TlsConnection::WriteAll(const char* bytes, std::size_t length) {
  while (length > 0) {
    if (broken_) {
      errno = EPIPE;
      return false;
    }
    ERR_clear_error();
    const int n = SSL_write(session_, bytes, Clamped(length));
    if (n <= 0) {
      SetErrnoAfter(session_, n);
      broken_ = true;
      return false;
    }
    bytes += n;
    length -= static_cast<std::size_t>(n);
  }
  return true;
}

bool TlsConnection::WriteHeld() {
  if (held_.empty()) return true;
  const bool written = WriteAll(held_.data(), held_.size());
  held_.clear();
  return written;
}

char* TlsConnection::Staging() {
  if (staging_ == nullptr) staging_.reset(new char[kStagingSize]);
  return staging_.get();
}

long TlsConnection::SendGathered(std::string_view head, std::string_view body, bool more) {
  if (more && body.empty()) {
    // Waits for the bytes that follow at once, so that both share a record.
    held_.append(head);
    return static_cast<long>(head.size());
  }
  std::string first = std::move(held_);
  held_.clear();
  first.append(head);
  // The head and the start of the body in one record; the rest of the body straight from it.
  std::size_t joined = 0;
  if (!first.empty() && first.size() < kRecordSize) {
    joined = std::min(body.size(), kRecordSize - first.size());
    first.append(body.substr(0, joined));
  }
  if (!WriteAll(first.data(), first.size())) return -1;
  if (!WriteAll(body.data() + joined, body.size() - joined)) return -1;
  return static_cast<long>(head.size() + body.size());
}

long TlsConnection::SendFile(ReadOnlyFile& file, std::uint64_t offset, std::uint64_t count) {
  if (count == 0) return 0;
  if (KernelSend()) {
    if (!WriteHeld()) return -1;
    ERR_clear_error();
    const ossl_ssize_t n = SSL_sendfile(session_, file.Descriptor(), static_cast<off_t>(offset),
                                        static_cast<std::size_t>(std::min<std::uint64_t>(count, INT_MAX)), 0);
    if (n > 0) return static_cast<long>(n);
    SetErrnoAfter(session_, static_cast<int>(n));
    broken_ = true;
    return -1;
  }
  // Without kernel TLS the bytes pass through here: one staging buffer, the held head first.
  char* staging = Staging();
  const std::size_t heldSize = std::min(held_.size(), kRecordSize);
  std::size_t used = 0;
  if (heldSize == held_.size() && heldSize > 0) {
    std::memcpy(staging, held_.data(), heldSize);
    used = heldSize;
    held_.clear();
  } else if (!WriteHeld()) {
    return -1;
  }
  const std::size_t wanted = std::min<std::uint64_t>(count, kStagingSize - used);
  ssize_t got;
  do {
    got = ::pread(file.Descriptor(), staging + used, wanted, static_cast<off_t>(offset));
  } while (got < 0 && errno == EINTR);
  if (got < 0) return -1;
  if (!WriteAll(staging, used + static_cast<std::size_t>(got))) return -1;
  return static_cast<long>(got);
}

long TlsConnection::RelayOutput(CapturedProgram& program, std::size_t most, std::size_t& tried) {
  tried = 0;
  if (!WriteHeld()) return -1;
  const long n = program.ReadOutput(Staging(), std::min(most, kStagingSize));
  if (n <= 0) return 0;  // the program's output ended (or cannot be read any more)
  tried = static_cast<std::size_t>(n);
  return WriteAll(Staging(), tried) ? n : -1;
}

void TlsConnection::EndOutput() {
  if (broken_ || saidGoodbye_) return;
  if (WriteHeld()) SSL_shutdown(session_);
  saidGoodbye_ = true;
  Connection::EndOutput();
}

}  // namespace platform
