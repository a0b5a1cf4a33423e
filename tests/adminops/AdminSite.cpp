/*
 * Runs administration pages inside the test process over a temporary installation. Construction
 * moves the working folder into the CGI home and clears the cached install paths, and destruction
 * moves it back. NewRun gives each run its own settings and log. Page redirects standard output at
 * the descriptor level into a file below the root while the page is called, then reads that file
 * back. RunConfig instead starts the built program as a separate process.
 */
#include "tests/adminops/AdminSite.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>

#include "admin/AdminPages.h"
#include "platform/Path.h"
#include "platform/TextFile.h"
#include "runtime/InstallPaths.h"

AdminSite::AdminSite(bool authentication) : ListingInstallation(authentication) {
  // The folder in use before is saved for the destructor. NewRun opens "Mervane.cfg" by a relative
  // name, so it depends on this change of folder.
  previousFolder_ = fs::current_path();
  fs::current_path(CgiHome());
  Reload();
}

AdminSite::~AdminSite() { fs::current_path(previousFolder_); }

void AdminSite::Reload() {
  // The root and the reserved names are read once per process; each site has its own.
  ResetInstallPathCache();
}

std::unique_ptr<AdminRun> AdminSite::NewRun(const std::string& argument) {
  // The run gets only a pointer into argument_, so a later NewRun or Page call replaces the text
  // an earlier run points at.
  argument_ = argument;
  auto run = std::make_unique<AdminRun>(RequestArguments{argument_.c_str(), true});
  run->displaySettings = std::make_unique<Config>("Mervane.cfg");
  run->settings = run->displaySettings.get();
  run->log = std::make_unique<LogFile>(
      platform::InternalPath((Root() / "log" / "MervaneConfig.log").string()).c_str());
  return run;
}

std::string AdminSite::Page(const std::string& argument, const std::function<int(AdminRun&)>& page,
                            int* result) {
  const std::unique_ptr<AdminRun> run = NewRun(argument);
  const fs::path capture = Root() / "page.out";
  // Buffered output is flushed before and after the swap so that each piece reaches the descriptor
  // in place at the time, and saved puts the real standard output back.
  platform::out::Flush();
  const int saved = ::dup(STDOUT_FILENO);
  const int file = ::open(capture.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (saved < 0 || file < 0) throw std::runtime_error("capture");
  ::dup2(file, STDOUT_FILENO);
  ::close(file);
  const int rc = page(*run);
  platform::out::Flush();
  ::dup2(saved, STDOUT_FILENO);
  ::close(saved);
  if (result) *result = rc;
  std::string text;
  // Carriage returns are dropped so that expected text in the tests can use plain newlines.
  for (char c : ReadFileBytes(capture)) {
    if (c != '\r') text += c;
  }
  return text;
}

ListingRun AdminSite::RunConfig(const std::string& argument) const {
  const char* build = std::getenv("HULM_BUILD_DIR");
  if (!build) throw std::runtime_error("HULM_BUILD_DIR is not set");
  return RunProgram(fs::path(build) / "admin" / "MervaneConfig.exe", {argument}, nullptr);
}

std::string AdminSite::ConfigLog() const { return ReadFileBytes(Root() / "log" / "MervaneConfig.log"); }

std::string Below(const fs::path& folder, const std::string& relative) {
  return (folder / relative).string();
}
