// The listener: one thread that accepts connections forever, judges each client and starts one
// worker thread per admitted connection whenever no worker waits idle (idle workers accept the
// next connection themselves, see ListenerWorker.cpp).
#include <arpa/inet.h>
#include <errno.h>
#include <netinet/tcp.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <new>
#include <thread>

#include "platform/Process.h"
#include "runtime/Config.h"
#include "server/HULM.h"

namespace {

constexpr int kBacklog = 65535;
// How long the listener rests when the process has no descriptor left for a new connection:
// retrying at once would only spin on the same error until a worker closes its socket.
constexpr auto kOutOfDescriptorsPause = std::chrono::milliseconds(50);

// One thread and one socket per connection: allow as many descriptors as the system lets us.
void RaiseOpenFileLimit() {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);
  }
}

bool OutOfDescriptors(int error) {
  return error == EMFILE || error == ENFILE || error == ENOBUFS || error == ENOMEM;
}

// The four octets of an address in network order.
const unsigned char* Octets(const sockaddr_in& address) {
  return reinterpret_cast<const unsigned char*>(&address.sin_addr.s_addr);
}

}  // namespace

int HULM::Run(unsigned char state) {
  int lm = __LINE__;
  try {
    if (state == runState_) return 0;
    if (state == 0) {
      lm = __LINE__;
      listenerThread_ = StartThread(_StartListener, this);
      if (listenerThread_ == nullptr) {
        MainLog().LogError(__LINE__, LOG_SOURCE, lm, "Unable to start listen thread");
      }
      lm = __LINE__;
      if (GetTlsPort() != 0 && StartThread(_StartTlsListener, this) == nullptr) {
        MainLog().LogError(__LINE__, LOG_SOURCE, lm, "Unable to start TLS listen thread");
      }
    }
    runState_ = state;
  } catch (...) {
    MainLog().LogMessage(__LINE__, LOG_SOURCE, lm, "Exception error caught in function HULM::Run()");
  }
  return 0;
}

unsigned long _StartListener(void* server) {
  try {
    static_cast<HULM*>(server)->Listener();
  } catch (...) {
    MainLog().LogMessage(__LINE__, LOG_SOURCE, __LINE__,
                         "Exception error caught in function _StartListener()");
  }
  return 0;
}

unsigned long _StartTlsListener(void* server) {
  try {
    static_cast<HULM*>(server)->TlsListener();
  } catch (...) {
    MainLog().LogMessage(__LINE__, LOG_SOURCE, __LINE__,
                         "Exception error caught in function _StartTlsListener()");
  }
  return 0;
}

int HULM::Listener() {
  plainPort_.number = listenPort_;
  plainPort_.secure = false;
  return Listen(plainPort_);
}

int HULM::TlsListener() {
  if (GetTlsPort() == 0) return 1;
  tlsPort_.secure = true;
  return Listen(tlsPort_);
}

