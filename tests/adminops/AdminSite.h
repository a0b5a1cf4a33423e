#pragma once
// A temporary installation (the listing tests' fixture) over which administration pages run in
// this process, each in a run of its own set up as the program's entry sets it up: working folder
// the CGI home, "Mervane.cfg" read from there, the program's log, the request's argument string.
// Pages are called directly and their output captured.
#include <functional>
#include <memory>
#include <string>

#include "tests/listing/ListingInstallation.h"

struct AdminRun;

class AdminSite : public ListingInstallation {
 public:
  explicit AdminSite(bool authentication = false);
  ~AdminSite();

  // Forgets what the process read once (the root, the reserved names), as a new run would.
  void Reload();
  // Calls page in a new run with the given argument string (query, HULM_SUSER, body) and answers
  // what it wrote to standard output, carriage returns removed; *result receives page's answer
  // when given.
  std::string Page(const std::string& argument, const std::function<int(AdminRun&)>& page,
                   int* result = nullptr);
  // A run set up over the site with the given argument string, for calling a page's parts.
  std::unique_ptr<AdminRun> NewRun(const std::string& argument);
  // Runs the real MervaneConfig.exe in the CGI home with one argument.
  ListingRun RunConfig(const std::string& argument) const;
  std::string ConfigLog() const;

 private:
  fs::path previousFolder_;
  std::string argument_;
};

// The host path of a file below the document folder, as a string.
std::string Below(const fs::path& folder, const std::string& relative);
