// The worker threads: each serves one admitted connection at a time with one exchange, then the
// connection is closed. A worker that has finished waits a while for the next connection before
// it ends, so that a busy server does not pay a thread start for every connection. It waits in
// accept on the listening socket itself: the kernel gives each new connection to one waiting
// worker, with no hand-over through the listener. The listener accepts only while no worker is
// idle and starts a new worker for that connection, so a connection never waits for a worker and
// there is still no queue and no upper bound.
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <new>
#include <string>

#include "platform/Connection.h"
#include "platform/TlsServer.h"
#include "platform/WakeWord.h"
#include "server/HTTPDoc.h"
#include "server/HULM.h"

namespace {

// The listener looks again this often even unwoken (a wake is never lost, this only bounds the
// cost of a mistake).
constexpr auto kListenerRecheck = std::chrono::seconds(1);

// The connection of the record: the socket itself on the plain port; on the TLS port a session
// whose handshake has succeeded. Null when there is none (the socket is closed then, and a failed
// handshake has its one log line).
std::unique_ptr<platform::Connection> OpenConnection(const HandOverRecord& record) {
  if (!record.port->secure) {
    std::unique_ptr<platform::Connection> plain(new (std::nothrow) platform::Connection(record.socket));
    if (plain == nullptr) close(record.socket);
    return plain;
  }
  platform::TlsServer* tls = record.server->GetTlsServer();
  const std::string refused = tls->CheckRenewal();
  if (!refused.empty()) {
    MainLog().LogError(__LINE__, LOG_SOURCE, __LINE__,
                       "New TLS certificate or key not used, the previous pair stays: %s",
                       refused.c_str());
  }
  std::unique_ptr<platform::TlsConnection> secure = tls->Wrap(record.socket);
  if (secure == nullptr) {
    close(record.socket);
    return nullptr;
  }
  // A client that stalls in the handshake frees its worker after the request's read timeout.
  std::string failure;
  if (!secure->Handshake(std::chrono::seconds(kReceiveTimeoutSeconds), failure)) {
    const auto* ip = reinterpret_cast<const unsigned char*>(&record.peer.sin_addr.s_addr);
    MainLog().LogWarning(__LINE__, LOG_SOURCE, __LINE__, "TLS handshake with %d.%d.%d.%d failed: %s",
                         ip[0], ip[1], ip[2], ip[3], failure.c_str());
    return nullptr;
  }
  return secure;
}

void Serve(HandOverRecord* record) {
  std::unique_ptr<HandOverRecord> owned(record);
  try {
    std::unique_ptr<platform::Connection> connection = OpenConnection(*owned);
    if (connection == nullptr) return;
    std::unique_ptr<HTTPDoc> exchange(new (std::nothrow) HTTPDoc(
        owned->server, std::move(connection), &owned->peer, &owned->local));
    if (exchange == nullptr) return;
    exchange->ServiceRequest();
    // The exchange's destructor shuts the connection down and closes it.
  } catch (...) {
    MainLog().LogMessage(__LINE__, LOG_SOURCE, __LINE__,
                         "Exception error caught in function _StartHTTPDoc()");
  }
}

// One idle worker less; the last one lets the port's listener accept again.
void LeaveIdle(ListeningPort& port) {
  if (port.idleWorkers.fetch_sub(1, std::memory_order_acq_rel) == 1) {
    platform::WakeOne(port.idleWorkers);
  }
}

// Accepts the next connection of the port as an idle worker; null when none came within the idle
// life (the worker then ends).
HandOverRecord* NextRecord(HULM* server, ListeningPort& port) {
  port.idleWorkers.fetch_add(1, std::memory_order_acq_rel);
  for (;;) {
    bool waitEnded = false;
    HandOverRecord* record = server->AcceptAndAdmit(port, &waitEnded);
    if (record != nullptr || waitEnded) {
      LeaveIdle(port);
      return record;
    }
  }
}

}  // namespace

void WaitUntilNoWorkerIdle(ListeningPort& port) {
  for (int idle = port.idleWorkers.load(std::memory_order_acquire); idle > 0;
       idle = port.idleWorkers.load(std::memory_order_acquire)) {
    platform::SleepWhileEqual(port.idleWorkers, idle, kListenerRecheck);
  }
}

unsigned long _StartHTTPDoc(void* parameter) {
  auto* record = static_cast<HandOverRecord*>(parameter);
  HULM* server = record->server;
  ListeningPort& port = *record->port;
  for (; record != nullptr; record = NextRecord(server, port)) {
    Serve(record);
  }
  return 0;
}
