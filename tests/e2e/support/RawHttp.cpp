/*
 * Talks HTTP over plain IPv4 sockets without parsing what it sends. Connection owns one socket and
 * an end-of-file flag. Open closes any earlier socket first, ReadSome sets eof_ when the peer
 * closes or errors, and ReadToClose and PeerClosed loop on ReadSome until that flag or the time
 * limit. Exchange uses a one-shot Connection, sends each segment with a pause between them and
 * reads to close. RawResponse then splits the captured bytes at the first CR LF and at the first
 * blank line.
 */
#include "tests/e2e/support/RawHttp.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <thread>

namespace e2e {
namespace {

bool FillAddress(const std::string& text, std::uint16_t port, sockaddr_in& address) {
  address = {};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  // Only dotted IPv4 text is accepted; a name such as "localhost" makes inet_pton fail.
  return inet_pton(AF_INET, text.c_str(), &address.sin_addr) == 1;
}

bool SameNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

}  // namespace

Connection::~Connection() { Close(); }

void Connection::Close() {
  if (socket_ >= 0) close(socket_);
  socket_ = -1;
  // Resetting eof_ lets the same object be opened again.
  eof_ = false;
}

bool Connection::Open(std::uint16_t port, const std::string& address, const std::string& source) {
  Close();
  sockaddr_in to{}, from{};
  if (!FillAddress(address, port, to)) return false;
  // Port 0 for the local end lets the system choose the source port.
  if (!source.empty() && !FillAddress(source, 0, from)) return false;
  socket_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (socket_ < 0) return false;
  int one = 1;
  setsockopt(socket_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  // The bind happens only when a source is given, and it must come before connect.
  if ((!source.empty() && bind(socket_, reinterpret_cast<sockaddr*>(&from), sizeof from) != 0) ||
      connect(socket_, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
    Close();
    return false;
  }
  return true;
}

bool Connection::Send(std::string_view bytes) {
  while (!bytes.empty()) {
    // MSG_NOSIGNAL turns a closed peer into an error return instead of SIGPIPE; partial sends loop
    // until every byte is out.
    ssize_t n = send(socket_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

std::string Connection::ReadSome(std::chrono::milliseconds limit) {
  if (socket_ < 0 || eof_) return {};
  pollfd p{socket_, POLLIN, 0};
  // A timeout or poll error returns empty without setting eof_, so a later read may still get
  // data.
  if (poll(&p, 1, static_cast<int>(limit.count())) <= 0) return {};
  char buffer[65536];
  ssize_t n = recv(socket_, buffer, sizeof buffer, 0);
  // Zero from recv is an orderly close, a negative value a reset or error; both end the connection
  // for later reads.
  if (n <= 0) {
    eof_ = true;
    return {};
  }
  return std::string(buffer, static_cast<std::size_t>(n));
}

std::string Connection::ReadToClose(std::chrono::milliseconds limit, bool* timedOut) {
  std::string all;
  auto end = std::chrono::steady_clock::now() + limit;
  if (timedOut != nullptr) *timedOut = false;
  while (socket_ >= 0 && !eof_) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        end - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      if (timedOut != nullptr) *timedOut = true;
      break;
    }
    // Empty results at poll timeouts loop back and stop at the deadline.
    all += ReadSome(left);
  }
  return all;
}

bool Connection::PeerClosed(std::chrono::milliseconds limit) {
  bool timedOut = false;
  ReadToClose(limit, &timedOut);
  // Any data read is discarded; only whether the close came before the limit counts.
  return !timedOut;
}

RawResponse Exchange(std::uint16_t port, const RawRequest& request) {
  RawResponse response;
  Connection connection;
  response.connected = connection.Open(port, request.address, request.source);
  if (!response.connected) return response;
  for (std::size_t i = 0; i < request.segments.size(); ++i) {
    // The pause goes only between segments; a single segment is sent at once.
    if (i > 0) std::this_thread::sleep_for(request.pause);
    // A failed send stops sending, but whatever reply arrived is still read.
    if (!connection.Send(request.segments[i])) break;
  }
  response.bytes = connection.ReadToClose(request.limit, &response.timedOut);
  return response;
}

RawResponse Exchange(std::uint16_t port, std::string_view request) {
  RawRequest one;
  one.segments.emplace_back(request);
  return Exchange(port, one);
}

std::string RawResponse::StatusLine() const { return bytes.substr(0, bytes.find("\r\n")); }

std::string RawResponse::Header(std::string_view name) const {
  std::size_t end = bytes.find("\r\n\r\n");
  std::size_t at = bytes.find("\r\n");
  // Lines are scanned from the one after the status line up to the blank line; with no blank line,
  // end is npos and every line is scanned.
  while (at != std::string::npos && at < end) {
    std::size_t next = bytes.find("\r\n", at + 2);
    // The last line, with no CR LF after it, reaches to the end of the bytes.
    std::string_view line(bytes.data() + at + 2, (next == std::string::npos ? bytes.size() : next) - at - 2);
    std::size_t colon = line.find(':');
    if (colon != std::string_view::npos && SameNoCase(line.substr(0, colon), name)) {
      std::string_view value = line.substr(colon + 1);
      while (!value.empty() && value.front() == ' ') value.remove_prefix(1);
      return std::string(value);
    }
    at = next;
  }
  return {};
}

std::string RawResponse::Body() const {
  std::size_t end = bytes.find("\r\n\r\n");
  // Without a blank line the body is empty, even when bytes arrived.
  return end == std::string::npos ? std::string() : bytes.substr(end + 4);
}

}  // namespace e2e
