#include "pages/PageInfoFiles.h"

#include <map>
#include <memory>

#include "pages/FolderEntries.h"
#include "pages/PageRun.h"
#include "pages/PageText.h"
#include "runtime/Config.h"

namespace {

constexpr const char* kPageInfoFile = "PageInfo.conf";

// The files read so far in this run, by name. A page asks them for its title, header, footer and
// meta tags; reading each once keeps a page's start-up short.
Config* Open(const std::string& name) {
  static std::map<std::string, std::unique_ptr<Config>> files;
  std::unique_ptr<Config>& file = files[name];
  if (!file) file = std::make_unique<Config>(name.c_str());
  return file.get();
}

}  // namespace

std::string FolderPageInfoName(const char* folderPath) {
  if (!folderPath) return {};
  return DecodedPath(folderPath) + "\\" + kPageInfoFile;
}

std::string SitePageInfoName() {
  return std::string(Listing().installRoot) + "\\PageInfo\\" + kPageInfoFile;
}

Config* FolderPageInfo(const char* folderPath) {
  if (!folderPath) return nullptr;
  // Most folders have none; the folder's one reading tells without a search of its own.
  const std::string folder = DecodedPath(folderPath);
  if (FirstMatchIn(folder, kPageInfoFile).empty()) return nullptr;
  return Open(folder + "\\" + kPageInfoFile);
}

Config* SitePageInfo() { return Open(SitePageInfoName()); }
