#include "pages/FolderEntries.h"

#include <algorithm>

#include "pages/PageRun.h"
#include "platform/NoCase.h"

const std::vector<platform::DirEntry>& FolderEntries(PageRun& run, const std::string& folder) {
  auto& folders = run.folders;
  auto found = folders.find(folder);
  if (found == folders.end()) {
    found = folders.emplace(folder, platform::ListFolder(folder + "\\*.*", platform::FolderDetail::Kinds)).first;
  }
  return found->second;
}

std::string FirstMatchIn(PageRun& run, const std::string& folder, const std::string& pattern) {
  const std::vector<platform::DirEntry>& entries = FolderEntries(run, folder);
  if (pattern.find_first_of("*?") == std::string::npos && pattern != "." && pattern != "..") {
    // A plain name: after "." and "..", the entries are sorted by name without regard to case
    // (variants of one name in byte order), so the first entry of that name is found by halving.
    auto begin = entries.begin();
    while (begin != entries.end() && (begin->name == "." || begin->name == "..")) ++begin;
    const auto found = std::lower_bound(
        begin, entries.end(), pattern, [](const platform::DirEntry& entry, const std::string& name) {
          return platform::CompareNoCase(entry.name, name) < 0;
        });
    return found != entries.end() && platform::EqualNoCase(found->name, pattern) ? found->name
                                                                                  : std::string();
  }
  for (const platform::DirEntry& entry : entries) {
    if (platform::WildcardMatch(pattern, entry.name)) return entry.name;
  }
  return {};
}
