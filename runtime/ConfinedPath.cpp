/*
 * Judges whether a path named by a request lies below the folder it is served from. ConfinePath
 * decodes the path as the rule says, standardizes it, optionally collapses it, refuses it at the
 * length limit, asks IsLegalPath against the root standardized the same way and, with an
 * installation given, follows links to refuse paths that lead into the installation. The answer
 * always carries the processed path, and legal is set only after every check has passed.
 */
#include "runtime/ConfinedPath.h"

#include <cstring>
#include <vector>

#include "platform/ResolvedPath.h"
#include "runtime/TextHelpers.h"

namespace {

// ".." components are kept, so a climb still reaches IsLegalPath; "\\.\\LA" gives "\\LA" and
// "LA\\\\x.exe" gives "LA\\x.exe".
std::string Collapsed(const std::string& path) {
  std::string out;
  out.reserve(path.size());
  for (std::size_t i = 0; i < path.size(); ++i) {
    const char c = path[i];
    if (c == '\\' && !out.empty() && out.back() == '\\') continue;
    if (c == '.' && !out.empty() && out.back() == '\\' &&
        (i + 1 == path.size() || path[i + 1] == '\\')) {
      continue;  // a "." component
    }
    out += c;
  }
  return out;
}

// True when the path, its links followed, lands among the installation's own files rather than
// below the root (which may itself lie inside the installation, as the document folder does).
bool LeadsIntoInstallation(const std::string& path, std::string_view root,
                           std::string_view installation) {
  const std::string real = platform::ResolvedHostPath(path);
  if (platform::HostPathWithin(real, platform::ResolvedHostPath(root))) return false;
  if (platform::HostPathWithin(real, platform::ResolvedHostPath(installation))) return true;
  for (const std::string& machinery : platform::MachineryHostPaths()) {
    if (platform::HostPathWithin(real, machinery)) return true;
  }
  return false;
}

}  // namespace

std::string PercentDecoded(std::string_view text, bool plusAsSpace) {
  // TranslateCGIInput works on zero-terminated text, so both buffers carry a terminator, and the
  // result is read up to the first zero of the output.
  std::vector<char> input(text.begin(), text.end());
  input.push_back('\0');
  std::vector<char> output(input.size(), '\0');
  TranslateCGIInput(input.data(), output.data(), plusAsSpace ? 1 : 0);
  return output.data();
}

ConfinedPath ConfinePath(std::string_view path, std::string_view root, const PathRule& rule) {
  ConfinedPath confined;
  try {
    switch (rule.decoding) {
      case PathDecoding::kNone: confined.path.assign(path); break;
      case PathDecoding::kPercent: confined.path = PercentDecoded(path, false); break;
      case PathDecoding::kPercentPlusSpace: confined.path = PercentDecoded(path, true); break;
    }
    StandardizePath(confined.path.data());
    if (rule.collapse) confined.path = Collapsed(confined.path);
    // The length is measured after decoding and collapse: with limit 260, a path of 260 characters
    // is refused.
    if (rule.limit != 0 && confined.path.size() >= rule.limit) return confined;
    std::string rootText(root);
    StandardizePath(rootText.data());
    if (IsLegalPath(confined.path.c_str(), rootText.c_str()) != 1) return confined;
    if (!rule.installation.empty() &&
        LeadsIntoInstallation(confined.path, rootText, rule.installation)) {
      return confined;
    }
    confined.legal = true;
  } catch (...) {
    confined.legal = false;  // no memory: refused, never admitted
  }
  return confined;
}
