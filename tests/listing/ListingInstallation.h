#pragma once
// A temporary installation for running the real listing program: registry file, drive C, the CGI
// home with its "Mervane.cfg", the document folder with a media root, the log folder and the
// site's PageInfo folder. Everything is removed again at the end.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "runtime/DisplaySettings.h"
#include "tests/common/TempFolder.h"

namespace fs = std::filesystem;

struct ListingRun {
  int exitCode = -1;
  std::string raw;   // standard output as the program wrote it
  std::string page;  // the same with every carriage return removed
};

class ListingInstallation {
 public:
  // With authentication on or off in the installation's user file (one administrator, "admin").
  explicit ListingInstallation(bool authentication = false);
  ListingInstallation(const ListingInstallation&) = delete;
  ListingInstallation& operator=(const ListingInstallation&) = delete;

  // Writes "Mervane.cfg" with the defaults, changed as asked, without the lines of dropKeys, and
  // with extraLines appended.
  void WriteSettings(const std::function<void(DisplaySettings&)>& change = {},
                     const std::vector<std::string>& dropKeys = {},
                     const std::string& extraLines = "");
  // Creates a file (and its folders) below the document folder, such as "Media/Music/a.mp3".
  void File(const std::string& relative, const std::string& contents = "");
  void Folder(const std::string& relative);

  // Runs the program in the CGI home with one argument (the form our server uses).
  ListingRun Run(const std::string& argument) const;
  // Runs it with the given arguments after the program name and QUERY_STRING (null: unset).
  ListingRun RunWithEnvironment(const std::vector<std::string>& arguments,
                                const char* queryString) const;
  // Runs another program of the build (its path) the same way, such as MervaneConfig.exe.
  ListingRun RunProgram(const fs::path& program, const std::vector<std::string>& arguments,
                        const char* queryString) const;

  std::string Log() const;  // the program's log, empty when none was written
  const fs::path& Root() const { return root_; }
  const fs::path& CgiHome() const { return cgiHome_; }
  const fs::path& Documents() const { return documents_; }

 private:
  TempFolder folder_{"hulm-listing"};
  fs::path root_, cgiHome_, documents_;
};

// The whole content of a file, empty when it does not exist.
std::string ReadFileBytes(const fs::path& path);
// Counts occurrences of needle in text.
int Occurrences(const std::string& text, const std::string& needle);
