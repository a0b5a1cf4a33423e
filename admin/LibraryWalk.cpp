// Folder listing and names for the library builders.
#include "admin/LibraryWalk.h"

#include "runtime/InstallPaths.h"
#include "runtime/thumbnail/Thumbnail.h"

bool ListFolderEntries(const std::string& folder, std::vector<platform::DirEntry>& entries) {
  entries.clear();
  platform::DirEntry entry;
  // The call that opens the search also reads the first entry, so the loop stores it before asking
  // for the next one.
  const DirHandle handle = dirFindFirst((folder + "\\*.*").c_str(), &entry);
  if (handle == kInvalidDirHandle) return false;
  // Closes the search handle on every way out of the function, including a push_back that throws.
  struct Closer {
    DirHandle handle;
    ~Closer() { dirFindClose(handle); }
  } closer{handle};
  do {
    entries.push_back(entry);
  } while (dirFindNext(handle, &entry) == 0);
  return true;
}

std::string NormalizedName(const std::string& name) {
  // One byte more than the name, for the terminator. The answer is cut at the first NUL, and the
  // name comes back unchanged when normalizing fails.
  std::string output(name.size() + 1, '\0');
  if (!GetNormalizedName(name.c_str(), output.data())) return name;
  output.resize(std::char_traits<char>::length(output.c_str()));
  return output;
}

std::string MediaRootFolder(const char* root, const char* mediaFolder, const char* mediaRoot) {
  // For example, "C:", "Media" and "Root" give "C:\Media\Root".
  return std::string(root) + '\\' + mediaFolder + '\\' + mediaRoot;
}
