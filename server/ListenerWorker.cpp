// The worker threads: each serves one admitted connection at a time with one exchange, then the
// connection is closed. A worker that has finished waits a while for the next connection before
// it ends, so that a busy server does not pay a thread start for every connection; a connection
// never waits for a worker (with none idle, a new one starts), so there is still no queue and no
// upper bound.
#include <unistd.h>

#include <chrono>
#include <memory>
#include <mutex>
#include <atomic>
#include <new>
#include <vector>

#include "platform/WakeWord.h"
#include "server/HULM.h"
#ifdef HULM_HAVE_HTTPDOC
#include "server/HTTPDoc.h"
#endif

namespace {

// How long a finished worker stays for the next connection.
constexpr auto kIdleLife = std::chrono::seconds(10);

// One idle worker, on its own stack: the listener hands it the next record. The listener wakes
// the worker after letting go of the list's lock, so the worker does not at once block on that
// lock again; the wake uses only the word's address, so the worker may already be gone.
struct IdleSlot {
  HandOverRecord* record = nullptr;  // written before handedOver is set
  std::atomic<int> handedOver{0};
};

std::mutex idleLock;
std::vector<IdleSlot*> idleWorkers;  // the most recently idle last: its stack is still warm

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
    MainLog().LogMessage(__LINE__, kHulmSource, __LINE__,
                         "Exception error caught in function _StartHTTPDoc()");
  }
}

// Waits for the next record; null when none came within the idle life (the worker then ends).
HandOverRecord* NextRecord() {
  IdleSlot slot;
  {
    std::lock_guard<std::mutex> lock(idleLock);
    idleWorkers.push_back(&slot);
  }
  const auto end = std::chrono::steady_clock::now() + kIdleLife;
  while (slot.handedOver.load(std::memory_order_acquire) == 0) {
    const auto left = end - std::chrono::steady_clock::now();
    if (left <= left.zero()) {
      std::unique_lock<std::mutex> lock(idleLock);
      if (std::erase(idleWorkers, &slot) != 0) return nullptr;
      // The listener took this slot just as the wait ended: its record is on the way.
      lock.unlock();
      while (slot.handedOver.load(std::memory_order_acquire) == 0) {
        platform::SleepWhileEqual(slot.handedOver, 0, kIdleLife);
      }
      break;
    }
    platform::SleepWhileEqual(slot.handedOver, 0, left);
  }
  return slot.record;
}

}  // namespace

bool HandToIdleWorker(HandOverRecord* record) {
  IdleSlot* slot = nullptr;
  {
    std::lock_guard<std::mutex> lock(idleLock);
    if (idleWorkers.empty()) return false;
    slot = idleWorkers.back();
    idleWorkers.pop_back();
  }
  slot->record = record;
  slot->handedOver.store(1, std::memory_order_release);
  platform::WakeOne(slot->handedOver);
  return true;
}

unsigned long _StartHTTPDoc(void* parameter) {
  for (auto* record = static_cast<HandOverRecord*>(parameter); record != nullptr;
       record = NextRecord()) {
    Serve(record);
  }
  return 0;
}
