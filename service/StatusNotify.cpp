/*
 * Maps a SERVICE_* state to one notification text and sends it to the socket named by
 * $NOTIFY_SOCKET; an unknown state sends its number, e.g. "STATUS=state 7".
 */
#include "service/StatusNotify.h"

#include <cstdlib>
#include <string>

#include "platform/ServiceNotify.h"
#include "service/NTService.h"

namespace statusnotify {
namespace {

std::string Message(unsigned long state) {
  switch (state) {
    case SERVICE_START_PENDING: return "STATUS=starting";
    case SERVICE_RUNNING: return "READY=1\nSTATUS=running";
    case SERVICE_STOP_PENDING: return "STOPPING=1\nSTATUS=stopping";
    case SERVICE_STOPPED: return "STATUS=stopped";
    default: return "STATUS=state " + std::to_string(state);
  }
}

}  // namespace

bool Report(unsigned long state) {
  const char* socketName = std::getenv("NOTIFY_SOCKET");
  // Having nowhere to send counts as success.
  if (!socketName || !*socketName) return true;
  return platform::SendServiceNotice(socketName, Message(state));
}

}  // namespace statusnotify
