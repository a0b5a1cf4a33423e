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

#include "platform/WakeWord.h"
#include "server/HULM.h"
#ifdef HULM_HAVE_HTTPDOC
#include "server/HTTPDoc.h"
#endif

namespace {

// Workers waiting in accept (or about to); the listener sleeps on it while it is above zero.
std::atomic<int> idleWorkers{0};

// The listener looks again this often even unwoken (a wake is never lost, this only bounds the
// cost of a mistake).
constexpr auto kListenerRecheck = std::chrono::seconds(1);

void Serve(HandOverRecord* record) {
  std::unique_ptr<HandOverRecord> owned(record);
  try {
#ifdef HULM_HAVE_HTTPDOC
    std::unique_ptr<HTTPDoc> exchange(new (std::nothrow) HTTPDoc(
        owned->server, owned->socket, &owned->peer, &owned->local));
    if (exchange == nullptr) {
      close(owned->socket);
      return;
    }
    exchange->ServiceRequest();
    // The exchange's destructor shuts the connection down and closes it.
#else
    close(owned->socket);
#endif
  } catch (...) {
    MainLog().LogMessage(__LINE__, LOG_SOURCE, __LINE__,
                         "Exception error caught in function _StartHTTPDoc()");
  }
}

// One idle worker less; the last one lets the listener accept again.
void LeaveIdle() {
  if (idleWorkers.fetch_sub(1, std::memory_order_acq_rel) == 1) platform::WakeOne(idleWorkers);
}

// Accepts the next connection as an idle worker; null when none came within the idle life (the
// worker then ends).
HandOverRecord* NextRecord(HULM* server) {
  idleWorkers.fetch_add(1, std::memory_order_acq_rel);
  for (;;) {
    bool waitEnded = false;
    HandOverRecord* record = server->AcceptAndAdmit(&waitEnded);
    if (record != nullptr || waitEnded) {
      LeaveIdle();
      return record;
    }
  }
}

}  // namespace

void WaitUntilNoWorkerIdle() {
  for (int idle = idleWorkers.load(std::memory_order_acquire); idle > 0;
       idle = idleWorkers.load(std::memory_order_acquire)) {
    platform::SleepWhileEqual(idleWorkers, idle, kListenerRecheck);
  }
}

unsigned long _StartHTTPDoc(void* parameter) {
  auto* record = static_cast<HandOverRecord*>(parameter);
  HULM* server = record->server;
  for (; record != nullptr; record = NextRecord(server)) {
    Serve(record);
  }
  return 0;
}
