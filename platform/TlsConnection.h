#pragma once
// A connection whose bytes travel inside a TLS session (OpenSSL). Everything the exchange sends
// goes through the session: from a buffer with SSL_write, files with SSL_sendfile when the kernel
// took over the record layer (kernel TLS) and else read and written in pieces, a CGI program's
// output read from its pipe and written through the session.
#include <chrono>
#include <memory>
#include <string>

#include "platform/Connection.h"

// OpenSSL's session type, named here so that users of this header need no OpenSSL headers.
struct ssl_st;

namespace platform {

class TlsConnection : public Connection {
 public:
  // Takes the socket and the session made for it (SSL_new, not yet bound to a socket).
  TlsConnection(int socket, ssl_st* session);
  // Says goodbye (close_notify) when the session is still sound, then closes as a plain one.
  ~TlsConnection() override;

  bool Secure() const override { return true; }

  // The server's side of the handshake, over within `limit` however the client trickles its
  // bytes. False with `failure` a short reason ("timed out", "plain HTTP request on the TLS
  // port", ...).
  bool Handshake(std::chrono::milliseconds limit, std::string& failure);
  // True when the kernel encrypts what is sent (files then leave without a copy).
  bool KernelSend() const;

  long Receive(void* buffer, std::size_t size) override;
  long SendGathered(std::string_view head, std::string_view body, bool more = false) override;
  long SendFile(ReadOnlyFile& file, std::uint64_t offset, std::uint64_t count) override;
  long RelayOutput(CapturedProgram& program, std::size_t most, std::size_t& tried) override;
  void EndOutput() override;

 private:
  // Writes every byte through the session. False on failure (errno set, the session unusable).
  bool WriteAll(const char* bytes, std::size_t length);
  // Writes what waits in held_ (a head sent with `more`). False on failure.
  bool WriteHeld();
  // The buffer that file and program bytes pass through on their way into the session.
  char* Staging();

  ssl_st* session_ = nullptr;
  bool broken_ = false;      // a failed read or write: no goodbye may follow
  bool saidGoodbye_ = false;
  std::string held_;         // a head that waits to leave with the bytes that follow it
  std::unique_ptr<char[]> staging_;
};

}  // namespace platform
