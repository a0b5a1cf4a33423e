#pragma once
// The host's system log (syslog, facility daemon): entries carry the source name and the process id.
#include <string_view>

namespace platform {

enum class SystemLogLevel { kError, kWarning, kInformation };

// Writes one entry under the source name; the first entry registers the name, which stays until
// CloseSystemLog (later names are not taken). Safe from several threads.
void WriteSystemLog(std::string_view source, SystemLogLevel level, std::string_view message);
// Releases the registration; the next entry registers its name again.
void CloseSystemLog();

}  // namespace platform
