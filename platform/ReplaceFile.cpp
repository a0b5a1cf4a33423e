// Replacing a file through a temporary file of its own, fsync and rename.
#include "platform/ReplaceFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <random>

#include "platform/FileSystem.h"
#include "platform/Path.h"

namespace platform {
namespace {

// A short name of its own rather than the target's name with a suffix: a long target name must not
// make the temporary name longer than the file system allows. 64 random bits from a generator of
// each thread make a clash between writers unlikely; O_EXCL makes it harmless.
std::string FreshName() {
  thread_local std::mt19937_64 random{std::random_device{}()};
  char name[40];
  std::snprintf(name, sizeof name, "~%016llx.tmp", static_cast<unsigned long long>(random()));
  return name;
}

// The folder part of an internal path, with its trailing backslash ("" for a bare name).
std::string FolderOf(std::string_view internal) {
  const std::size_t slash = internal.find_last_of('\\');
  return slash == std::string_view::npos ? std::string() : std::string(internal.substr(0, slash + 1));
}

// Flushes what was written to the host file (the writer has closed it) to the disk.
bool SyncFile(const std::string& host) {
  const int fd = ::open(host.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ::fsync(fd) == 0;
  return ::close(fd) == 0 && ok;
}

// Flushes the folder holding the host file, so that a rename in it is on the disk too.
bool SyncFolderOf(const std::string& host) {
  const std::size_t slash = host.find_last_of('/');
  const std::string folder =
      slash == std::string::npos ? std::string(".") : slash == 0 ? std::string("/") : host.substr(0, slash);
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ::fsync(fd) == 0;
  return ::close(fd) == 0 && ok;
}

}  // namespace

ReplacementFile::ReplacementFile(std::string_view target, std::optional<unsigned> mode)
    : target_(target) {
  const std::string folder = FolderOf(target_);
  for (int attempt = 0; attempt < 8 && !ready_; ++attempt) {
    path_ = folder + FreshName();
    const int fd = ::open(HostPath(path_).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                          mode ? *mode : 0666);
    if (fd < 0) {
      error_ = LastErrorText("open");
      if (errno == EEXIST) continue;
      break;
    }
    // The umask may have taken bits away; an asked mode is set exactly.
    ready_ = !mode || ::fchmod(fd, *mode) == 0;
    if (!ready_) error_ = LastErrorText("fchmod");
    ::close(fd);
    if (!ready_) RemoveFile(path_);
  }
  if (!ready_) path_.clear();
}

ReplacementFile::~ReplacementFile() {
  if (ready_ && !committed_) RemoveFile(path_);
}

bool ReplacementFile::Commit() {
  if (!ready_ || committed_) return committed_;
  const std::string host = HostPath(path_);
  const bool synced = SyncFile(host);
  if (!synced || !RenameFile(path_, target_)) {
    error_ = LastErrorText(synced ? "rename" : "fsync");
    RemoveFile(path_);
    ready_ = false;
    return false;
  }
  committed_ = true;
  // The new file is in place; a folder that cannot be flushed only leaves the rename to the
  // system's own write-back, as for any other change of the folder.
  if (!SyncFolderOf(host)) error_ = LastErrorText("fsync");
  return true;
}

bool ReplaceFileWith(std::string_view target, std::string_view bytes, std::optional<unsigned> mode) {
  ReplacementFile file(target, mode);
  if (!file.Ready()) return false;
  const int fd = ::open(HostPath(file.Path()).c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = true;
  for (std::size_t done = 0; ok && done < bytes.size();) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    ok = n > 0;
    if (ok) done += static_cast<std::size_t>(n);
  }
  ok = ::close(fd) == 0 && ok;
  return ok && file.Commit();
}

}  // namespace platform
