#include "service/ServiceManager.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

extern char** environ;

namespace servicemanager {
namespace {

std::string EnvOr(const char* name, const char* fallback) {
  const char* value = std::getenv(name);
  return value && *value ? value : fallback;
}

bool IsExecutableFile(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

// Quoting for the unit file: the value in double quotes, backslash and quote escaped, and "%"
// doubled because systemd expands specifiers in these settings.
std::string Quoted(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '\\' || c == '"') out += '\\';
    if (c == '%') out += '%';
    out += c;
  }
  return out + "\"";
}

}  // namespace

std::string UnitName(std::string_view serviceName) {
  std::string name;
  bool gap = false;
  for (unsigned char c : serviceName) {
    if (std::isalnum(c)) {
      if (gap && !name.empty()) name += '-';
      gap = false;
      name += static_cast<char>(std::tolower(c));
    } else {
      gap = true;
    }
  }
  if (name.empty()) name = "service";
  return name + ".service";
}

std::string UnitFolder() { return EnvOr("HULM_UNIT_DIR", "/etc/systemd/system"); }

std::string UnitPath(std::string_view serviceName) {
  return UnitFolder() + "/" + UnitName(serviceName);
}

std::string SystemctlCommand() { return EnvOr("HULM_SYSTEMCTL", "systemctl"); }

int OpenManager() {
  const std::string command = SystemctlCommand();
  if (command.find('/') != std::string::npos) return IsExecutableFile(command) ? 0 : ENOENT;
  const std::string path = EnvOr("PATH", "/usr/local/bin:/usr/bin:/bin:/usr/sbin:/sbin");
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find(':', start);
    if (end == std::string::npos) end = path.size();
    std::string folder = path.substr(start, end - start);
    if (folder.empty()) folder = ".";
    if (IsExecutableFile(folder + "/" + command)) return 0;
    start = end + 1;
  }
  return ENOENT;
}

int Systemctl(const std::vector<std::string>& arguments) {
  const std::string command = SystemctlCommand();
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(command.c_str()));
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  // The child gets the default signal mask and dispositions whatever this process has set up.
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t none, all;
  sigemptyset(&none);
  sigfillset(&all);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setsigdefault(&attr, &all);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, command.c_str(), nullptr, &attr, argv.data(), environ);
  posix_spawnattr_destroy(&attr);
  if (rc != 0) return rc;

  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return errno;
  }
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  return 128 + WTERMSIG(status);
}

std::string ProgramPath() {
  char buffer[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
  if (n <= 0) return {};
  return std::string(buffer, static_cast<std::size_t>(n));
}

std::vector<std::string> InstallationEnvironment() {
  std::vector<std::string> result;
  for (char** e = environ; e && *e; ++e) {
    const std::string_view entry = *e;
    const bool drive = entry.starts_with("HULM_DRIVE_") && entry.size() > 13 &&
                       std::isalpha(static_cast<unsigned char>(entry[11])) && entry[12] == '=';
    if (drive || entry.starts_with("HULM_REGISTRY=") || entry.starts_with("HULM_EVENT_LOG=")) {
      result.emplace_back(entry);
    }
  }
  return result;
}

std::string UnitText(std::string_view serviceName, std::string_view programPath,
                     const std::vector<std::string>& environment) {
  std::string text;
  text += "[Unit]\n";
  text += "Description=" + std::string(serviceName) + "\n";
  text += "After=network.target\n\n";
  text += "[Service]\n";
  // The program tells systemd when it is running and when it stops (READY=1, STOPPING=1).
  text += "Type=notify\n";
  text += "NotifyAccess=main\n";
  text += "ExecStart=" + Quoted(programPath) + "\n";
  for (const std::string& variable : environment) text += "Environment=" + Quoted(variable) + "\n";
  text += "Restart=on-failure\n";
  // The service traces every second for someone running it by hand; the journal need not keep that.
  text += "StandardError=null\n\n";
  text += "[Install]\n";
  text += "WantedBy=multi-user.target\n";
  return text;
}

int WriteUnitFile(const std::string& path, std::string_view text) {
  const std::string temporary = path + ".tmp";
  const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return errno;
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      const int error = errno;
      close(fd);
      unlink(temporary.c_str());
      return error;
    }
    done += static_cast<std::size_t>(n);
  }
  int error = fsync(fd) == 0 ? 0 : errno;
  if (close(fd) != 0 && error == 0) error = errno;
  if (error != 0) {
    unlink(temporary.c_str());
    return error;
  }
  if (rename(temporary.c_str(), path.c_str()) != 0) {
    const int error = errno;
    unlink(temporary.c_str());
    return error;
  }
  return 0;
}

}  // namespace servicemanager
