/*
 * Sets up a throwaway installation under a temporary folder and runs programs of the build against
 * it. The constructor fixes root_, cgiHome_ and documents_, creates the folders, points two
 * environment variables at the root, records the root in the registry, writes default settings and
 * creates a user file. WriteSettings produces "Mervane.cfg" with the program's own config writer
 * and then filters its lines. Every run forks a child that moves into the CGI home and execs the
 * program with its standard output on a pipe. The parent collects that output and the exit status
 * into a ListingRun.
 */
#include "ListingInstallation.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <strings.h>

#include "platform/Path.h"
#include "platform/Registry.h"
#include "runtime/InstallPaths.h"
#include "tools/users/UsersCommand.h"

namespace {

// The build folder comes from HULM_BUILD_DIR; without it the run throws, so a test fails with a
// clear message.
fs::path ProgramPath() {
  const char* build = std::getenv("HULM_BUILD_DIR");
  if (!build) throw std::runtime_error("HULM_BUILD_DIR is not set");
  return fs::path(build) / "listing" / "MervaneListing.exe";
}

void WriteBytes(const fs::path& path, const std::string& bytes) {
  // Missing parent folders are created first, so File("Media/A/B/x.mp3") works in one call; trunc
  // replaces any earlier contents.
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// The key of a settings line: its first word before "=".
std::string LineKey(const std::string& line) {
  // Example: for "  HomeFolder = \"x\"" the key is "HomeFolder"; a blank line gives an empty key;
  // a line with no blank or "=" after its start gives the rest of the line.
  const std::size_t start = line.find_first_not_of(" \t");
  if (start == std::string::npos) return {};
  const std::size_t end = line.find_first_of(" \t=", start);
  return line.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

}  // namespace

std::string ReadFileBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  // A file that cannot be opened yields no characters, so the result is empty.
  text << in.rdbuf();
  return text.str();
}

int Occurrences(const std::string& text, const std::string& needle) {
  int count = 0;
  for (std::size_t at = text.find(needle); at != std::string::npos;
       at = text.find(needle, at + needle.size())) {
    ++count;
  }
  return count;
}

ListingInstallation::ListingInstallation(bool authentication) {
  root_ = folder_.Host();
  cgiHome_ = root_ / "cgi-bin";
  documents_ = root_ / "htdocs";
  // These are the folders the installation needs before any run.
  for (const char* folder : {"cgi-bin", "htdocs/Media", "log", "conf", "PageInfo", "drive_c/log"}) {
    fs::create_directories(root_ / folder);
  }
  ::setenv("HULM_REGISTRY", (root_ / "registry").c_str(), 1);
  ::setenv("HULM_DRIVE_C", (root_ / "drive_c").c_str(), 1);
  // Records root_, in the internal path form, under the service's key.
  platform::RegistryWrite(std::string(kServicesKey) + "\\" + kServiceName, kInstallValue,
                          platform::InternalPath(root_.string()));
  // Default settings are written here, so Run works even if a test never calls WriteSettings.
  WriteSettings();
  // The server's settings name the user file; HulmUsers makes it signed, as an installation does.
  std::ofstream(root_ / "conf" / "hulm.conf") << "HULM_AuthFile = \"conf\\user.conf\"\n";
  const std::string userFile = (root_ / "conf" / "user.conf").string();
  // The two commands run in order: create the administrator, then set authentication. Any result
  // other than kUsersOk throws.
  for (std::vector<const char*> command :
       {std::vector<const char*>{"HulmUsers", "--file", userFile.c_str(), "create", "--admin",
                                 "admin", "--password", "secret"},
        std::vector<const char*>{"HulmUsers", "--file", userFile.c_str(), "auth",
                                 authentication ? "on" : "off"}}) {
    if (RunUsersCommand(static_cast<int>(command.size()), command.data(), stdin, stdout, stderr) !=
        kUsersOk) {
      throw std::runtime_error("HulmUsers failed");
    }
  }
}

void ListingInstallation::WriteSettings(const std::function<void(DisplaySettings&)>& change,
                                        const std::vector<std::string>& dropKeys,
                                        const std::string& extraLines) {
  const fs::path previous = fs::current_path();
  // The config writer writes "Mervane.cfg" into the current folder, as the read below shows. So
  // the working folder moves to the CGI home and is restored afterwards.
  fs::current_path(cgiHome_);
  DisplayPageSetDefaults(1);
  // With no change given, the file keeps what DisplayPageSetDefaults set.
  if (change) change(DisplayWorkingCopy());
  WriteConfigFile(1);
  fs::current_path(previous);

  std::istringstream in(ReadFileBytes(cgiHome_ / "Mervane.cfg"));
  std::string kept, line;
  while (std::getline(in, line)) {
    bool dropped = false;
    // Keys are compared without regard to case, so dropping "HomeFolder" also removes a
    // "homefolder = ..." line.
    for (const std::string& key : dropKeys) dropped |= strcasecmp(LineKey(line).c_str(), key.c_str()) == 0;
    if (!dropped) kept += line + "\n";
  }
  // extraLines is appended exactly as given; the caller supplies its own line ends.
  WriteBytes(cgiHome_ / "Mervane.cfg", kept + extraLines);
}

void ListingInstallation::File(const std::string& relative, const std::string& contents) {
  WriteBytes(documents_ / relative, contents);
}

void ListingInstallation::Folder(const std::string& relative) {
  fs::create_directories(documents_ / relative);
}

ListingRun ListingInstallation::Run(const std::string& argument) const {
  // One argument, and QUERY_STRING unset.
  return RunWithEnvironment({argument}, nullptr);
}

ListingRun ListingInstallation::RunWithEnvironment(const std::vector<std::string>& arguments,
                                                   const char* queryString) const {
  return RunProgram(ProgramPath(), arguments, queryString);
}

ListingRun ListingInstallation::RunProgram(const fs::path& programPath,
                                           const std::vector<std::string>& arguments,
                                           const char* queryString) const {
  const std::string program = programPath.string();
  std::vector<char*> argv;
  // argv[0] is the program path. The strings outlive execv, and the const_cast only meets execv's
  // signature.
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  int pipeFds[2];
  // O_CLOEXEC closes both original pipe ends at exec. Only the dup2 copy on standard output stays,
  // so the read loop sees end of file once the program exits.
  if (::pipe2(pipeFds, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
  const pid_t child = ::fork();
  if (child == 0) {
    ::dup2(pipeFds[1], STDOUT_FILENO);
    // The program runs in the CGI home, where "Mervane.cfg" was written. If the chdir fails, the
    // child exits with 127.
    if (::chdir(cgiHome_.c_str()) != 0) ::_exit(127);
    // A null queryString unsets the variable, so a value in the test's own environment cannot
    // reach the program.
    if (queryString) ::setenv("QUERY_STRING", queryString, 1); else ::unsetenv("QUERY_STRING");
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  ::close(pipeFds[1]);
  ListingRun run;
  char buffer[65536];
  // Reads until end of file, retrying after EINTR; any other read error ends the output early.
  for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) != 0;) {
    if (n < 0) {
      if (errno == EINTR) continue;
      break;
    }
    run.raw.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(pipeFds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  // Converting through signed char maps 255 to -1. A child ended by a signal gets -1000, which
  // lies outside the -128..127 range of converted codes.
  run.exitCode = WIFEXITED(status) ? static_cast<signed char>(WEXITSTATUS(status)) : -1000;
  for (char c : run.raw) {
    // page is raw without carriage returns, so tests can expect plain "\n" line ends.
    if (c != '\r') run.page += c;
  }
  return run;
}

std::string ListingInstallation::Log() const {
  // The log is read from root_/log, not from the CGI home.
  return ReadFileBytes(root_ / "log" / "MervaneListing.log");
}
