#include <thread>

#include "runtime/Config.h"
#include "runtime/LogFile.h"

void* StartThread(ThreadRoutine routine, void* parameter) {
  try {
    if (!routine) return nullptr;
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