int HULM::Listen(ListeningPort& port) {
  int lm = __LINE__;
  try {
    RaiseOpenFileLimit();
    platform::IgnoreBrokenPipes();
    lm = __LINE__;
    port.socket = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (port.socket < 0) {
      MainLog().LogMessage(__LINE__, LOG_SOURCE, lm, "Listener faild to start, socket error = %d",
                           errno);
      return 1;
    }
    // A port held only by connections of an earlier run (TIME_WAIT) can be taken again at once;
    // a port another program listens on still refuses the bind.
    int reuse = 1;
    setsockopt(port.socket, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
    // A connection is taken only once its request starts to arrive, so its worker finds the
    // bytes waiting instead of sleeping in its first receive (half the context switches of a
    // request). A client that connects and sends nothing is taken after this many seconds.
    int deferSeconds = 1;
    setsockopt(port.socket, IPPROTO_TCP, TCP_DEFER_ACCEPT, &deferSeconds, sizeof deferSeconds);
    // Idle workers wait in accept this long before they end (the listener just waits again).
    timeval idleLife{kWorkerIdleSeconds, 0};
    setsockopt(port.socket, SOL_SOCKET, SO_RCVTIMEO, &idleLife, sizeof idleLife);

    lm = __LINE__;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    address.sin_port = htons(port.number);
    if (bind(port.socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
      int error = errno;
      MainLog().LogMessage(__LINE__, LOG_SOURCE, lm,
                           "Bind to port %d for listen socket failed, rc = %d", port.number, error);
      close(port.socket);
      port.socket = -1;
      return 1;
    }
    lm = __LINE__;
    if (listen(port.socket, kBacklog) != 0) {
      int error = errno;
      MainLog().LogMessage(__LINE__, LOG_SOURCE, lm, "listen failed, rc = %d", error);
      close(port.socket);
      port.socket = -1;
      return 1;
    }

    lm = __LINE__;
    if (port.secure) {
      MainLog().LogPrintf("TLS listener started successfully on port %d", port.number);
    } else {
      LogLocalAddresses();
      MainLog().LogPrintf("Listner started successfully on port %d", port.number);
    }

    for (;;) {
      lm = __LINE__;
      AcceptOne(port);
    }
  } catch (...) {
    MainLog().LogMessage(__LINE__, LOG_SOURCE, lm,
                         "Exception error caught in function HULM::Listener(), LM:%d", lm);
  }
  return 0;
}

void HULM::LogLocalAddresses() {
  if (localAddresses_ == nullptr) return;
  unsigned char ip[4];
  std::uint32_t copied = 0;
  for (int rc = localAddresses_->Head(ip, sizeof ip, &copied); rc == 0;
       rc = localAddresses_->Next(ip, sizeof ip, &copied)) {
    if (copied == sizeof ip) {
      MainLog().LogPrintf("Local IP Address Detected: %d.%d.%d.%d", ip[0], ip[1], ip[2], ip[3]);
    }
  }
}

HandOverRecord* HULM::AcceptAndAdmit(ListeningPort& port, bool* waitEnded) {
  *waitEnded = false;
  sockaddr_in peer{};
  socklen_t peerLength = sizeof peer;
  int client =
      accept4(port.socket, reinterpret_cast<sockaddr*>(&peer), &peerLength, SOCK_CLOEXEC);
  if (client < 0) {
    int error = errno;
    if (error == EINTR) return nullptr;
    if (error == EAGAIN || error == EWOULDBLOCK) {
      *waitEnded = true;  // the listening socket's wait passed without a connection
      return nullptr;
    }
    MainLog().LogError(__LINE__, LOG_SOURCE, __LINE__,
                       "Error accepting connection from remote host, rc = %d", error);
    if (OutOfDescriptors(error)) std::this_thread::sleep_for(kOutOfDescriptorsPause);
    return nullptr;
  }

  if (!OkayToAccept(&peer)) {
    const unsigned char* ip = Octets(peer);
    MainLog().LogWarning(__LINE__, LOG_SOURCE, __LINE__,
                         "Access from remote host %d.%d.%d.%d rejected becuase due to the "
                         "configuration of the include/exclude lists",
                         ip[0], ip[1], ip[2], ip[3]);
    close(client);
    return nullptr;
  }

  HandOverRecord* record = new (std::nothrow) HandOverRecord;
  if (record == nullptr) {
    close(client);
    return nullptr;
  }
  record->server = this;
  record->port = &port;
  record->socket = client;
  record->peer = peer;
  socklen_t localLength = sizeof record->local;
  getsockname(client, reinterpret_cast<sockaddr*>(&record->local), &localLength);
  return record;
}

void HULM::AcceptOne(ListeningPort& port) {
  WaitUntilNoWorkerIdle(port);
  bool waitEnded = false;
  HandOverRecord* record = AcceptAndAdmit(port, &waitEnded);
  if (record == nullptr) return;
  if (StartThread(_StartHTTPDoc, record, kWorkerStackBytes) == nullptr) {
    MainLog().LogError(__LINE__, LOG_SOURCE, __LINE__,
                       "Unable to create thread to handle client response");
    // Nobody will answer this client: let it know at once instead of leaving it waiting.
    close(record->socket);
    delete record;
  }
}
