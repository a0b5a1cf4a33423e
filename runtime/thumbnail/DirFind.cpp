// FindFirstFile-style handles over platform::DirSearch. Handles are kept in a table, so that a
// stale or made-up handle is answered with a failure instead of touching freed memory.
#include <map>
#include <memory>
#include <mutex>

#include "runtime/thumbnail/CaughtReport.h"
#include "runtime/thumbnail/Thumbnail.h"

namespace {

struct SearchTable {
  std::mutex lock;
  std::map<DirHandle, std::unique_ptr<platform::DirSearch>> searches;
  DirHandle nextHandle = 1;
};

SearchTable& Table() {
  static SearchTable* table = new SearchTable;  // never destroyed: handles may outlive statics
  return *table;
}

platform::DirSearch* FindSearch(DirHandle handle) {
  std::lock_guard<std::mutex> guard(Table().lock);
  auto it = Table().searches.find(handle);
  return it == Table().searches.end() ? nullptr : it->second.get();
}

}  // namespace

DirHandle dirFindFirst(const char* pattern, platform::DirEntry* entry) {
  try {
    if (!pattern || !entry) return kInvalidDirHandle;
    auto search = std::make_unique<platform::DirSearch>();
    if (!search->First(pattern, *entry)) return kInvalidDirHandle;
    std::lock_guard<std::mutex> guard(Table().lock);
    const DirHandle handle = Table().nextHandle++;
    Table().searches.emplace(handle, std::move(search));
    return handle;
  } catch (...) {
    thumbnail::ReportCaught("dirFindFirst");
    return kInvalidDirHandle;
  }
}

int dirFindNext(DirHandle handle, platform::DirEntry* entry) {
  try {
    if (!entry) return -1;
    platform::DirSearch* search = FindSearch(handle);
    if (!search || !search->Next(*entry)) return -1;
    return 0;
  } catch (...) {
    thumbnail::ReportCaught("dirFindNext");
    return -1;
  }
}

int dirFindClose(DirHandle handle) {
  try {
    std::lock_guard<std::mutex> guard(Table().lock);
    return Table().searches.erase(handle) == 1 ? 0 : 1;
  } catch (...) {
    thumbnail::ReportCaught("dirFindClose");
    return 1;
  }
}

int dirFileExists(const char* path) {
  try {
    if (!path || !*path) return 1;
    platform::DirSearch search;
    platform::DirEntry entry;
    return search.First(path, entry) ? 0 : 1;
  } catch (...) {
    thumbnail::ReportCaught("dirFileExists");
    return 1;
  }
}
