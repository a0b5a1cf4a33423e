/*
 * Creates a uniquely named folder with mkdtemp under TMPDIR (or /tmp when that is unset or empty)
 * and removes its whole tree on destruction, unless HULM_TEST_KEEP is set. Every helper resolves
 * its name through Host, which joins it to the folder path with a slash. Failures come back as
 * false or an empty string. Only the constructor throws.
 */
#include "tests/common/TempFolder.h"

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "platform/Path.h"

namespace fs = std::filesystem;

TempFolder::TempFolder(std::string_view prefix) {
  const char* base = std::getenv("TMPDIR");
  std::string pattern =
      std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/" + std::string(prefix) + ".XXXXXX";
  // Since C++17, data() is writable, so mkdtemp fills the six X's into the string itself. path_ is
  // set only after success, so a throw leaves no folder to remove.
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp " + pattern);
  path_ = pattern;
}

TempFolder::~TempFolder() {
  if (std::getenv("HULM_TEST_KEEP") != nullptr) return;
  std::error_code ignored;
  // A test may have taken the rights away to see a refusal; they come back so the folder can go.
  fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
  // Errors land in ignored, because a destructor must not throw. Each directory below regains
  // owner rights so that remove_all can list and unlink inside it. The top folder is opened first,
  // so the walk can enter it.
  for (auto it = fs::recursive_directory_iterator(path_, ignored);
       it != fs::recursive_directory_iterator(); it.increment(ignored)) {
    // permissions follows symlinks, so linked directories are skipped to leave their targets,
    // possibly outside the folder, untouched.
    if (it->is_directory(ignored) && !it->is_symlink(ignored)) {
      fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    }
  }
  fs::remove_all(path_, ignored);
}

std::string TempFolder::Host(std::string_view relative) const {
  // Host("") is the folder itself, without a trailing slash. Host("a/b") is path_ + "/a/b".
  return relative.empty() ? path_ : path_ + "/" + std::string(relative);
}

std::string TempFolder::Internal(std::string_view relative) const {
  return platform::InternalPath(Host(relative));
}

bool TempFolder::Write(std::string_view relative, std::string_view bytes) const {
  const std::string path = Host(relative);
  std::error_code ignored;
  // A failure here is ignored; it shows up as the stream failing to open, so Write returns false.
  fs::create_directories(fs::path(path).parent_path(), ignored);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

void TempFolder::MakeFolder(std::string_view relative) const {
  std::error_code ignored;
  fs::create_directories(Host(relative), ignored);
}

std::string TempFolder::Read(std::string_view relative) const {
  std::ifstream in(Host(relative), std::ios::binary);
  // An unopened stream gives an immediate end iterator, which is how an unreadable file yields "".
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool TempFolder::Exists(std::string_view relative) const {
  std::error_code ignored;
  // Any error, such as a parent without rights, reads as false.
  return fs::exists(Host(relative), ignored);
}
