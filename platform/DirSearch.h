#pragma once
// Folder searches with the semantics of the Windows file system: the last component of the pattern
// may hold "*" and "?" and matches without regard to case ("*.*" matches every name, also names
// without a dot, as "name.*" matches "name"); entries come sorted by name without regard to case and include "." and "..".
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

constexpr std::uint32_t kAttrReadOnly = 0x01;
constexpr std::uint32_t kAttrHidden = 0x02;     // names beginning with "." (not "." and "..")
constexpr std::uint32_t kAttrDirectory = 0x10;
constexpr std::uint32_t kAttrNormal = 0x80;     // a file with no other attribute

struct DirEntry {
  std::string name;             // the entry's name as stored
  std::uint32_t attributes = 0;
  std::uint64_t size = 0;       // bytes; 0 for folders
  std::int64_t writeTime = 0;   // seconds since 1970
  std::int64_t creationTime = 0;  // birth time where the file system reports it, else writeTime
};

// True when the name matches the wildcard pattern without regard to case.
bool WildcardMatch(std::string_view pattern, std::string_view name);

// How much ListFolder learns of each entry.
enum class FolderDetail {
  Full,   // attributes, size and times: one status query per entry
  Kinds,  // names and attributes but read-only (size and times 0); a status query only where
          // the folder's listing does not tell a file from a folder (links, some file systems)
};

// All entries matching a pattern such as "htdocs\\Media\\*.*", sorted; empty when the folder does
// not exist.
std::vector<DirEntry> ListFolder(std::string_view pattern, FolderDetail detail = FolderDetail::Full);

// A search in progress, as FindFirstFile/FindNextFile walk it.
class DirSearch {
 public:
  // False when nothing matches (or the folder does not exist).
  bool First(std::string_view pattern, DirEntry& entry);
  // False when no entry is left.
  bool Next(DirEntry& entry);

 private:
  std::vector<DirEntry> entries_;
  std::size_t next_ = 0;
};

}  // namespace platform
