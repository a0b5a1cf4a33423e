// TLS contexts over OpenSSL 3.
#include "platform/TlsServer.h"

#include <openssl/err.h>
#include <openssl/ssl.h>
#include <sys/stat.h>
#include <sys/socket.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <new>

#include "platform/Path.h"

namespace platform {
namespace {

// Mozilla's "intermediate" configuration (server-side TLS guidelines, version 5.7).
constexpr const char* kCiphers12 =
    "ECDHE-ECDSA-AES128-GCM-SHA256:ECDHE-RSA-AES128-GCM-SHA256:"
    "ECDHE-ECDSA-AES256-GCM-SHA384:ECDHE-RSA-AES256-GCM-SHA384:"
    "ECDHE-ECDSA-CHACHA20-POLY1305:ECDHE-RSA-CHACHA20-POLY1305:"
    "DHE-RSA-AES128-GCM-SHA256:DHE-RSA-AES256-GCM-SHA384:DHE-RSA-CHACHA20-POLY1305";
constexpr const char* kSuites13 =
    "TLS_AES_128_GCM_SHA256:TLS_AES_256_GCM_SHA384:TLS_CHACHA20_POLY1305_SHA256";
constexpr const char* kGroups = "X25519:prime256v1:secp384r1";

// ALPN: http/1.1 when the client offers it; a client offering only other protocols gets no
// ALPN answer and may still speak HTTP/1.1.
int SelectProtocol(SSL*, const unsigned char** out, unsigned char* outLength,
                   const unsigned char* offered, unsigned int offeredLength, void*) {
  static const unsigned char kHttp11[] = {8, 'h', 't', 't', 'p', '/', '1', '.', '1'};
  unsigned char* chosen = nullptr;
  if (SSL_select_next_proto(&chosen, outLength, kHttp11, sizeof kHttp11, offered,
                            offeredLength) != OPENSSL_NPN_NEGOTIATED) {
    return SSL_TLSEXT_ERR_NOACK;
  }
  *out = chosen;
  return SSL_TLSEXT_ERR_OK;
}

// The newest error of OpenSSL's queue as text, the queue emptied.
std::string OpenSslError(const char* what) {
  const unsigned long error = ERR_peek_last_error();
  std::string text = what;
  if (error != 0) {
    char buffer[256];
    ERR_error_string_n(error, buffer, sizeof buffer);
    text += ": ";
    text += buffer;
  }
  ERR_clear_error();
  return text;
}

// A context with the pair, or null with `error` set.
SSL_CTX* MakeContext(const std::string& certificate, const std::string& key, std::string& error) {
  ERR_clear_error();
  SSL_CTX* context = SSL_CTX_new(TLS_server_method());
  if (context == nullptr) {
    error = OpenSslError("SSL_CTX_new");
    return nullptr;
  }
  SSL_CTX_set_min_proto_version(context, TLS1_2_VERSION);
  SSL_CTX_set_max_proto_version(context, TLS1_3_VERSION);
  // Clients choose among the suites (all strong), which lets those without AES hardware take
  // ChaCha20; no renegotiation; a client that just drops the connection is an ordinary end.
  SSL_CTX_set_options(context, SSL_OP_NO_RENEGOTIATION | SSL_OP_IGNORE_UNEXPECTED_EOF |
                                   SSL_OP_ENABLE_KTLS | SSL_OP_NO_COMPRESSION);
  SSL_CTX_set_dh_auto(context, 1);
  const char* step = nullptr;
  if (SSL_CTX_set_cipher_list(context, kCiphers12) != 1) {
    step = "cipher list";
  } else if (SSL_CTX_set_ciphersuites(context, kSuites13) != 1) {
    step = "TLS 1.3 suites";
  } else if (SSL_CTX_set1_groups_list(context, kGroups) != 1) {
    step = "groups";
  } else if (SSL_CTX_use_certificate_chain_file(context, certificate.c_str()) != 1) {
    step = "certificate file";
  } else if (SSL_CTX_use_PrivateKey_file(context, key.c_str(), SSL_FILETYPE_PEM) != 1) {
    step = "key file";
  } else if (SSL_CTX_check_private_key(context) != 1) {
    step = "key does not match the certificate";
  }
  if (step != nullptr) {
    error = OpenSslError(step);
    SSL_CTX_free(context);
    return nullptr;
  }
  SSL_CTX_set_alpn_select_cb(context, SelectProtocol, nullptr);
  return context;
}

}  // namespace

TlsServer::~TlsServer() { SSL_CTX_free(context_); }

TlsServer::PairStamp TlsServer::StampsNow() const {
  auto stampOf = [](const std::string& hostPath) {
    struct stat st{};
    Stamp stamp;
    if (::stat(hostPath.c_str(), &st) != 0) return stamp;
    stamp.modified = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    stamp.changed = static_cast<std::int64_t>(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
    stamp.inode = static_cast<std::uint64_t>(st.st_ino);
    stamp.size = static_cast<std::int64_t>(st.st_size);
    return stamp;
  };
  return {stampOf(certificate_), stampOf(key_)};
}

bool TlsServer::Load(std::string_view certificate, std::string_view key, std::string& error) {
  std::lock_guard<std::mutex> hold(lock_);
  certificate_ = HostPath(certificate);
  key_ = HostPath(key);
  // The stamps are taken first: a file replaced while it is read is read again at a later check.
  judged_ = seen_ = StampsNow();
  nextCheck_ = std::chrono::steady_clock::now() + kCheckInterval;
  SSL_CTX* context = MakeContext(certificate_, key_, error);
  if (context == nullptr) return false;
  SSL_CTX_free(context_);
  context_ = context;
  return true;
}

std::string TlsServer::CheckRenewal() {
  std::lock_guard<std::mutex> hold(lock_);
  const auto now = std::chrono::steady_clock::now();
  if (context_ == nullptr || now < nextCheck_) return {};
  nextCheck_ = now + kCheckInterval;
  const PairStamp stamps = StampsNow();
  // Settled: unchanged since the last check, or last changed longer ago than one interval (no
  // connection may have come since).
  timespec wall{};
  clock_gettime(CLOCK_REALTIME, &wall);
  const std::int64_t nowNs = static_cast<std::int64_t>(wall.tv_sec) * 1000000000 + wall.tv_nsec;
  const std::int64_t lastChange = std::max(stamps.certificate.changed, stamps.key.changed);
  const bool settled =
      stamps == seen_ ||
      nowNs - lastChange >= std::chrono::nanoseconds(kCheckInterval).count();
  seen_ = stamps;
  if (stamps == judged_ || !settled) return {};
  // Either way these files have been judged: a refused pair is reported once, not every check.
  judged_ = stamps;
  std::string error;
  SSL_CTX* context = MakeContext(certificate_, key_, error);
  if (context == nullptr) return error;
  SSL_CTX_free(context_);
  context_ = context;
  return {};
}

std::unique_ptr<TlsConnection> TlsServer::Wrap(int socket) {
  SSL* session = nullptr;
  {
    std::lock_guard<std::mutex> hold(lock_);
    if (context_ == nullptr) return nullptr;
    session = SSL_new(context_);  // holds its own reference to the context
  }
  if (session == nullptr) {
    ERR_clear_error();
    return nullptr;
  }
  std::unique_ptr<TlsConnection> connection(new (std::nothrow) TlsConnection(socket, session));
  if (connection == nullptr) SSL_free(session);
  return connection;
}

}  // namespace platform
