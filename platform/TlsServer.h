#pragma once
// The server's side of TLS: the certificate chain and key that new connections present, the
// protocol versions and ciphers they accept, and renewal of the pair while the server runs (an
// ACME client replaces both files every few weeks; the next connections use the new pair).
//
// Protocols TLS 1.2 and 1.3 only, with Mozilla's "intermediate" ciphers (server-side guidelines
// 5.7): ECDHE with AES-GCM or ChaCha20-Poly1305, DHE (ffdhe2048) for old clients of TLS 1.2, and
// the three suites of TLS 1.3. ALPN answers http/1.1, the only protocol spoken here. The kernel is
// asked to take over the record layer (kernel TLS) where it can.
//
// Every member may be called from any thread.
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "platform/TlsConnection.h"

struct ssl_ctx_st;

namespace platform {

class TlsServer {
 public:
  TlsServer() = default;
  ~TlsServer();
  TlsServer(const TlsServer&) = delete;
  TlsServer& operator=(const TlsServer&) = delete;

  // Reads the certificate file (PEM, the server's certificate first, then its chain) and the key
  // file (PEM), both internal paths. False with `error` naming what failed; the pair in use (if
  // any) stays then.
  bool Load(std::string_view certificate, std::string_view key, std::string& error);

  // At most once per check interval: when the files changed since the pair in use was read and
  // have not changed for one interval (an ACME client writes the two one after the other),
  // reads them again; a pair that loads is used for every new connection from then on. The reason
  // a changed pair was refused (once per change of the files), else empty.
  std::string CheckRenewal();

  // A connection over the socket with a session of the pair in use; the handshake is the
  // caller's. Null when no pair is loaded or no memory is left (the socket stays the caller's).
  std::unique_ptr<TlsConnection> Wrap(int socket);

  // How often the files are looked at; a renewal is used within two of these.
  static constexpr std::chrono::seconds kCheckInterval{1};

 private:
  // The files' identity: a change of any field is a new file.
  struct Stamp {
    std::int64_t modified = 0;  // nanoseconds
    std::int64_t changed = 0;
    std::uint64_t inode = 0;
    std::int64_t size = -1;
    bool operator==(const Stamp&) const = default;
  };
  struct PairStamp {
    Stamp certificate, key;
    bool operator==(const PairStamp&) const = default;
  };
  PairStamp StampsNow() const;

  std::mutex lock_;
  ssl_ctx_st* context_ = nullptr;  // the pair in use; sessions hold their own reference
  std::string certificate_;        // host paths
  std::string key_;
  PairStamp judged_;  // the files of the pair in use, or of the last pair refused
  PairStamp seen_;    // the files at the last check
  std::chrono::steady_clock::time_point nextCheck_{};
};

}  // namespace platform
