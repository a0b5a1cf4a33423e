#pragma once
// The engine's one report of a caught failure, in the common runtime's debug log.
#include "runtime/LogFile.h"

namespace thumbnail {

inline void ReportCaught(const char* function) {
  DebugPrintf(kDebugLog, "COMMON: Exception generated in %s()", function);
}

}  // namespace thumbnail
