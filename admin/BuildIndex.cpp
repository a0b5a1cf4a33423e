// The search-index builder: its page, the walk that writes the records, and the folder field.
#include "admin/BuildIndex.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

#include "admin/AdminPages.h"
#include "admin/LibraryWalk.h"
#include "platform/ReplaceFile.h"
#include "platform/TextFile.h"
#include "runtime/InstallPaths.h"
#include "runtime/TextHelpers.h"

namespace {

constexpr const char* kIndexProgram = "MervaneIndex";

// A setting's value, the empty text when the key is absent.
std::string Setting(const AdminRun& run, const char* key) {
  char value[1024] = {};
  if (!run.settings || run.settings->FindFirst_A(key, value, sizeof value) != CFG_OK) return {};
  return value;
}

void WriteRecord(platform::TextFile& index, char kind, const std::string& name,
                 const std::string& folderField) {
  std::string record;
  record += kind;
  record += '-';
  record += NormalizedName(name);
  record += '\0';
  record += name;
  record += '\0';
  record += folderField;
  record += '\n';
  index.Write(record);
}

void ReportFault(const AdminRun& run, int line, const char* function) {
  AdminMessage(run, LOG_SOURCE, line, "Exception caught in function %s()", function);
  platform::out::Printf("Application terminating with errors\n");
}

// Writes the index of the library to the open file. 0; 1 without an installation root.
int WriteIndex(AdminRun& run, platform::TextFile& index) {
  LogFile* log = run.log.get();
  if (log) log->LogInfo(__LINE__, LOG_SOURCE, __LINE__, "%s version %d.%d.%d started", kIndexProgram, 0, 1, 1);
  char root[1024];
  if (GetRootInstallPath(root, sizeof root) != 0) {
    platform::out::Printf("Application terminated with errors\n");
    AdminMessage(run, LOG_SOURCE, __LINE__, "Error getting root install path");
    return 1;
  }
  const std::string mediaRoot =
      MediaRootFolder(root, Setting(run, "MediaFolder").c_str(), Setting(run, "MediaRoot").c_str());
  SendToBrowser("      <ul>");
  GetDirectoryListing(run, index, mediaRoot.c_str());
  SendToBrowser("      </ul>");
  return 0;
}

}  // namespace

int BuildSearchIndex(AdminRun& run) {
  try {
    DisplayStart(run, "Build Search Index");
    // The records go to a file of their own that replaces the index only when the walk is
    // complete: the search program never reads a half-built index, and a run that stops early
    // leaves the previous one in place.
    platform::ReplacementFile building(kIndexFileName);
    platform::TextFile file;
    if (!building.Ready() || !file.Open(building.Path(), "wb")) {
      AdminMessage(run, LOG_SOURCE, __LINE__,
                   "Application terminted due to inability to open output file '%s'.",
                   kIndexFileName);
      platform::out::Flush();
      std::exit(-1);
    }
    if (WriteIndex(run, file) != 0) return 1;
    file.Close();
    if (!building.Commit()) {
      AdminMessage(run, LOG_SOURCE, __LINE__,
                   "Unable to replace '%s' with the index just written", kIndexFileName);
      platform::out::Printf("Application terminated with errors\n");
      return 1;
    }
    if (LogFile* log = run.log.get())
      log->LogInfo(__LINE__, LOG_SOURCE, __LINE__, "%s execution completed", kIndexProgram);
  } catch (...) {
    ReportFault(run, __LINE__, "main");
  }
  return 0;
}

int GetDirectoryListing(AdminRun& run, platform::TextFile& index, const char* folder) {
  try {
    if (!folder) return 0;
    const std::string path(folder);
    std::string folderField(path);
    StripRootFolder(run, folderField.data());
    folderField.resize(std::strlen(folderField.c_str()));

    std::vector<platform::DirEntry> entries;
    if (!ListFolderEntries(path, entries)) return 0;
    for (const platform::DirEntry& entry : entries) {
      // Reserved names are the system's own: ".", "..", album art, notes, backgrounds and the
      // thumbnail folders.
      if (ReservedFile(entry.name.c_str()) == 1) continue;
      if (!(entry.attributes & platform::kAttrDirectory)) {
        WriteRecord(index, 'M', entry.name, folderField);
        continue;
      }
      if (entry.name == "." || entry.name == "..") continue;
      WriteRecord(index, 'F', entry.name, folderField);
      const std::string subfolder = path + '\\' + entry.name;
      SendToBrowser("        <li>%s", HtmlEscape(subfolder).c_str());
      GetDirectoryListing(run, index, subfolder.c_str());
    }
  } catch (...) {
    ReportFault(run, __LINE__, "GetDirectoryListing");
  }
  return 0;
}

char* StripRootFolder(const AdminRun& run, char* path) {
  try {
    if (!path) return path;
    char root[1024] = {};
    GetRootInstallPath(root, sizeof root);
    std::string prefix = std::string(root) + '\\' + Setting(run, "MediaFolder");
    // A path without a drive is compared with the prefix without its drive ("C:").
    if (!std::strchr(path, ':') && prefix.size() >= 2 && prefix[1] == ':') prefix.erase(0, 2);
    if (strncasecmp(path, prefix.c_str(), prefix.size()) == 0) {
      std::memmove(path, path + prefix.size(), std::strlen(path + prefix.size()) + 1);
    }
  } catch (...) {
    ReportFault(run, __LINE__, "StripRootFolder");
  }
  return path;
}
