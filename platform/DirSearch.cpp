// Folder searches with the semantics of the Windows file system over opendir/readdir and statx.
#include "platform/DirSearch.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <memory>

#include "platform/NoCase.h"
#include "platform/Path.h"

namespace platform {
namespace {

bool MatchFrom(std::string_view pattern, std::string_view name) {
  // Greedy match with one backtrack point: the last "*" seen.
  std::size_t p = 0, n = 0, starP = std::string_view::npos, starN = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      starP = p++;
      starN = n;
    } else if (p < pattern.size() &&
               (pattern[p] == '?' || FoldUpper(static_cast<unsigned char>(pattern[p])) ==
                                         FoldUpper(static_cast<unsigned char>(name[n])))) {
      ++p;
      ++n;
    } else if (starP != std::string_view::npos) {
      p = starP + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

bool IsDotName(std::string_view name) { return name == "." || name == ".."; }

std::uint32_t NameAttributes(const char* name, bool folder) {
  std::uint32_t attributes = folder ? kAttrDirectory : 0;
  if (name[0] == '.' && !IsDotName(name)) attributes |= kAttrHidden;
  return attributes;
}

DirEntry Describe(int folderFd, const char* name) {
  DirEntry entry;
  entry.name = name;
  struct statx st;
  // A link is described by what it points to; a dangling link by itself.
  if (::statx(folderFd, name, 0, STATX_BASIC_STATS | STATX_BTIME, &st) != 0 &&
      ::statx(folderFd, name, AT_SYMLINK_NOFOLLOW, STATX_BASIC_STATS | STATX_BTIME, &st) != 0) {
    entry.attributes = kAttrNormal;
    return entry;
  }
  const bool folder = S_ISDIR(st.stx_mode);
  entry.attributes = NameAttributes(name, folder);
  if (!folder && (st.stx_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
    entry.attributes |= kAttrReadOnly;
  if (entry.attributes == 0) entry.attributes = kAttrNormal;
  entry.size = folder ? 0 : st.stx_size;
  entry.writeTime = st.stx_mtime.tv_sec;
  entry.creationTime = (st.stx_mask & STATX_BTIME) ? st.stx_btime.tv_sec : st.stx_mtime.tv_sec;
  return entry;
}

// The entry as the folder's listing tells it, where it tells enough.
DirEntry DescribeKind(int folderFd, const dirent& d) {
  if (d.d_type != DT_DIR && d.d_type != DT_REG) return Describe(folderFd, d.d_name);
  DirEntry entry;
  entry.name = d.d_name;
  entry.attributes = NameAttributes(d.d_name, d.d_type == DT_DIR);
  if (entry.attributes == 0) entry.attributes = kAttrNormal;
  return entry;
}

// "." and ".." first, as the Windows file system lists them; then by name without regard to case,
// names equal but for case in byte order so the order never depends on the listing. The names
// are folded once, not at every comparison.
void SortListed(std::vector<DirEntry>& entries) {
  struct Key {
    bool dot;
    std::string folded;
    std::size_t index;
  };
  std::vector<Key> keys;
  keys.reserve(entries.size());
  for (std::size_t i = 0; i < entries.size(); ++i) {
    std::string folded = entries[i].name;
    for (char& c : folded) c = static_cast<char>(FoldUpper(static_cast<unsigned char>(c)));
    keys.push_back({IsDotName(entries[i].name), std::move(folded), i});
  }
  std::sort(keys.begin(), keys.end(), [&entries](const Key& a, const Key& b) {
    if (a.dot != b.dot) return a.dot;
    // Byte order of the folded names is CompareNoCase's order.
    const int c = std::string_view(a.folded).compare(b.folded);
    return c != 0 ? c < 0 : entries[a.index].name < entries[b.index].name;
  });
  // Entries move into their places along the permutation's cycles, without a second list.
  for (std::size_t start = 0; start < keys.size(); ++start) {
    if (keys[start].index == start) continue;
    DirEntry held = std::move(entries[start]);
    std::size_t place = start;
    for (std::size_t from = keys[place].index; from != start; from = keys[place].index) {
      entries[place] = std::move(entries[from]);
      keys[place].index = place;
      place = from;
    }
    entries[place] = std::move(held);
    keys[place].index = place;
  }
}

}  // namespace

bool WildcardMatch(std::string_view pattern, std::string_view name) {
  if (pattern == "*" || pattern == "*.*") return true;
  if (MatchFrom(pattern, name)) return true;
  // "name.*" also matches "name" without an extension, so "*.*" matches every name.
  if (pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == ".*")
    return MatchFrom(pattern.substr(0, pattern.size() - 2), name);
  return false;
}

std::vector<DirEntry> ListFolder(std::string_view pattern, FolderDetail detail) {
  std::vector<DirEntry> entries;
  const std::size_t cut = pattern.find_last_of("\\/");
  std::string_view folder = cut == std::string_view::npos ? std::string_view() : pattern.substr(0, cut + 1);
  std::string_view filter = cut == std::string_view::npos ? pattern : pattern.substr(cut + 1);
  if (cut == std::string_view::npos && pattern.size() >= 2 && pattern[1] == ':') {
    folder = pattern.substr(0, 2);
    filter = pattern.substr(2);
  }
  if (filter.empty()) return entries;
  std::string host = folder.empty() ? std::string(".") : HostPath(folder);
  if (host.empty()) host = ".";

  const int fd = ::open(host.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return entries;
  std::unique_ptr<DIR, int (*)(DIR*)> dir(::fdopendir(fd), ::closedir);
  if (!dir) {
    ::close(fd);
    return entries;
  }
  // Room for the folder's entries at once (a directory's size grows with its entries; 16 bytes
  // is less than any entry takes), so a large folder is not copied while it is read.
  struct stat folderStatus;
  if (::fstat(fd, &folderStatus) == 0 && folderStatus.st_size > 0)
    entries.reserve(std::min<std::size_t>(static_cast<std::size_t>(folderStatus.st_size) / 16, 1 << 16));
  while (const dirent* d = ::readdir(dir.get())) {
    if (!WildcardMatch(filter, d->d_name)) continue;
    entries.push_back(detail == FolderDetail::Kinds ? DescribeKind(fd, *d) : Describe(fd, d->d_name));
  }
  SortListed(entries);
  return entries;
}

bool DirSearch::First(std::string_view pattern, DirEntry& entry) {
  entries_ = ListFolder(pattern);
  next_ = 0;
  return Next(entry);
}

bool DirSearch::Next(DirEntry& entry) {
  if (next_ >= entries_.size()) return false;
  entry = entries_[next_++];
  return true;
}

}  // namespace platform
