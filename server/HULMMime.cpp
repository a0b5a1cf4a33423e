// Content-Type lookups in the MIME table of hulm.conf.
#include <mutex>

#include "runtime/TextHelpers.h"
#include "server/HULM.h"

namespace {

// A table line's value is shorter than this.
constexpr int kTypeBuffer = 1024;
// Keys come from request URLs: the remembered answers stay few whatever clients ask.
constexpr std::size_t kRememberedTypes = 256;

}  // namespace

int HULM::GetMimeType(const char* extension, char* output, int size) {
  int lm = __LINE__;
  try {
    // Workers share the Config's cursor; hCfg keeps their lookups from interleaving.
    std::lock_guard<std::mutex> hold(hCfg_);
    if (output != nullptr && size > 0) output[0] = '\0';
    lm = __LINE__;
    // Every request for a document asks: the table is walked once per key, not per request.
    const bool remember = extension != nullptr && output != nullptr && size > 0;
    if (remember) {
      if (const auto known = mimeTypes_.find(extension); known != mimeTypes_.end()) {
        CopyToBuffer(output, size, known->second);
        return CFG_OK;
      }
    }
    char type[kTypeBuffer] = {};
    const int rc = settings_ == nullptr ? CFG_NO_LINES
                   : remember           ? settings_->FindFirst_A(extension, type, sizeof type)
                                        : settings_->FindFirst_A(extension, output, size);
    if (remember) CopyToBuffer(output, size, type);
    if (rc != 0 || output == nullptr || output[0] == '\0') {
      MainLog().LogPrintf("GetMimeTypeInfo() couldnt find results for '%s', wBytes = %d, rc = %d",
                          extension != nullptr ? extension : "", size, rc);
    } else if (remember && mimeTypes_.size() < kRememberedTypes) {
      mimeTypes_.emplace(extension, type);
    }
    return rc;
  } catch (...) {
    MainLog().LogMessage(__LINE__, LOG_SOURCE, lm,
                         "Exception error caught in function HULM::GetMimeType()");
    return CFG_FAILURE;
  }
}
