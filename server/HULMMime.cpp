// Content-Type lookups in the MIME table of hulm.conf.
#include <mutex>

#include "server/HULM.h"

int HULM::GetMimeType(const char* extension, char* output, int size) {
  int lm = __LINE__;
  try {
    // Workers share the Config's cursor; hCfg keeps their lookups from interleaving.
    std::lock_guard<std::mutex> hold(hCfg_);
    if (output != nullptr && size > 0) output[0] = '\0';
    lm = __LINE__;
    int rc = settings_ != nullptr ? settings_->FindFirst_A(extension, output, size) : CFG_NO_LINES;
    if (rc != 0 || output == nullptr || output[0] == '\0') {
      MainLog().LogPrintf("GetMimeTypeInfo() couldnt find results for '%s', wBytes = %d, rc = %d",
                          extension != nullptr ? extension : "", size, rc);
    }
    return rc;
  } catch (...) {
    MainLog().LogMessage(__LINE__, kHulmSource, lm,
                         "Exception error caught in function HULM::GetMimeType()");
    return CFG_FAILURE;
  }
}
