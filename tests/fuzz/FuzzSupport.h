#pragma once
// What the fuzz targets share: a private scratch folder for inputs that the code under test reads
// from a file, and a throw-away installation root for the targets that need one.
#include <string>
#include <string_view>

namespace fuzz {

// A folder of this process's own below TMPDIR (or /tmp), made on first use, removed at exit.
const std::string& ScratchFolder();

// Writes the bytes to ScratchFolder()/name, replacing what was there; the host path.
std::string WriteScratchFile(std::string_view name, const unsigned char* data, std::size_t size);

// Makes an installation root in the scratch folder (registry file, conf/, log/, htdocs/ with one
// small document, cgi-bin/), points HULM_REGISTRY and HULM_DRIVE_C at it and returns its host
// path. The settings text goes to conf/hulm.conf.
std::string MakeInstallation(std::string_view settings);

// Opens the account store on a new user file in the installation, with one administrator
// ("admin", "pw1Secret") and authentication on or off.
void MakeAccounts(const std::string& root, bool authenticationOn);

}  // namespace fuzz
