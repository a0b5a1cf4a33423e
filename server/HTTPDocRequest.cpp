// The exchange object's life and its first stage: reading the request and taking it apart.
#include <strings.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string_view>

#include "runtime/TextHelpers.h"
#include "server/HTTPDoc.h"
#include "server/HTTPDocParser.h"
#include "server/HULM.h"

namespace {

// A client that has not sent its whole request within this time frees its worker.
constexpr auto kReceiveTime = std::chrono::seconds(kReceiveTimeoutSeconds);

constexpr const char* kShutdownMethod = "HULMKillService";

// The socket as a plain connection; null (and the socket closed) when there is no memory for it.
std::unique_ptr<platform::Connection> PlainConnection(int socket) {
  if (socket == -1) return nullptr;
  std::unique_ptr<platform::Connection> connection(new (std::nothrow) platform::Connection(socket));
  if (connection == nullptr) close(socket);
  return connection;
}

bool IsLoopbackClient(const sockaddr_in& peer) {
  return peer.sin_addr.s_addr == htonl(INADDR_LOOPBACK);
}

}  // namespace

HTTPDoc::HTTPDoc(HULM* server, int socket, const sockaddr_in* peer, const sockaddr_in* local)
    : HTTPDoc(server, PlainConnection(socket), peer, local) {}

HTTPDoc::HTTPDoc(HULM* server, std::unique_ptr<platform::Connection> connection,
                 const sockaddr_in* peer, const sockaddr_in* local)
    : server_(server), connection_(std::move(connection)) {
  playList_[0] = '\0';
  try {
    if (peer != nullptr) peer_ = *peer;
    if (local != nullptr) local_ = *local;
  } catch (...) {
    MainLog().LogMessage(__LINE__, LOG_SOURCE, __LINE__,
                         "Exception error caught in function HTTPDoc::HTTPDoc()");
  }
}

HTTPDoc::~HTTPDoc() {
  int lm = __LINE__;
  try {
    delete[] request_;
    request_ = nullptr;
    lm = __LINE__;
    connection_.reset();
  } catch (...) {
    MainLog().LogMessage(__LINE__, LOG_SOURCE, lm,
                         "Exception error caught in function HTTPDoc::~HTTPDoc(), LM:%d", lm);
  }
}

int HTTPDoc::ServiceRequest() {
  int lm = __LINE__;
  int result = 0;
  try {
    result = GetRequest();
    if (result != 0) return result;

    lm = __LINE__;
    char method[1024];
    char url[1024];
    GetURLInfo(method, sizeof method, url, sizeof url, nullptr, 0, nullptr, 0, nullptr, 0);
    if (IsLoopbackClient(peer_) && strcasecmp(method, kShutdownMethod) == 0) {
      MainLog().LogPrintf("Remote application shutdown requested. Application terminating.");
      std::_Exit(0);
    }
    if (RefuseOversizedRequest()) return 1;
    if (RedirectedToTls()) return 0;

    lm = __LINE__;
    if (AuthenticationRequired() && !AdmitStreamLink()) {
      result = Authenticate();
      if (result != 0) {
        RefuseCredentials();
        return result;
      }
    }
    lm = __LINE__;
    result = Reply();
    FlushOutput();
  } catch (...) {
    MainLog().LogMessage(__LINE__, LOG_SOURCE, lm,
                         "Exception error caught in function HTTPDoc::ServiceRequest()");
  }
  return result;
}

int HTTPDoc::GetRequest() {
  int lm = __LINE__;
  try {
    delete[] request_;
    request_ = nullptr;
    requestSize_ = 0;
    parts_ = RequestParts{};
    partsValid_ = false;
    declaredSize_ = 0;

    if (connection_ == nullptr) return 1;
    // One deadline for the whole request, not one per receive: a client that trickles a byte now
    // and then cannot hold its worker longer than a silent one.
    const auto deadline = std::chrono::steady_clock::now() + kReceiveTime;

    char buffer[kMaxRequestBytes + 1];
    std::size_t received = 0;
    buffer[0] = '\0';
    std::size_t wanted = kMaxRequestBytes;  // the header block's end, then its body's
    bool headerComplete = false;
    while (received < wanted) {
      lm = __LINE__;
      const long n = ReceiveBefore(deadline, buffer + received, wanted - received);
      if (n < 0) {
        if (headerComplete) break;  // the body stopped coming: serve what arrived
        MainLog().LogError(__LINE__, LOG_SOURCE, lm,
                           "Error recieving request from client, rc = %d", errno);
        return 1;
      }
      if (n == 0) {
        if (headerComplete) break;
        buffer[received] = '\0';
        MainLog().LogWarning(__LINE__, LOG_SOURCE, lm,
                             "Connection gracefully closed by peer, recieved buffer = '%s'", buffer);
        return 0;
      }
      // Only the new bytes and the three before them can complete the blank line.
      const std::size_t searchFrom = received > 3 ? received - 3 : 0;
      received += static_cast<std::size_t>(n);
      buffer[received] = '\0';
      if (headerComplete) continue;
      const std::size_t blank =
          HeaderBlockLength(std::string_view(buffer + searchFrom, received - searchFrom));
      if (blank == std::string_view::npos) continue;
      headerComplete = true;
      // A body the header block announces may follow in later segments; it is read too. A body
      // that cannot fit the request limit is not read at all: the request is refused whole.
      const std::size_t headerLength = searchFrom + blank;
      const auto declared = DeclaredContentLength(std::string_view(buffer, headerLength));
      const std::size_t body = declared ? *declared : 0;
      if (headerLength + body > kMaxRequestBytes) {
        declaredSize_ = headerLength + body;
        break;
      }
      wanted = headerLength + body;
      if (received >= wanted) break;
    }

    lm = __LINE__;
    if (!headerComplete) {
      MainLog().LogWarning(__LINE__, LOG_SOURCE, lm, "Mailformed request");
    }
    request_ = new (std::nothrow) char[received + 1];
    if (request_ == nullptr) {
      MainLog().LogError(__LINE__, LOG_SOURCE, lm, "Memory allocation error replicating szBuffer");
      return 1;
    }
    std::memcpy(request_, buffer, received + 1);
    requestSize_ = static_cast<std::int32_t>(received + 1);
    // The parts are views into the stored text: every later stage reads them, none splits again.
    partsValid_ = SplitRequest(request_, parts_);
    return 0;
  } catch (...) {
    MainLog().LogMessage(__LINE__, LOG_SOURCE, lm,
                         "Exception error caught in function HTTPDoc::GetRequest()");
    return 1;
  }
}

