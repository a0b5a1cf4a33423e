/*
 * Builds what the systemd service needs and runs systemctl for it: unit names and paths, the
 * command and how its result reads, the environment copied into the unit and the unit text itself.
 * The unit folder and the command are read from the environment on each call, so a change takes
 * effect at once.
 */
#include "service/ServiceManager.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>

#include "platform/Path.h"
#include "platform/Process.h"
#include "platform/ReplaceFile.h"

extern char** environ;

namespace servicemanager {
namespace {

std::string EnvOr(const char* name, const char* fallback) {
  const char* value = std::getenv(name);
  // Unset and empty both give the fallback.
  return value && *value ? value : fallback;
}

// Quoting for the unit file: the value in double quotes, backslash and quote escaped, and "%"
// doubled because systemd expands specifiers in these settings.
std::string Quoted(std::string_view text) {
  // For example a\b"c%d becomes "a\\b\"c%%d".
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
      // A dash goes in only before the next letter or digit and never first, so leading and
      // trailing runs vanish: " _Ab " gives "ab".
      if (gap && !name.empty()) name += '-';
      gap = false;
      name += static_cast<char>(std::tolower(c));
    } else {
      gap = true;
    }
  }
  // A name with no letters or digits gives service.service.
  if (name.empty()) name = "service";
  return name + ".service";
}

std::string UnitFolder() { return EnvOr("HULM_UNIT_DIR", "/etc/systemd/system"); }

std::string UnitPath(std::string_view serviceName) {
  return UnitFolder() + "/" + UnitName(serviceName);
}

std::string SystemctlCommand() { return EnvOr("HULM_SYSTEMCTL", "systemctl"); }

int OpenManager() { return platform::ProgramRunnable(SystemctlCommand()) ? 0 : ENOENT; }

int Systemctl(const std::vector<std::string>& arguments) {
  const platform::ProgramEnd end = platform::RunProgram(SystemctlCommand(), arguments);
  // A start error wins over the exit status.
  return end.startError != 0 ? end.startError : end.exitCode;
}

std::string ProgramPath() { return platform::ExecutablePath(); }

std::vector<std::string> InstallationEnvironment() {
  std::vector<std::string> result;
  for (char** e = environ; e && *e; ++e) {
    const std::string_view entry = *e;
    // "HULM_DRIVE_" is 11 characters, so a drive entry is one letter, "=" and a non-empty value:
    // HULM_DRIVE_C=/mnt/c is kept, HULM_DRIVE_C= and HULM_DRIVE_CD=x are not. The other two names
    // are kept even with an empty value.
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
  // Each variable is quoted whole, as NAME=value.
  for (const std::string& variable : environment) text += "Environment=" + Quoted(variable) + "\n";
  text += "Restart=on-failure\n";
  // The service traces every second for someone running it by hand; the journal need not keep that.
  text += "StandardError=null\n\n";
  text += "[Install]\n";
  text += "WantedBy=multi-user.target\n";
  return text;
}

int WriteUnitFile(const std::string& path, std::string_view text) {
  // errno is cleared so that a failure which sets none reports EIO instead of an older value.
  errno = 0;
  if (platform::ReplaceFileWith(platform::InternalPath(path), text, 0644)) return 0;
  return errno != 0 ? errno : EIO;
}

}  // namespace servicemanager
