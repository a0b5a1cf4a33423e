/*
 * Lists each folder once per process and keeps the listing in a static map keyed by the path text.
 * Later lookups and FirstMatchIn's wildcard search reuse that first listing, returning the first
 * match in listing order or an empty name.
 */
#include "listing/FolderEntries.h"

#include <map>

const std::vector<platform::DirEntry>& FolderEntries(const std::string& folder) {
  static std::map<std::string, std::vector<platform::DirEntry>> folders;
  auto found = folders.find(folder);
  if (found == folders.end()) {
    found = folders.emplace(folder, platform::ListFolder(folder + "\\*.*", platform::FolderDetail::Kinds)).first;
  }
  return found->second;
}

std::string FirstMatchIn(const std::string& folder, const std::string& pattern) {
  for (const platform::DirEntry& entry : FolderEntries(folder)) {
    if (platform::WildcardMatch(pattern, entry.name)) return entry.name;
  }
  return {};
}
