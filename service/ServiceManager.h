#pragma once
// The service manager on this host: systemd. A service is a unit file in the unit folder
// ($HULM_UNIT_DIR, else /etc/systemd/system) and is enabled, started and stopped through the
// command named by $HULM_SYSTEMCTL (else systemctl), so that tests can stand in for it.
// Errors are errno values, or the exit status of the command when it ran and failed.
#include <string>
#include <string_view>
#include <vector>

namespace servicemanager {

// "HULM - Media Server" gives "hulm-media-server.service": letters and digits in lower case, every
// run of other characters one "-", none at either end.
std::string UnitName(std::string_view serviceName);
std::string UnitFolder();
std::string UnitPath(std::string_view serviceName);

// The systemctl command and whether it can be run (an executable file, or found on PATH). 0 or
// ENOENT.
std::string SystemctlCommand();
int OpenManager();

// Runs the systemctl command with the arguments (no shell) and waits for it. 0 when it exited with
// 0; its exit status otherwise; an errno value when it could not be started.
int Systemctl(const std::vector<std::string>& arguments);

// The running program's full path.
std::string ProgramPath();
// The environment a service of this installation needs, as NAME=value: the variables of this
// process that the programs read (HULM_REGISTRY, HULM_DRIVE_<letter>, HULM_EVENT_LOG).
std::vector<std::string> InstallationEnvironment();

// The unit that runs the program without arguments with that environment and restarts it on failure.
std::string UnitText(std::string_view serviceName, std::string_view programPath,
                     const std::vector<std::string>& environment);
// Writes the unit file through a temporary file and a rename. 0 or an errno value.
int WriteUnitFile(const std::string& path, std::string_view text);

}  // namespace servicemanager