long HTTPDoc::ReceiveBefore(std::chrono::steady_clock::time_point deadline, char* buffer,
                            std::size_t size) {
  const auto left = deadline - std::chrono::steady_clock::now();
  if (left <= std::chrono::steady_clock::duration::zero()) {
    errno = EAGAIN;  // the same as a receive that timed out
    return -1;
  }
  // Whole seconds, rounded up: the deadline may pass by less than a second, never come early.
  connection_->SetReceiveTimeout(static_cast<int>(
      std::chrono::ceil<std::chrono::seconds>(left).count()));
  return connection_->Receive(buffer, size);
}

bool HTTPDoc::RefuseOversizedRequest() {
  if (declaredSize_ == 0) return false;
  MainLog().LogWarning(__LINE__, LOG_SOURCE, __LINE__,
                       "Request of %zu bytes refused, the limit is %d bytes", declaredSize_,
                       kMaxRequestBytes);
  HTTPError(413);
  FlushOutput();
  return true;
}

int HTTPDoc::GetURLInfo(char* method, int methodSize, char* url, int urlSize, char* protocol,
                        int protocolSize, char* body, int bodySize, char* rest, int restSize) {
  try {
    for (auto [buffer, size] : {std::pair{method, methodSize}, {url, urlSize},
                                {protocol, protocolSize}, {body, bodySize}, {rest, restSize}}) {
      if (buffer != nullptr && size > 0) buffer[0] = '\0';
    }
    if (request_ == nullptr) return 1;
    if (!partsValid_) {
      MainLog().LogError(__LINE__, LOG_SOURCE, __LINE__,
                         "Parsing error while getting url info, text is '%s'", request_);
      return 1;
    }
    if (method != nullptr) CopyToBuffer(method, methodSize, parts_.method);
    if (url != nullptr) CopyToBuffer(url, urlSize, parts_.url);
    if (protocol != nullptr) CopyToBuffer(protocol, protocolSize, parts_.protocol);
    if (rest != nullptr) CopyToBuffer(rest, restSize, parts_.rest);
    if (body != nullptr) CopyToBuffer(body, bodySize, parts_.body);
  } catch (...) {
    MainLog().LogMessage(__LINE__, LOG_SOURCE, __LINE__,
                         "Exception error caught in function HTTPDoc::GetURLInfo()");
  }
  return 0;
}

char* HTTPDoc::GetHeaderValue(const char* name, char* output, int size) {
  try {
    if (output != nullptr && size > 0) output[0] = '\0';
    if (request_ == nullptr) {
      MainLog().LogError(__LINE__, LOG_SOURCE, __LINE__, "NULL Request buffer in GetHeaderValue()");
      return nullptr;
    }
    if (name == nullptr || output == nullptr) return output;
    CopyToBuffer(output, size, FindHeaderValue(parts_.headers, name));
  } catch (...) {
    MainLog().LogMessage(__LINE__, LOG_SOURCE, __LINE__,
                         "Exception error caught in function HTTPDoc::GetHeaderValue()");
  }
  return output;
}

char* HTTPDoc::IsCGI(char* url) {
  try {
    if (url == nullptr) return nullptr;
    const std::size_t query = CgiQueryPosition(url);
    if (query == std::string_view::npos) return nullptr;
    if (url[query] == '\0') {
      url[query] = '?';
      url[query + 1] = '\0';
    }
    return url + query;
  } catch (...) {
    MainLog().LogMessage(__LINE__, LOG_SOURCE, __LINE__,
                         "Exception error caught in function HTTPDoc::IsCGI()");
    return nullptr;
  }
}
