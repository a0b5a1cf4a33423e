#pragma once
// A raw-socket HTTP client for end-to-end tests: it sends exactly the bytes given, in as many
// segments as given, and returns exactly the bytes the server sent until it closed.
#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace e2e {

// One connection, for tests that need to act between reads.
class Connection {
 public:
  Connection() = default;
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // Connects to address:port, after binding the local end to `source` when it is not empty
  // (any 127.x.y.z works on Linux). TCP_NODELAY is set so that each Send leaves as its own
  // segment. False when the connection cannot be made.
  bool Open(std::uint16_t port, const std::string& address = "127.0.0.1",
            const std::string& source = {});
  bool Send(std::string_view bytes);
  // Whatever arrives within the limit (empty at the limit or when the peer closed).
  std::string ReadSome(std::chrono::milliseconds limit);
  // Everything until the peer closes; timedOut tells when the limit came first.
  std::string ReadToClose(std::chrono::milliseconds limit, bool* timedOut = nullptr);
  // True once the peer has closed (a read would answer end of file or a reset).
  bool PeerClosed(std::chrono::milliseconds limit);
  void Close();
  int Socket() const { return socket_; }

 private:
  int socket_ = -1;
  bool eof_ = false;
};

struct RawRequest {
  std::vector<std::string> segments;           // sent one after the other
  std::string address = "127.0.0.1";          // where to connect
  std::string source;                          // local address to connect from; empty: any
  std::chrono::milliseconds pause{100};        // between two segments
  std::chrono::milliseconds limit{20000};      // for the whole answer
};

struct RawResponse {
  bool connected = false;
  bool timedOut = false;  // the server had not closed the connection within the limit
  std::string bytes;      // everything the server sent

  // The first line, without its CR LF.
  std::string StatusLine() const;
  // The value of the first header of that name (case ignored), without the CR LF; empty when
  // absent.
  std::string Header(std::string_view name) const;
  // What follows the first blank line ("\r\n\r\n").
  std::string Body() const;
};

RawResponse Exchange(std::uint16_t port, const RawRequest& request);
// One segment to 127.0.0.1.
RawResponse Exchange(std::uint16_t port, std::string_view request);

}  // namespace e2e
