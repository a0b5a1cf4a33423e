#pragma once
// Where a path really leads once the file system's symbolic links are followed, and which host
// locations hold the installation's machinery outside its root. The path rule uses both to keep
// the installation's own files from being served through a link in the library.
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The absolute host path that an internal path leads to with every symbolic link resolved (and
// "." and ".." taken as the host takes them). A path that does not exist resolves as far as it
// exists, and the rest follows as written, so a missing file inside a linked folder is judged by
// the folder it would be in.
std::string ResolvedHostPath(std::string_view internal);

// True when host path `path` is `folder` or lies below it (both absolute and resolved).
bool HostPathWithin(std::string_view path, std::string_view folder);

// The host locations beside the installation root that belong to it: the registry file and the
// folder that stands for drive C.
std::vector<std::string> MachineryHostPaths();

}  // namespace platform
