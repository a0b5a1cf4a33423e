// Translation of internal paths to host paths, with the case-insensitive lookup of components that
// do not exist as written.
#include "platform/Path.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/NoCase.h"

namespace platform {
namespace {

bool Exists(const std::string& host) {
  struct stat st;
  return ::stat(host.empty() ? "." : host.c_str(), &st) == 0;
}

void AppendComponent(std::string& path, std::string_view part) {
  if (!path.empty() && path.back() != '/') path += '/';
  path.append(part);
}

// The first entry of the folder whose name equals part without regard to case, in listing order.
bool FindNoCase(const std::string& folder, std::string_view part, std::string& match) {
  std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.empty() ? "." : folder.c_str()),
                                          ::closedir);
  if (!dir) return false;
  while (const dirent* entry = ::readdir(dir.get())) {
    if (EqualNoCase(entry->d_name, part)) {
      match = entry->d_name;
      return true;
    }
  }
  return false;
}

// Splits the internal path into the host folder it is relative to ("/", a drive folder, or "" for
// the working folder) and the rest with every "\\" turned into "/".
void SplitRoot(std::string_view internal, std::string& root, std::string& rest) {
  if (internal.size() >= 2 && std::isalpha(static_cast<unsigned char>(internal[0])) &&
      internal[1] == ':') {
    const char name[] = {'H', 'U', 'L', 'M', '_', 'D', 'R', 'I', 'V', 'E', '_',
                         static_cast<char>(std::toupper(static_cast<unsigned char>(internal[0]))),
                         '\0'};
    const char* drive = std::getenv(name);
    root = (drive && *drive) ? drive : "/";
    if (root.back() != '/') root += '/';
    internal.remove_prefix(2);
    while (!internal.empty() && (internal.front() == '\\' || internal.front() == '/'))
      internal.remove_prefix(1);
  } else if (!internal.empty() && (internal.front() == '\\' || internal.front() == '/')) {
    root = "/";
    internal.remove_prefix(1);
  }
  // Doubled separators ("htdocs\\\\x") collapse, as Windows takes them as one.
  rest.clear();
  rest.reserve(internal.size());
  for (const char c : internal) {
    const char host = c == '\\' ? '/' : c;
    if (host == '/' && !rest.empty() && rest.back() == '/') continue;
    rest += host;
  }
}

std::vector<std::string_view> Components(std::string_view rest) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (start <= rest.size()) {
    std::size_t end = rest.find('/', start);
    if (end == std::string_view::npos) end = rest.size();
    if (end > start) parts.push_back(rest.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

// Rebuilds the path below root, keeping every component that exists as written and matching the
// others against their folder's entries. Components after one that matches nothing stay as written.
std::string Resolve(const std::string& root, std::string_view rest) {
  const std::vector<std::string_view> parts = Components(rest);
  // The deepest folder that exists as written: usually the parent, so walk up from the end.
  std::size_t known = parts.size();
  std::string prefix;
  while (known > 0) {
    --known;
    prefix = root;
    for (std::size_t i = 0; i < known; ++i) AppendComponent(prefix, parts[i]);
    if (known == 0 || Exists(prefix)) break;
  }
  std::string resolved = prefix;
  for (std::size_t i = known; i < parts.size(); ++i) {
    if (i > known) {
      std::string candidate = resolved;
      AppendComponent(candidate, parts[i]);
      if (Exists(candidate)) {
        resolved = std::move(candidate);
        continue;
      }
    }
    std::string match;
    if (FindNoCase(resolved, parts[i], match)) {
      AppendComponent(resolved, match);
      continue;
    }
    for (; i < parts.size(); ++i) AppendComponent(resolved, parts[i]);
    break;
  }
  if (!rest.empty() && rest.back() == '/' && !resolved.empty() && resolved.back() != '/')
    resolved += '/';
  return resolved;
}

}  // namespace

std::string HostPath(std::string_view internal) {
  std::string root;
  std::string rest;
  SplitRoot(internal, root, rest);
  std::string host = root + rest;
  if (host.empty()) return host;
  if (Exists(host)) return host;
  return Resolve(root, rest);
}

std::string HostPathAsWritten(std::string_view internal) {
  std::string root;
  std::string rest;
  SplitRoot(internal, root, rest);
  return root + rest;
}

std::string InternalPath(std::string_view host) {
  std::string internal(host);
  for (char& c : internal) {
    if (c == '/') c = '\\';
  }
  return internal;
}

std::string ExecutablePath() {
  char buffer[4096];
  const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (n <= 0) return {};
  return std::string(buffer, static_cast<std::size_t>(n));
}

std::string ExecutableFolder() {
  std::string path = ExecutablePath();
  if (path.empty()) return ".";
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  path.resize(slash);
  return path;
}

}  // namespace platform
