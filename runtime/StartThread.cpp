/*
 * Starts a detached thread running routine(parameter) and answers a handle, or null when routine
 * is null or starting fails. A positive stackBytes goes through pthread attributes, with the
 * routine and parameter travelling in a heap block that the new thread frees. Zero uses
 * std::thread with its default stack. Exceptions are reported as a fault and answer null.
 */
#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <new>
#include <thread>

#include "runtime/Config.h"
#include "runtime/LogFile.h"

namespace {

struct Start {
  ThreadRoutine routine;
  void* parameter;
};

// Takes ownership of the block handed over by pthread_create, so it is freed once the routine
// returns.
void* RunStart(void* start) {
  const std::unique_ptr<Start> owned(static_cast<Start*>(start));
  owned->routine(owned->parameter);
  return nullptr;
}

// A detached thread with a stack of the given size; null when it cannot be started.
void* StartWithStack(ThreadRoutine routine, void* parameter, std::size_t stackBytes) {
  const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  // Rounded up to whole pages: 10,000 bytes on 4,096-byte pages become 12,288, and never less than
  // PTHREAD_STACK_MIN.
  stackBytes = std::max<std::size_t>((stackBytes + page - 1) / page * page, PTHREAD_STACK_MIN);
  pthread_attr_t attributes;
  if (pthread_attr_init(&attributes) != 0) return nullptr;
  pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
  pthread_attr_setstacksize(&attributes, stackBytes);
  auto* start = new (std::nothrow) Start{routine, parameter};
  pthread_t thread{};
  const bool started = start != nullptr && pthread_create(&thread, &attributes, RunStart, start) == 0;
  pthread_attr_destroy(&attributes);
  // On failure the block never reached a thread, so it is freed here.
  if (!started) {
    delete start;
    return nullptr;
  }
  return reinterpret_cast<void*>(thread);
}

}  // namespace

void* StartThread(ThreadRoutine routine, void* parameter, std::size_t stackBytes) {
  try {
    if (!routine) return nullptr;
    if (stackBytes > 0) return StartWithStack(routine, parameter, stackBytes);
    std::thread thread([routine, parameter] { routine(parameter); });
    // The threads of the system run until the process ends; nobody joins them.
    void* handle = reinterpret_cast<void*>(thread.native_handle());
    thread.detach();
    return handle ? handle : reinterpret_cast<void*>(routine);
  } catch (...) {
    ReportCommonFault("StartThread");
    return nullptr;
  }
}
