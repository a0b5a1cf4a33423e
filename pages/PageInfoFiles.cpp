#include "pages/PageInfoFiles.h"

#include <memory>

#include "pages/FolderEntries.h"
#include "pages/PageRun.h"
#include "pages/PageText.h"
#include "runtime/Config.h"

namespace {

constexpr const char* kPageInfoFile = "PageInfo.conf";

// The files read so far in this run, by name. A page asks them for its title, header, footer and
// meta tags; reading each once keeps a page's start-up short.
Config* Open(PageRun& run, const std::string& name) {
  std::unique_ptr<Config>& file = run.pageInfoFiles[name];
  if (!file) file = std::make_unique<Config>(name.c_str());
  return file.get();
}

}  // namespace

std::string FolderPageInfoName(const char* folderPath) {
  if (!folderPath) return {};
  return DecodedPath(folderPath) + "\\" + kPageInfoFile;
}

std::string SitePageInfoName(const PageRun& run) {
  return std::string(run.installRoot) + "\\PageInfo\\" + kPageInfoFile;
}

Config* FolderPageInfo(PageRun& run, const char* folderPath) {
  if (!folderPath) return nullptr;
  // Most folders have none; the folder's one reading tells without a search of its own.
  const std::string folder = DecodedPath(folderPath);
  if (FirstMatchIn(run, folder, kPageInfoFile).empty()) return nullptr;
  return Open(run, folder + "\\" + kPageInfoFile);
}

Config* SitePageInfo(PageRun& run) { return Open(run, SitePageInfoName(run)); }
