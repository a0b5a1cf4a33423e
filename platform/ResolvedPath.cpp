/*
 * Turns internal paths into absolute host paths with symbolic links resolved, tests whether one
 * host path lies in another, and lists the resolved host locations of the registry file and drive
 * C. ResolvedHostPath makes the path absolute, then walks up from the full path until realpath
 * succeeds. MachineryHostPaths sends both of its locations through ResolvedHostPath, so
 * HostPathWithin compares resolved paths with resolved paths.
 */
#include "platform/ResolvedPath.h"

#include <climits>
#include <cstdlib>
#include <memory>

#include <unistd.h>

#include "platform/Path.h"
#include "platform/Registry.h"

namespace platform {
namespace {

// realpath(3) of a host path; empty when it does not exist or cannot be read.
std::string Real(const std::string& host) {
  // With a null buffer realpath allocates its result, and free releases it through the unique_ptr.
  std::unique_ptr<char, decltype(&std::free)> real(::realpath(host.c_str(), nullptr), &std::free);
  return real ? std::string(real.get()) : std::string();
}

std::string Absolute(const std::string& host) {
  if (!host.empty() && host.front() == '/') return host;
  std::unique_ptr<char, decltype(&std::free)> here(::getcwd(nullptr, 0), &std::free);
  return (here ? std::string(here.get()) : std::string()) + "/" + host;
}

}  // namespace

std::string ResolvedHostPath(std::string_view internal) {
  std::string host = Absolute(HostPath(internal));
  while (host.size() > 1 && host.back() == '/') host.pop_back();
  // The longest part that exists, resolved; the missing rest follows as written.
  std::string rest;
  for (std::string prefix = host;;) {
    const std::string real = Real(prefix);
    // Example: /srv/lib/link/new.txt, where new.txt is missing and link leads to /data. The first
    // pass fails and rest becomes new.txt; the second pass resolves /data and yields
    // /data/new.txt. A prefix that resolves to / gets no second slash.
    if (!real.empty()) return real == "/" ? "/" + rest : (rest.empty() ? real : real + "/" + rest);
    const std::size_t slash = prefix.find_last_of('/');
    if (slash == std::string::npos) return host;
    const std::string last = prefix.substr(slash + 1);
    rest = rest.empty() ? last : last + "/" + rest;
    prefix = slash == 0 ? "/" : prefix.substr(0, slash);
  }
}

bool HostPathWithin(std::string_view path, std::string_view folder) {
  while (folder.size() > 1 && folder.back() == '/') folder.remove_suffix(1);
  if (folder == "/") return !path.empty() && path.front() == '/';
  if (path.size() < folder.size() || path.substr(0, folder.size()) != folder) return false;
  // The byte after the folder must be a slash, so /srv/library is not within /srv/lib.
  return path.size() == folder.size() || path[folder.size()] == '/';
}

std::vector<std::string> MachineryHostPaths() {
  std::vector<std::string> paths;
  // The registry file is made absolute before conversion, so a relative one is taken from the
  // current folder.
  paths.push_back(ResolvedHostPath(InternalPath(Absolute(RegistryFile()))));
  const std::string driveC = ResolvedHostPath("c:\\");
  if (driveC != "/") paths.push_back(driveC);  // drive C that is the whole machine guards nothing
  return paths;
}

}  // namespace platform
