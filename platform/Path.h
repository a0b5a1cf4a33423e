#pragma once
// Paths inside the system are backslash-separated texts ("\\opt\\hulm\\conf\\hulm.conf",
// "c:\\log\\debug.log", "htdocs\\NA\\icons\\x.gif"). Only this layer turns them into host paths,
// at the moment a file is touched.
#include <string>
#include <string_view>

namespace platform {

// The host path of an internal path:
// - "X:\\rest" is `rest` below $HULM_DRIVE_X (below "/" when the variable is not set);
// - a path that begins with "\\" is absolute on the host; any other path is relative to the
//   working folder;
// - every "\\" becomes "/" (doubled separators count as one);
// - when a component as written does not exist, it is matched against its folder's entries without
//   regard to case (first match in listing order); a component that matches nothing is kept as
//   written, so a new file keeps its name inside the folder so found.
std::string HostPath(std::string_view internal);
// The host path with every component as written: what HostPath answers when that path exists.
std::string HostPathAsWritten(std::string_view internal);

// The internal notation of a host path: every "/" becomes "\\".
std::string InternalPath(std::string_view host);

// The folder of the running executable, as a host path (no trailing slash).
std::string ExecutableFolder();
// The running program's full path (host notation); empty when the system does not tell it.
std::string ExecutablePath();

}  // namespace platform
