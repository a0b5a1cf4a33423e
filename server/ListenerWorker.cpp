// The worker thread of one admitted connection: one exchange, then the connection is closed.
#include <unistd.h>

#include <memory>
#include <new>

#include "server/HULM.h"
#ifdef HULM_HAVE_HTTPDOC
#include "server/HTTPDoc.h"
#endif

unsigned long _StartHTTPDoc(void* parameter) {
  std::unique_ptr<HandOverRecord> record(static_cast<HandOverRecord*>(parameter));
  try {
    if (record == nullptr) return 0;
#ifdef HULM_HAVE_HTTPDOC
    std::unique_ptr<HTTPDoc> exchange(new (std::nothrow) HTTPDoc(
        record->server, record->socket, &record->peer, &record->local));
    if (exchange == nullptr) {
      close(record->socket);
      return 0;
    }
    exchange->ServiceRequest();
    // The exchange's destructor shuts the connection down and closes it.
#else
    close(record->socket);
#endif
  } catch (...) {
    MainLog().LogMessage(__LINE__, kHulmSource, __LINE__,
                         "Exception error caught in function _StartHTTPDoc()");
  }
  return 0;
}
