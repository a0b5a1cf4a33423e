/*
 * Sets up what the fuzz targets share: a private scratch folder, files written into it, a
 * throw-away installation and its account store. ScratchFolder makes the folder once, on first
 * use, and registers its removal at exit; WriteScratchFile and MakeInstallation both write below
 * it. MakeInstallation points the environment and the registry value at the new root and resets
 * the cached install paths. MakeAccounts expects that root, since it writes conf/user.conf inside
 * it, so it is called after MakeInstallation.
 */
#include "tests/fuzz/FuzzSupport.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "platform/Path.h"
#include "platform/Registry.h"
#include "runtime/InstallPaths.h"
#include "runtime/accounts/UserStore.h"

namespace fuzz {
namespace {

// Declared ahead because MakeScratch registers it with atexit before its definition.
void RemoveScratch();

std::string MakeScratch() {
  const char* tmp = getenv("TMPDIR");
  std::string pattern = std::string(tmp != nullptr ? tmp : "/tmp") + "/hulm-fuzz.XXXXXX";
  // mkdtemp fills in the XXXXXX in place, so the string's own buffer must be writable.
  if (mkdtemp(pattern.data()) == nullptr) {
    std::perror("mkdtemp");
    std::abort();
  }
  // Registered once, since MakeScratch runs only from the one static initialization in
  // ScratchFolder.
  std::atexit(RemoveScratch);
  return pattern;
}

void RemoveScratch() {
  std::error_code ignored;
  // The error_code overload keeps a failed removal from throwing inside an exit handler.
  std::filesystem::remove_all(ScratchFolder(), ignored);
}

void WriteText(const std::string& path, std::string_view text) {
  // Binary and trunc write the bytes exactly as given and replace an earlier input of the same
  // name.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

}  // namespace

const std::string& ScratchFolder() {
  // Never destroyed: the exit handler that removes the folder runs after static destructors.
  static const std::string* folder = new std::string(MakeScratch());
  return *folder;
}

std::string WriteScratchFile(std::string_view name, const unsigned char* data, std::size_t size) {
  const std::string path = ScratchFolder() + "/" + std::string(name);
  WriteText(path, std::string_view(reinterpret_cast<const char*>(data), size));
  return path;
}

std::string MakeInstallation(std::string_view settings) {
  const std::string root = ScratchFolder() + "/root";
  for (const char* folder : {"conf", "log", "htdocs/Media/Album", "cgi-bin", "drive_c/log"}) {
    std::filesystem::create_directories(root + "/" + folder);
  }
  WriteText(root + "/conf/hulm.conf", settings);
  WriteText(root + "/conf/status.conf",
            "200 \"OK\" \"The request has succeeded.\"\n"
            "401 \"Unauthorized\" \"Who are you?\"\n"
            "403 \"Forbidden\" \"No.\"\n"
            "404 \"Not Found\" \"The requested URL was not found on this server.\"\n");
  WriteText(root + "/htdocs/Default.html", "<html>hello</html>\n");
  WriteText(root + "/htdocs/Media/Album/01 Song.mp3", "ID3 not really music");
  setenv("HULM_REGISTRY", (root + "/registry").c_str(), 1);
  setenv("HULM_DRIVE_C", (root + "/drive_c").c_str(), 1);
  // The install path is read from this registry value.
  platform::RegistryWrite(std::string(kServicesKey) + "\\" + kServiceName, kInstallValue, root);
  // Without the reset, later lookups would still use a root cached before this call.
  ResetInstallPathCache();
  return root;
}

void MakeAccounts(const std::string& root, bool authenticationOn) {
  const std::string file = root + "/conf/user.conf";
  // Starts from no file so that CreateUserFile makes a new one; a missing file is not an error
  // here.
  std::filesystem::remove(file);
  OpenUserStore(platform::InternalPath(file).c_str());
  // Aborts, because without the administrator every target that depends on accounts would exercise
  // nothing.
  if (CreateUserFile("admin", "pw1Secret") != 0) {
    std::fprintf(stderr, "fuzz: cannot make the user file %s\n", file.c_str());
    std::abort();
  }
  SetAuthState(authenticationOn ? 1 : 0);
}

}  // namespace fuzz
